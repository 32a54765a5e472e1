/*
 * Collects what a ktv_ws hands to command handlers and event listeners in one list, so that a test
 * can check order as well as content. attach() registers them and count() tells how often an exact
 * entry occurred. The lambdas capture the log object itself, so it has to be alive whenever the
 * transport calls them.
 */
#pragma once

#include "chat/ktv_ChatEvent.h"
#include "chat/ktv_ws.h"
#include "platform/core/Hosts.h"

#include <QList>
#include <QObject>
#include <QString>

// Records what a transport hands out: handler calls ("HANDLE_CLOSE true 2" for the local
// notices, the cmd otherwise) and the "SendJSON"/"ReceiveJSON" texts, in one ordered log.
struct TransportLog {
    // Context object of the two event listeners; the command handlers are registered without one.
    QObject owner;
    QList<QString> log;
    QList<Json> messages;

    void attach(ktv_ws& t, const QStringList& cmds) {
        for (const QString& cmd : cmds) {
            t.Insert_CommomCmdDeal(cmd, [this, cmd](const Json& m) {
                messages << m;
                if (cmd.startsWith(QLatin1String("HANDLE_")))
                    log << cmd + QLatin1Char(' ') + (toBool(m, "dispath") ? "true" : "false") +
                               QLatin1Char(' ') + QString::number(toU32(m, "server"));
                else
                    log << cmd;
            });
        }
        t.addEventListener(ktv_ChatEvent::SENDJSON, &owner, [this](Event& e) {
            log << QStringLiteral("send ") +
                       toText(static_cast<ktv_ChatEvent&>(e).param, "jsonStr");
        });
        t.addEventListener(ktv_ChatEvent::RECVJSON, &owner, [this](Event& e) {
            log << QStringLiteral("recv ") +
                       toText(static_cast<ktv_ChatEvent&>(e).param, "jsonStr");
        });
    }
    [[nodiscard]] int count(const QString& entry) const {
        return static_cast<int>(log.count(entry));
    }
};

#include <ostream>

// googletest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stay in QString's own namespace, the global one.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
