#include "event/PanelEvent.h"

PanelEvent::PanelEvent(const QString& type, QString op, quint32 panelKind, QVariant dataObject)
    : Event(type)
    , _op(std::move(op))
    , _panelKind(panelKind)
    , _dataObject(std::move(dataObject)) {}

std::unique_ptr<PanelEvent> PanelEvent::clone() const {
    return std::make_unique<PanelEvent>(type(), _op, _panelKind, _dataObject);
}

EventDispatcher& PanelEvent::panelDispatcher() {
    // Never destroyed: listeners may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
