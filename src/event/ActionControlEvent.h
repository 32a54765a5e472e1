#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// One tap on the hall's action-bar toggle: ACTION_UP on the first tap, then alternating. The
// hall doubles or halves its action bar.
class ActionControlEvent : public Event {
public:
    static inline const QString ACTIONCONTROL_EVENT = QStringLiteral("actioncontrol_event");

    static constexpr quint32 ACTION_UP = 1;
    static constexpr quint32 ACTION_DOWN = 2;

    ActionControlEvent(const QString& type, quint32 controlKind);

    [[nodiscard]] std::unique_ptr<ActionControlEvent> clone() const;

    static EventDispatcher& dispatcher();

    quint32 _controlKind = 0;
};
