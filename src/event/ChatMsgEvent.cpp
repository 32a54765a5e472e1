/*
 * Carries one sent chat line with its names and stamp addresses, and owns the dispatcher that the
 * sender and the chat panel share.
 */
#include "event/ChatMsgEvent.h"

ChatMsgEvent::ChatMsgEvent(const QString& type, std::optional<ChatMessage> textObject,
                           QString fromName, QString toName, QString desStampUrl,
                           QString srcStampUrl, bool bSecret)
    : Event(type)
    , _textObject(std::move(textObject))
    , _fromName(std::move(fromName))
    , _toName(std::move(toName))
    , _des_stampurl(std::move(desStampUrl))
    , _src_stampurl(std::move(srcStampUrl))
    , _bSecret(bSecret) {}

std::unique_ptr<ChatMsgEvent> ChatMsgEvent::clone() const {
    // Four strings stand in a row here, so two swapped arguments would still compile; keep the
    // constructor's order.
    return std::make_unique<ChatMsgEvent>(type(), _textObject, _fromName, _toName, _des_stampurl,
                                          _src_stampurl, _bSecret);
}

EventDispatcher& ChatMsgEvent::chatMsgDispatcher() {
    // Never destroyed: listeners may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
