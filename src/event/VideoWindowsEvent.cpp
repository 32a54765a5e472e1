#include "event/VideoWindowsEvent.h"

VideoWindowsEvent::VideoWindowsEvent(const QString& type, quint32 windowsOP)
    : Event(type)
    , _windowsOP(windowsOP) {}

std::unique_ptr<VideoWindowsEvent> VideoWindowsEvent::clone() const {
    return std::make_unique<VideoWindowsEvent>(type(), _windowsOP);
}

EventDispatcher& VideoWindowsEvent::videoWindowsDispatcher() {
    // Never destroyed: tiles may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
