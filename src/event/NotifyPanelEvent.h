#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>
#include <QVariant>

#include <memory>

// The user's answer in the notice panel, typed by the answered notice's kind. bConfirm is true
// for the confirm button; data is the notice's extra data on confirm (the room number of a
// recommendation, as a quint32), null on cancel. The shell's listener runs first: it was
// registered at start-up, before any screen's.
class NotifyPanelEvent : public Event {
public:
    static inline const QString UPDATE_EVENT = QStringLiteral("update_event");
    static inline const QString BROADCAST_EVENT = QStringLiteral("broadcast_event");
    static inline const QString ROOM_RECOMMEND_EVENT = QStringLiteral("room_recommend_event");

    NotifyPanelEvent(const QString& type, bool bConfirm, QVariant data = {});

    [[nodiscard]] std::unique_ptr<NotifyPanelEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& dispatcher();

    bool bConfirm = false;
    QVariant data;
};
