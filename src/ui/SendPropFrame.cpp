/*
 * Passes unitList() and UNITSELECT_EVENT to GiftGridPane, with false where the gift pane passes
 * true.
 */
#include "ui/SendPropFrame.h"

#include "chat/ktv_Chat.h"
#include "event/GiftClickEvent.h"

SendPropFrame::SendPropFrame(QWidget* parent, double scale, ktv_Chat* chat)
    : GiftGridPane(parent, scale, chat, QStringLiteral("道具"), REFUSAL, false,
                   GiftClickEvent::UNITSELECT_EVENT, sessionOf(chat).unitList()) {}
