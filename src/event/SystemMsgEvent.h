#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// The room's one-line notice bus: whatever a room part wants to tell the user in one line
// (a refusal, a promotion) is published here, and the chat panel prints it as a local notice.
class SystemMsgEvent : public Event {
public:
    static inline const QString SYSTEMMSG_EVENT = QStringLiteral("systemmsg_event");

    explicit SystemMsgEvent(const QString& type, QString msg = {});

    [[nodiscard]] std::unique_ptr<SystemMsgEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& systemMsgDispatcher();

    QString _msg;
};
