/*
 * clone() passes the type, the answer and the extra data back through the constructor, so a field
 * added later must join that call.
 */
#include "event/NotifyPanelEvent.h"

NotifyPanelEvent::NotifyPanelEvent(const QString& type, bool bConfirm, QVariant data)
    : Event(type)
    , bConfirm(bConfirm)
    , data(std::move(data)) {}

std::unique_ptr<NotifyPanelEvent> NotifyPanelEvent::clone() const {
    return std::make_unique<NotifyPanelEvent>(type(), bConfirm, data);
}

EventDispatcher& NotifyPanelEvent::dispatcher() {
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
