#include "ui/SendPropFrame.h"

#include "chat/ktv_Chat.h"
#include "event/GiftClickEvent.h"

namespace {
ktv_Chat& sessionOf(ktv_Chat* chat) {
    return chat ? *chat : ktv_Chat::getInstance();
}
} // namespace

SendPropFrame::SendPropFrame(QWidget* parent, double scale, ktv_Chat* chat)
    : GiftGridPane(parent, scale, chat, QStringLiteral("道具"), REFUSAL, false,
                   GiftClickEvent::UNITSELECT_EVENT, sessionOf(chat).unitList()) {}

