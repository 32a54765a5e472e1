#include "ui/SendGiftFrame.h"

#include "chat/ktv_Chat.h"
#include "event/GiftClickEvent.h"

namespace {
ktv_Chat& sessionOf(ktv_Chat* chat) {
    return chat ? *chat : ktv_Chat::getInstance();
}
} // namespace

SendGiftFrame::SendGiftFrame(QWidget* parent, double scale, ktv_Chat* chat)
    : GiftGridPane(parent, scale, chat, QStringLiteral("礼物"), REFUSAL, true,
                   GiftClickEvent::GIFTSELECT_EVENT, sessionOf(chat).giftList()) {}
