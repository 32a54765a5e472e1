#pragma once

#include "game/plugin/Export.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class Unknown;

// One class of the application's code space: a name and its class-level functions by name.
class ORVANE_EXPORT ModuleClass {
public:
    using Function = std::function<Unknown*()>;

    ModuleClass(QString name, std::vector<std::pair<QString, Function>> functions);

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] bool has(const QString& function) const;
    // Calls the named function; raises "no such function" when the class has none of that
    // name. Errors of the function itself pass through.
    Unknown* call(const QString& function) const;

private:
    QString m_name;
    std::vector<std::pair<QString, Function>> m_functions;
};
