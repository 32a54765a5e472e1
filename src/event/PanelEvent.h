#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>
#include <QVariant>

#include <memory>

// Opens and closes the room screen's pop-up panels. Published on panelDispatcher(); the room
// screen is its only listener.
class PanelEvent : public Event {
public:
    static inline const QString PANEL_EVENT = QStringLiteral("panel_event");
    static inline const QString OP_OPEN = QStringLiteral("op_open");
    static inline const QString OP_CLOSE = QStringLiteral("op_close");

    // Panel kinds; there is no kind 3.
    static constexpr quint32 PANEL_SET = 1;     // camera settings
    static constexpr quint32 PANEL_MANAGER = 2; // room management
    static constexpr quint32 PANEL_PLUGIN = 4;  // game centre

    // dataObject is used only when the game centre closes: the screen to go to afterwards,
    // or null to stay in the room.
    PanelEvent(const QString& type, QString op, quint32 panelKind, QVariant dataObject = {});

    // A fresh copy of the type and every field.
    [[nodiscard]] std::unique_ptr<PanelEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& panelDispatcher();

    QString _op;
    quint32 _panelKind = 0;
    QVariant _dataObject;
};
