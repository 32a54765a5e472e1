/*
 * Carries the chosen gift's details to listeners through one dispatcher, created on the first call
 * and shared by all later ones.
 */
#include "event/GiftClickEvent.h"

#include <utility>

GiftClickEvent::GiftClickEvent(const QString& type, QString gifname, quint32 giftprice,
                               QString gifpath, QString Cmd, quint32 Kind)
    : Event(type)
    , _gifname(std::move(gifname))
    , _giftprice(giftprice)
    , _gifpath(std::move(gifpath))
    , _Cmd(std::move(Cmd))
    , _Kind(Kind) {}

std::unique_ptr<GiftClickEvent> GiftClickEvent::clone() const {
    // A field added to the event must be passed on here too, or copies lose it.
    return std::make_unique<GiftClickEvent>(type(), _gifname, _giftprice, _gifpath, _Cmd, _Kind);
}

EventDispatcher& GiftClickEvent::giftSelectDispatcher() {
    // Never destroyed: listeners may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
