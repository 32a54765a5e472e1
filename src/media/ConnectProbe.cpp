/*
 * Opens a TCP connection, closes it at once and reports the outcome. The socket's connected and
 * errorOccurred signals race for m_done: the first to set it reports, and abort() sets it too, so
 * later socket signals are swallowed.
 */
#include "media/ConnectProbe.h"

#include "platform/core/ProcessWide.h"

#include <QMetaObject>
#include <QTcpSocket>

namespace {

class TcpProbe final : public ConnectProbe {
public:
    TcpProbe(const QString& host, quint16 port) {
        connect(&m_socket, &QTcpSocket::connected, this, [this]() {
            if (m_done)
                return;
            m_done = true;
            m_socket.abort();
            Q_EMIT connected();
        });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (m_done)
                return;
            m_done = true;
            // Read before abort(), because closing the device clears its error text.
            const QString text = m_socket.errorString();
            m_socket.abort();
            Q_EMIT failed(text);
        });
        // Started on the next turn: a socket may report some failures from inside
        // connectToHost, before the caller has connected to our signals.
        QMetaObject::invokeMethod(
            this,
            [this, host, port]() {
                // abort() may have run between construction and this turn; then no connection is
                // opened.
                if (!m_done)
                    m_socket.connectToHost(host, port);
            },
            Qt::QueuedConnection);
    }
    // Closing the socket during member destruction could still emit signals, so the handlers that
    // use m_done are cut off first.
    ~TcpProbe() override { m_socket.disconnect(this); }
    void abort() override {
        m_done = true;
        m_socket.abort();
    }

private:
    QTcpSocket m_socket;
    bool m_done = false;
};

class TcpConnector final : public ProbeConnector {
public:
    std::unique_ptr<ConnectProbe> open(const QString& host, quint16 port) override {
        return std::make_unique<TcpProbe>(host, port);
    }
};

} // namespace

ProbeConnector& ProbeConnector::tcp() {
    return processWide([] { return new TcpConnector(); });
}
