/*
 * The constructor moves its by-value text and data into the fields, while clone() passes copies of
 * them, so the original event keeps its own values.
 */
#include "event/PanelEvent.h"

#include "platform/core/ProcessWide.h"

PanelEvent::PanelEvent(const QString& type, QString op, quint32 panelKind, QVariant dataObject)
    : Event(type)
    , _op(std::move(op))
    , _panelKind(panelKind)
    , _dataObject(std::move(dataObject)) {}

std::unique_ptr<PanelEvent> PanelEvent::clone() const {
    return std::make_unique<PanelEvent>(type(), _op, _panelKind, _dataObject);
}

EventDispatcher& PanelEvent::panelDispatcher() {
    return processWide([] { return new EventDispatcher(); });
}
