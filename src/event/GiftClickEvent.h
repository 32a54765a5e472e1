#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// A tap on a tile of the gift or prop pane. Gift tiles publish GIFTSELECT_EVENT and prop tiles
// UNITSELECT_EVENT on giftSelectDispatcher(); each pane handles only its own type.
class GiftClickEvent : public Event {
public:
    static inline const QString GIFTSELECT_EVENT = QStringLiteral("giftselect_event");
    static inline const QString UNITSELECT_EVENT = QStringLiteral("unitselect_event");

    GiftClickEvent(const QString& type, QString gifname, quint32 giftprice, QString gifpath,
                   QString Cmd, quint32 Kind);

    [[nodiscard]] std::unique_ptr<GiftClickEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& giftSelectDispatcher();

    QString _gifname;
    quint32 _giftprice = 0;
    QString _gifpath;
    QString _Cmd;
    quint32 _Kind = 0;
};
