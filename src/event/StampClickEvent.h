#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// A tap on a tile of the stamp pane, published on stampSelectDispatcher(). The group and stamp
// ids travel as decimal texts, as the room server's stamp command takes them.
class StampClickEvent : public Event {
public:
    static inline const QString STAMPSELECT_EVENT = QStringLiteral("stampselect_event");

    StampClickEvent(const QString& type, QString stampType, QString stampId, quint32 price,
                    QString name);

    [[nodiscard]] std::unique_ptr<StampClickEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& stampSelectDispatcher();

    QString _stampType;
    QString _stampId;
    quint32 _price = 0;
    QString _name;
};
