#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A one-answer-per-connection HTTP server on a free loopback port. It records each request's
// target and answers with the scripted status and body, or holds the answer until release().
class LocalHttpServer : public QObject {
public:
    LocalHttpServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
            }
        });
    }

    [[nodiscard]] QString base() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

    int status = 200;
    QByteArray body;
    bool hold = false;
    QList<QUrl> targets; // path and query of each request, as received
    int answered = 0;

    // Every held request's connection has been closed by the client.
    [[nodiscard]] bool heldClosed() const {
        for (const auto& s : m_waiting)
            if (s && s->state() != QAbstractSocket::UnconnectedState)
                return false;
        return true;
    }

    void release() {
        hold = false;
        for (auto& s : m_waiting)
            if (s)
                answer(s);
        m_waiting.clear();
    }

private:
    void read(QTcpSocket* s) {
        QByteArray& buf = m_buffers[s];
        buf += s->readAll();
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> line = buf.left(buf.indexOf("\r\n")).split(' ');
        if (line.size() >= 2)
            targets << QUrl::fromEncoded(line[1]);
        if (hold)
            m_waiting << s;
        else
            answer(s);
    }
    void answer(QTcpSocket* s) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) +
                         " X\r\nContent-Type: application/json\r\nConnection: close\r\n"
                         "Content-Length: " +
                         QByteArray::number(body.size()) + "\r\n\r\n" + body;
        s->write(out);
        s->disconnectFromHost();
        ++answered;
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_waiting;
};
