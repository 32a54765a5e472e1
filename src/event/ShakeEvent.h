#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// A trigger of the dice: the unit bar publishes it for a tap on the dice unit, the shake
// detector for a shake of the device. The dice button is its only listener.
class ShakeEvent : public Event {
public:
    static inline const QString SHAKE = QStringLiteral("shake");

    static constexpr quint32 OPTCLICK = 1; // the dice unit was tapped
    static constexpr quint32 OPTSHAKE = 2; // the device was shaken

    ShakeEvent(const QString& type, quint32 shakeKind);

    [[nodiscard]] std::unique_ptr<ShakeEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& shakeDispatcher();

    quint32 _shakeKind = 0;
};
