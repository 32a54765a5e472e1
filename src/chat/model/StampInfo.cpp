/*
 * Fills a stamp record from its constructor arguments, once every Prop has been set up with its
 * owner and name.
 */
#include "chat/model/StampInfo.h"

StampInfo::StampInfo(const QString& StampExpire, const QString& StampIco, uint32_t StampID,
                     uint32_t TypeID, const QString& TypeName, uint32_t StampMoney,
                     const QString& StampName) {
    _StampExpire = StampExpire;
    _StampIco = StampIco;
    _StampID = StampID;
    _TypeID = TypeID;
    _TypeName = TypeName;
    _StampMoney = StampMoney;
    _StampName = StampName;
}
