#pragma once

#include "chat/ktv_Chat.h"
#include "chat/ktv_ws_ex.h"
#include "platform/core/Json.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace benchroom {

// Keeps the command layer's handlers so a test message can be handed to them.
class HandOnTransport final : public ktv_ws_ex::Transport {
public:
    void Insert_CommomCmdDeal(const QString& cmd, Handler handler) override {
        handlers[cmd] = std::move(handler);
    }
    void send(const Json&) override {}
    void sendJSON(const QString&) override {}
    void close() override {}
    void setNotices(Text, Text, std::function<bool()>) override {}

    void deliver(const Json& message) { handlers.at(toText(message, "cmd"))(message); }

    std::map<QString, Handler> handlers;
};

// One session on a hand-on transport, logged into a room.
struct Room {
    ktv_Chat chat;
    HandOnTransport* transport = nullptr;

    Room() {
        chat.commandLayer().setTransportFactory([this](const ktv_ws_ex::StartArgs&) {
            auto t = std::make_unique<HandOnTransport>();
            transport = t.get();
            return t;
        });
    }
    void login() {
        chat.login(QStringLiteral("ws://127.0.0.1:8165/client"), QStringLiteral("1"),
                   QStringLiteral("key"), 1001, true, QString(), QStringLiteral("me"));
    }
};

} // namespace benchroom
