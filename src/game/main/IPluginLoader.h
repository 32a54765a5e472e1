#pragma once

#include "game/plugin/Export.h"

#include <QString>

#include <memory>

class ModuleClass;
class QObject;

// What the host needs of a module loader.
class ORVANE_EXPORT IPluginLoader {
public:
    virtual ~IPluginLoader();

    // The class of that name in the application's code space, or nothing.
    [[nodiscard]] virtual std::shared_ptr<const ModuleClass>
    GetInterface(const QString& qualifiedName) = 0;
    // The module's visual instance, or nothing.
    [[nodiscard]] virtual QObject* GetDisplayObject() = 0;
    // Releases the module this loader holds; the module's code stays mapped.
    virtual void destroy() = 0;
};
