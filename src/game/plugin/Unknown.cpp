#include "game/plugin/Unknown.h"

Unknown::~Unknown() = default;

const CLSID& Unknown::IID() {
    static const CLSID id(QStringLiteral("FCB84C53-076D-49ed-9A05-436597688CE4"));
    return id;
}

Unknown* Unknown::QueryInterface(const CLSID& iid) {
    return iid == IID() ? this : nullptr;
}
