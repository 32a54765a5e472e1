/*
 * Passes the session's giftList(), the REFUSAL text and GIFTSELECT_EVENT to GiftGridPane, which
 * does the work.
 */
#include "ui/SendGiftFrame.h"

#include "chat/ktv_Chat.h"
#include "event/GiftClickEvent.h"

SendGiftFrame::SendGiftFrame(QWidget* parent, double scale, ktv_Chat* chat)
    : GiftGridPane(parent, scale, chat, QStringLiteral("礼物"), REFUSAL, true,
                   GiftClickEvent::GIFTSELECT_EVENT, sessionOf(chat).giftList()) {}
