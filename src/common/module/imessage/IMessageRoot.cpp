/*
 * Implements a root that holds no modules: creation and lookup give null, the count is zero, and
 * deleting or iterating does nothing. Callers must therefore be ready for a null module.
 */
#include "common/module/imessage/IMessageRoot.h"

IMessageRoot::~IMessageRoot() = default;

const CLSID& IMessageRoot::IID() {
    static const CLSID id(QStringLiteral("584F9580-5EDD-4dca-AE70-703CFA97F595"));
    return id;
}

IMessageModule* IMessageRoot::createModule(const QString&, QObject*, IMessageInterface*,
                                           const QString&, const Json&) {
    return nullptr;
}

void IMessageRoot::deleteModule(const QString&) {}

IMessageModule* IMessageRoot::getModule(const QString&) {
    return nullptr;
}

quint32 IMessageRoot::numModule() const {
    return 0;
}

void IMessageRoot::forEach(const std::function<void(IMessageModule*)>&) {}
