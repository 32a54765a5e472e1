/*
 * Keeps one process-wide map from class name to class, filled singly or from a module's C table
 * and read by find. The map has no lock, so callers must not use it from several threads at once.
 */
#include "game/main/CodeSpace.h"

#include "game/plugin/ModuleAbi.h"

#include <QHash>

namespace {

QHash<QString, std::shared_ptr<const ModuleClass>>& classes() {
    static QHash<QString, std::shared_ptr<const ModuleClass>> map;
    return map;
}

} // namespace

void CodeSpace::add(std::shared_ptr<const ModuleClass> cls) {
    if (cls)
        classes().insert(cls->name(), std::move(cls));
}

void CodeSpace::addTable(const OrvaneModuleInfo& info) {
    // A null array counts as empty whatever its count says. Classes without a name and functions
    // lacking a name or pointer are skipped, but a class left with no functions is still entered.
    for (std::size_t i = 0; i < info.classCount && info.classes; ++i) {
        const OrvaneClassInfo& c = info.classes[i];
        if (!c.name)
            continue;
        std::vector<std::pair<QString, ModuleClass::Function>> functions;
        for (std::size_t f = 0; f < c.functionCount && c.functions; ++f)
            if (c.functions[f].name && c.functions[f].function)
                functions.emplace_back(QString::fromUtf8(c.functions[f].name),
                                       c.functions[f].function);
        add(std::make_shared<const ModuleClass>(QString::fromUtf8(c.name), std::move(functions)));
    }
}

std::shared_ptr<const ModuleClass> CodeSpace::find(const QString& name) {
    // An unknown name gives a null pointer; a class already handed out outlives its replacement or
    // removal here.
    return classes().value(name);
}

void CodeSpace::removeForTesting(const QString& name) {
    classes().remove(name);
}
