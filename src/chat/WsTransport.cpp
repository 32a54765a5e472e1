/*
 * Forwards the command layer's calls to a ktv_ws child and passes its JSON notices back through
 * callbacks. syncReceiveListener runs after each handler and each setNotices that has a send
 * callback.
 */
#include "chat/WsTransport.h"

#include "chat/ktv_ChatEvent.h"
#include "chat/ktv_ws.h"

#include <QPointer>

#include <utility>

WsTransport::WsTransport(const ktv_ws_ex::StartArgs& a)
    : m_ws(new ktv_ws(a.url, a.uin, a.session, a.roomid, a.capFlag, a.pwd, a.nick, this)) {}

WsTransport::~WsTransport() = default;

void WsTransport::Insert_CommomCmdDeal(const QString& cmd, Handler handler) {
    // The handler may delete this transport, so it is checked before it is used again.
    QPointer<WsTransport> self(this);
    m_ws->Insert_CommomCmdDeal(cmd, [self, h = std::move(handler)](const Json& m) {
        h(m);
        if (self)
            self->syncReceiveListener();
    });
}

void WsTransport::send(const Json& message) {
    m_ws->send(message);
}

void WsTransport::sendJSON(const QString& text) {
    m_ws->sendJSON(text);
}

void WsTransport::close() {
    m_ws->close();
}

void WsTransport::release() {
    QPointer<WsTransport> self(this);
    m_ws->afterClosing([self] {
        if (self)
            self->deleteLater();
    });
}

void WsTransport::setNotices(Text sendJSON, Text receiveJSON, std::function<bool()> wants) {
    // This drops the listeners registered with this object as owner, so the flag is reset with
    // them. Otherwise syncReceiveListener would take the receive listener as still present and not
    // add it again.
    m_ws->removeOwner(this);
    m_listeningReceive = false;
    m_receive = std::move(receiveJSON);
    m_wants = std::move(wants);
    // An empty send callback means the session is leaving: the transport is detached and no
    // listener is put back.
    if (!sendJSON) {
        m_ws->detach();
        return;
    }
    m_ws->listen<ktv_ChatEvent>(
        ktv_ChatEvent::SENDJSON, this,
        [fn = std::move(sendJSON)](ktv_ChatEvent& e) { fn(toText(e.param, "jsonStr")); });
    syncReceiveListener();
}

void WsTransport::syncReceiveListener() {
    const bool want = m_receive && m_wants && m_wants();
    if (want == m_listeningReceive)
        return;
    m_listeningReceive = want;
    if (!want) {
        m_ws->removeEventListener(ktv_ChatEvent::RECVJSON, this);
        return;
    }
    m_ws->listen<ktv_ChatEvent>(ktv_ChatEvent::RECVJSON, this, [this](ktv_ChatEvent& e) {
        if (m_receive)
            m_receive(toText(e.param, "jsonStr"));
    });
}
