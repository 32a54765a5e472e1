/*
 * Turns the server list of a scheduling answer, and "host:port" texts, into checked values. Bad
 * ports become 0 and bad records stay in the table marked invalid, while a line type without
 * servers rejects the whole table.
 */
#include "media/MediaServerTable.h"

#include "platform/net/UrlPolicy.h"

#include <cmath>

namespace mediaservers {

int portOf(const Json& value) {
    if (value.is_number_integer()) {
        const auto v = value.get<long long>();
        return v >= 1 && v <= 65535 ? static_cast<int>(v) : 0;
    }
    if (value.is_number_unsigned()) {
        const auto v = value.get<unsigned long long>();
        return v >= 1 && v <= 65535 ? static_cast<int>(v) : 0;
    }
    if (value.is_number_float()) {
        // 8080.0 is still the integer 8080 in a JSON text written by a script.
        const double d = value.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= 1 && d <= 65535)
            return static_cast<int>(d);
        return 0;
    }
    if (value.is_string())
        return urlpolicy::parsePort(QString::fromStdString(value.get<std::string>()));
    return 0;
}

namespace {
MediaServerRecord readServer(const Json& rec) {
    MediaServerRecord s;
    if (!rec.is_object())
        return s;
    s.ip = toText(rec, "IP");
    s.httpPortText = toText(rec, "HttpPort");
    s.rtmpPort = portOf(json::field(rec, "RtmpPort"));
    s.httpPort = portOf(json::field(rec, "HttpPort"));
    s.tcpPort = portOf(json::field(rec, "TcpPort"));
    // A record that fails here still takes its place in the list, so positions match the answer.
    s.valid = urlpolicy::isValidHost(s.ip) && s.rtmpPort && s.httpPort && s.tcpPort;
    return s;
}
} // namespace

MediaServerTable parseTable(const Json& servers, TableError* error) {
    *error = TableError::None;
    MediaServerTable table;
    std::vector<std::pair<QString, const Json*>> lines;
    if (servers.is_array()) {
        lines.emplace_back(QStringLiteral("lineType"), &servers);
    } else if (servers.is_object()) {
        for (auto it = servers.begin(); it != servers.end(); ++it)
            lines.emplace_back(QString::fromStdString(it.key()), &it.value());
    } else {
        *error = TableError::NotATable;
        return {};
    }
    // Counted across all line types: with 60 servers in the first and 10 in the second, the second
    // keeps 4. Later line types stay in the table with no servers.
    int total = 0;
    for (const auto& [name, list] : lines) {
        // A line type without a list has no length either.
        if (!list->is_array() || list->empty()) {
            *error = TableError::EmptyList;
            return {};
        }
        MediaLineType line;
        line.name = name;
        for (const auto& rec : *list) {
            if (total == kMaxServers)
                break;
            line.servers.push_back(readServer(rec));
            ++total;
        }
        table.push_back(std::move(line));
    }
    return table;
}

std::optional<HostPort> splitAddress(const QString& address) {
    // The last colon separates the port, so "[::1]:8080" splits into "[::1]" and 8080, and the
    // brackets are then removed. A host that holds colons without brackets is refused, because its
    // last group can't be told from a port.
    const qsizetype colon = address.lastIndexOf(u':');
    // Covers both a missing colon (-1) and an empty host (0).
    if (colon <= 0)
        return std::nullopt;
    HostPort hp;
    hp.host = address.left(colon);
    hp.port = urlpolicy::parsePort(address.mid(colon + 1));
    if (!hp.port || !urlpolicy::isValidHost(hp.host))
        return std::nullopt;
    if (hp.host.startsWith(u'['))
        hp.host = hp.host.mid(1, hp.host.size() - 2);
    else if (hp.host.contains(u':'))
        return std::nullopt;
    return hp;
}

} // namespace mediaservers
