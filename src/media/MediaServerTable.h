#pragma once

#include "platform/core/Json.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One media server of a scheduling answer, with the text forms kept as the answer gave them
// (they make up the rewritten scheduling addresses) and the checked forms used to connect.
struct MediaServerRecord {
    QString ip;           // "IP" as text
    QString httpPortText; // "HttpPort" as text
    int rtmpPort = 0;     // checked ports, 0 when the answer's value isn't a port
    int httpPort = 0;
    int tcpPort = 0;
    bool valid = false;          // host characters and all three ports acceptable
    std::optional<quint32> ping; // connect time in ms, set when its probe connected

    [[nodiscard]] QString httpAddress() const { return ip + u':' + httpPortText; }
};

struct MediaLineType {
    QString name;
    QList<MediaServerRecord> servers; // answer order
};

// The "Servers" table of a scheduling answer. Line types keep the order of the answer.
using MediaServerTable = QList<MediaLineType>;

namespace mediaservers {

// Most servers one answer may make us probe; more would be a socket storm.
inline constexpr int kMaxServers = 64;

enum class TableError { None, NotATable, EmptyList };

// Reads "Servers": a record of line types, or a bare array taken as the line type "lineType".
// Servers past kMaxServers are dropped.
[[nodiscard]] MediaServerTable parseTable(const Json& servers, TableError* error);

// A port given as a JSON integer or as decimal digits, in 1..65535; 0 otherwise.
[[nodiscard]] int portOf(const Json& value);

// "host:port" (or "[v6]:port") split and checked; nothing when either part is unacceptable.
struct HostPort {
    QString host;
    int port = 0;
};
[[nodiscard]] std::optional<HostPort> splitAddress(const QString& address);

} // namespace mediaservers

Q_DECLARE_METATYPE(MediaServerTable)
