#pragma once

#include "platform/core/Event.h"
#include "platform/rtmp/Amf0.h"

#include <QString>
#include <QtNumeric>

// The status report of an RTMP connection or stream, dispatched as type kType on the object's
// events(). code is the status text ("NetConnection.Connect.Success", "NetStream.Play.Start",
// ...), level its level ("status", "error", "warning"), info the whole information record the
// server sent (an object; for codes made here, a record with "code", "level" and, where there
// is one, "description").
class NetStatusEvent final : public Event {
public:
    static inline const QString kType = QStringLiteral("netStatus");

    NetStatusEvent(QString code, QString level, Amf0Value info)
        : Event(kType)
        , m_code(std::move(code))
        , m_level(std::move(level))
        , m_info(std::move(info)) {}

    [[nodiscard]] const QString& code() const { return m_code; }
    [[nodiscard]] const QString& level() const { return m_level; }
    [[nodiscard]] const Amf0Value& info() const { return m_info; }
    // A numeric field of the record, NaN when absent or not a number.
    [[nodiscard]] double number(const QString& key) const {
        const Amf0Value* v = m_info.get(key);
        return v ? v->toNumber() : qQNaN();
    }

private:
    QString m_code;
    QString m_level;
    Amf0Value m_info;
};

namespace netstatus {
inline const QString kConnectSuccess = QStringLiteral("NetConnection.Connect.Success");
inline const QString kConnectFailed = QStringLiteral("NetConnection.Connect.Failed");
inline const QString kConnectRejected = QStringLiteral("NetConnection.Connect.Rejected");
inline const QString kConnectClosed = QStringLiteral("NetConnection.Connect.Closed");
inline const QString kNetInfo = QStringLiteral("NetConnection.NetInfo");
inline const QString kBufferEmpty = QStringLiteral("NetStream.Buffer.Empty");
inline const QString kBufferFull = QStringLiteral("NetStream.Buffer.Full");
inline const QString kPlayStart = QStringLiteral("NetStream.Play.Start");
inline const QString kPlayStop = QStringLiteral("NetStream.Play.Stop");
} // namespace netstatus
