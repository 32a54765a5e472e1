/*
 * Holds one catalogue stamp as observable fields that the constructor fills and that can still be
 * written one by one afterwards.
 */
#pragma once

#include "platform/core/Observable.h"

#include <QString>

#include <cstdint>

// One stamp of the room's stamp catalogue. _StampIco is the full icon address.
class StampInfo : public ObservableRecord {
public:
    // StampID and TypeID are neighbours of the same type, as are StampExpire and StampIco, so a
    // swapped pair still compiles.
    StampInfo(const QString& StampExpire, const QString& StampIco, uint32_t StampID,
              uint32_t TypeID, const QString& TypeName, uint32_t StampMoney,
              const QString& StampName);

    Prop<QString> _StampExpire{this, "_StampExpire"};
    Prop<QString> _StampIco{this, "_StampIco"};
    Prop<uint32_t> _StampID{this, "_StampID"};
    Prop<uint32_t> _TypeID{this, "_TypeID"};
    Prop<QString> _TypeName{this, "_TypeName"};
    Prop<uint32_t> _StampMoney{this, "_StampMoney"};
    Prop<QString> _StampName{this, "_StampName"};
};
