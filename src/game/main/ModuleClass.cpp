/*
 * Finds a class's functions by scanning a list in its given order. With duplicate names call()
 * runs the first callable one; has() compares names only, so it also answers true for an entry
 * whose function is empty.
 */
#include "game/main/ModuleClass.h"

#include "game/plugin/PluginError.h"

#include <algorithm>

ModuleClass::ModuleClass(QString name, std::vector<std::pair<QString, Function>> functions)
    : m_name(std::move(name))
    , m_functions(std::move(functions)) {}

bool ModuleClass::has(const QString& function) const {
    return std::any_of(m_functions.begin(), m_functions.end(),
                       [&](const auto& f) { return f.first == function; });
}

Unknown* ModuleClass::call(const QString& function) const {
    for (const auto& [name, fn] : m_functions)
        if (name == function && fn)
            return fn();
    throw PluginError(QStringLiteral("no such function"));
}
