#pragma once

#include "model/ChatSegment.h"
#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>
#include <optional>

// The own-line bus: the input bar publishes each chat line the user has just sent, and the chat
// panel prints it at once, before the server could relay it.
class ChatMsgEvent : public Event {
public:
    static inline const QString CHATMSG_EVENT = QStringLiteral("chatmsg_event");

    explicit ChatMsgEvent(const QString& type, std::optional<ChatMessage> textObject = {},
                          QString fromName = {}, QString toName = {}, QString desStampUrl = {},
                          QString srcStampUrl = {}, bool bSecret = false);

    [[nodiscard]] std::unique_ptr<ChatMsgEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& chatMsgDispatcher();

    std::optional<ChatMessage> _textObject;
    QString _fromName;
    QString _toName;
    QString _des_stampurl;
    QString _src_stampurl;
    bool _bSecret = false;
};
