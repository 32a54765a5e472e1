#pragma once

#include "chat/ktv_ws_ex.h"

#include <functional>

class ktv_ws;

// The room transport ktv_ws behind the command layer's seam, the one production transport.
// ktv_ws serialises a handled message for "ReceiveJSON" only while it has a listener, so the
// listener is kept in step with the session's interest: after each handler, before the transport
// looks. Released, it stays until the connections it closed have finished closing.
class WsTransport final : public ktv_ws_ex::Transport {
public:
    explicit WsTransport(const ktv_ws_ex::StartArgs& a);
    ~WsTransport() override;

    void Insert_CommomCmdDeal(const QString& cmd, Handler handler) override;
    void send(const Json& message) override;
    void sendJSON(const QString& text) override;
    void close() override;
    void setNotices(Text sendJSON, Text receiveJSON, std::function<bool()> wants) override;
    void release() override;

private:
    void syncReceiveListener();

    ktv_ws* m_ws; // child
    Text m_receive;
    std::function<bool()> m_wants;
    bool m_listeningReceive = false;
};
