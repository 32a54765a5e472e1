#pragma once

#include "ui/GiftGridPane.h"

// The room's gift pane ("礼物"): the session's gift catalogue; a tap on a tile gives that gift
// to the chosen recipient with the chosen count. It installs the user list's filter at
// creation complete as well as when shown, and ignores every tap while disabled.
class SendGiftFrame : public GiftGridPane {
    Q_OBJECT
public:
    static inline const QString REFUSAL = QStringLiteral("不能向所有人送礼物");

    // scale <= 0: the screen's factor. chat null: ktv_Chat::getInstance().
    explicit SendGiftFrame(QWidget* parent = nullptr, double scale = -1, ktv_Chat* chat = nullptr);
};
