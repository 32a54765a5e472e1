#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// Between the shell's notice queue and the screens. The shell sends "receive_notify_event" when
// it has queued a notice; a screen that lets notices show answers "show_notify_event" when it is
// ready (the hall at once and once when it has initialised; the room screen while none of its
// pop-up panels is open), and the shell then shows every waiting notice.
class NotifyEvent : public Event {
public:
    static inline const QString RECEIVE_NOTIFY_EVENT = QStringLiteral("receive_notify_event");
    static inline const QString SHOW_NOTIFY_EVENT = QStringLiteral("show_notify_event");

    explicit NotifyEvent(const QString& type);

    [[nodiscard]] std::unique_ptr<NotifyEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& dispatcher();
};
