/*
 * Runs a node script as a child process and learns from its standard output which port it listens
 * on. start() launches it and polls read() until the port is known or the process has ended. url()
 * is of use only after start() returned true, because m_port is 0 until then.
 */
#pragma once

#include "fixtures/FakeRoomServer.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// The room server of tests/peers/ws_room_server.js on the npm package `ws`, on a loopback port it
// picks itself; started here and stopped by its process id.
class WsPeer {
public:
    ~WsPeer() {
        if (m_node.state() == QProcess::NotRunning)
            return;
        m_node.terminate();
        // A process that has not ended 3 seconds after the polite request is killed.
        if (!m_node.waitForFinished(3000)) {
            m_node.kill();
            m_node.waitForFinished(3000);
        }
    }

    static QString peersDir() { return QStringLiteral(LORIMO_SOURCE_DIR "/tests/peers"); }
    static QString node() {
        QString n = QStandardPaths::findExecutable(QStringLiteral("node"));
        // Some systems install the program under the name nodejs.
        return n.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("nodejs")) : n;
    }
    static bool available() {
        return !node().isEmpty() && QFile::exists(peersDir() + "/node_modules/ws/package.json");
    }

    bool start() {
        m_node.setWorkingDirectory(peersDir());
        m_node.setProcessChannelMode(QProcess::SeparateChannels);
        m_node.start(node(), {peersDir() + QStringLiteral("/ws_room_server.js")});
        if (!m_node.waitForStarted(5000))
            return false;
        return fixtures::waitUntil(
                   [&] {
                       read();
                       // An ended process stops the wait early instead of using up the 10 seconds;
                       // the port is therefore checked again after it.
                       return m_port != 0 || m_node.state() == QProcess::NotRunning;
                   },
                   10000) &&
               m_port != 0;
    }
    [[nodiscard]] QString url(const QString& path) const {
        return QStringLiteral("ws://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    // Everything the server printed so far, standard error included.
    QString output() {
        read();
        return QString::fromUtf8(m_out + m_node.readAllStandardError());
    }

private:
    void read() {
        // Output is gathered across calls, because the port line may arrive in pieces.
        m_out += m_node.readAllStandardOutput();
        if (m_port == 0) {
            const qsizetype at = m_out.indexOf("port ");
            const qsizetype end = m_out.indexOf('\n', at);
            // The number is taken only once its line end is there. For "port 40123\n", at is 0 and
            // end is 10, so 5 characters from position 5 are read.
            if (at >= 0 && end > at)
                m_port = m_out.mid(at + 5, end - at - 5).toUShort();
        }
    }

    QProcess m_node;
    QByteArray m_out;
    quint16 m_port = 0;
};
