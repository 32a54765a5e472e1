#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

class MyInfo;

// The chat session: the one object through which every screen reaches the room server, and the
// holder of the app's shared state (the room's users, mic queue, member lists, stamps and
// broadcasts; the room, service, mic slot, account, chat input, device, upgrade, site and hall
// records). It lives for the whole run; getInstance() creates it on first use.
//
// Events (ktv_ChatEvent) are sent on the session itself.
class ktv_Chat : public EventDispatcher {
public:
    [[nodiscard]] static ktv_Chat& getInstance();

    // Tests make sessions of their own; the app uses getInstance() only.
    ktv_Chat();
    ~ktv_Chat();
    ktv_Chat(const ktv_Chat&) = delete;
    ktv_Chat& operator=(const ktv_Chat&) = delete;

    // ---- build settings ---------------------------------------------------------------------
    // The web root, ending in "/": callers append service paths; stamp icons are relative to it.
    [[nodiscard]] static QString urlDomain();
    // The game-list service of the room screen.
    [[nodiscard]] static QString gamePluginDomain();
    [[nodiscard]] static QString softwareVersion();

    // ---- records (created with the session, never replaced) -----------------------------------
    [[nodiscard]] MyInfo& myInfo();

private:
    struct State;
    std::unique_ptr<State> d;
};
