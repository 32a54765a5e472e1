#include "event/GamePluginClickEvent.h"

GamePluginClickEvent::GamePluginClickEvent(const QString& type, GamePluginPtr gamePlugin)
    : Event(type)
    , gamePlugin(std::move(gamePlugin)) {}

std::unique_ptr<GamePluginClickEvent> GamePluginClickEvent::clone() const {
    return std::make_unique<GamePluginClickEvent>(type(), gamePlugin);
}

EventDispatcher& GamePluginClickEvent::dispatcher() {
    // Never destroyed: listeners may still unsubscribe while the app shuts down.
    static auto* const dispatcher = new EventDispatcher();
    return *dispatcher;
}
