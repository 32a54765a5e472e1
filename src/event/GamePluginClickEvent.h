#pragma once

#include "model/GamePlugin.h"
#include "platform/core/EventDispatcher.h"

#include <memory>

// A game list tile asks the game centre to open its game.
class GamePluginClickEvent : public Event {
public:
    static inline const QString GAME_PLUGIN_SELECT_EVENT =
        QStringLiteral("game_plugin_select_event");

    GamePluginClickEvent(const QString& type, GamePluginPtr gamePlugin);

    [[nodiscard]] std::unique_ptr<GamePluginClickEvent> clone() const;

    // Lives for the whole run; created on first use.
    static EventDispatcher& dispatcher();

    GamePluginPtr gamePlugin;
};
