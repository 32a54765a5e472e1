#pragma once

#include "ui/GiftGridPane.h"

// The room's prop pane ("道具"): the gift pane's twin over the session's prop catalogue. It
// installs the user list's filter only when shown.
class SendPropFrame : public GiftGridPane {
    Q_OBJECT
public:
    static inline const QString REFUSAL = QStringLiteral("不能向所有人送道具");

    // scale <= 0: the screen's factor. chat null: ktv_Chat::getInstance().
    explicit SendPropFrame(QWidget* parent = nullptr, double scale = -1, ktv_Chat* chat = nullptr);
};
