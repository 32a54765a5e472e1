/*
 * Builds and copies the stamp tap; the texts are taken by value and moved into the fields.
 */
#include "event/StampClickEvent.h"

#include <utility>

StampClickEvent::StampClickEvent(const QString& type, QString stampType, QString stampId,
                                 quint32 price, QString name)
    : Event(type)
    , _stampType(std::move(stampType))
    , _stampId(std::move(stampId))
    , _price(price)
    , _name(std::move(name)) {}

// The copy goes through the constructor, so a new field must be added to both the parameter list
// and this call.
std::unique_ptr<StampClickEvent> StampClickEvent::clone() const {
    return std::make_unique<StampClickEvent>(type(), _stampType, _stampId, _price, _name);
}

EventDispatcher& StampClickEvent::stampSelectDispatcher() {
    // Never destroyed: listeners may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
