#pragma once

#include "game/main/ModuleClass.h"

#include <QString>

#include <memory>

struct OrvaneModuleInfo;

// The application's own code space: every class of every loaded module, by name. A later entry
// of the same name replaces the earlier one. The app (and its tests) can enter classes of its
// own.
class CodeSpace {
public:
    static void add(std::shared_ptr<const ModuleClass> cls);
    // Enters every class of a module's table.
    static void addTable(const OrvaneModuleInfo& info);
    [[nodiscard]] static std::shared_ptr<const ModuleClass> find(const QString& name);
    static void removeForTesting(const QString& name);
};
