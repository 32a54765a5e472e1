#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// RFC 6455 framing as the room servers use it, kept apart from the socket so it can be tested
// and fuzzed on bytes alone.
namespace ws {

inline constexpr int kConnectTimeoutMs = 10000;
inline constexpr int kHandshakeTimeoutMs = 10000;
inline constexpr int kCloseWaitMs = 5000;
inline constexpr qsizetype kFragmentSize = 16384;
inline constexpr qsizetype kMaxFrameSize = 1024 * 1024;
inline constexpr qsizetype kMaxMessageSize = 8 * 1024 * 1024;
inline constexpr qsizetype kMaxHeaderBytes = 10 * 1024;
inline constexpr qsizetype kMaxControlPayload = 125;

enum class Opcode : quint8 {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

namespace closecode {
inline constexpr quint16 kNormal = 1000;
inline constexpr quint16 kProtocolError = 1002;
inline constexpr quint16 kTooLarge = 1004; // the pre-RFC number the servers expect

// Never sent: what a close frame without a code counts as.
inline constexpr quint16 kNoStatus = 1005;
} // namespace closecode

// Sec-WebSocket-Accept for a Sec-WebSocket-Key text.
[[nodiscard]] QByteArray acceptFor(QByteArrayView key);

// XORs data with the 32-bit masking key (big-endian, as on the wire), starting at key byte
// `phase` (0..3). Works a machine word at a time.
void applyMask(char* data, qsizetype size, quint32 mask, unsigned phase = 0);

// Appends one frame to out; client frames are always masked, servers write unmasked ones.
void appendFrame(QByteArray& out, Opcode op, QByteArrayView payload, bool fin, quint32 mask,
                 bool masked = true);

// Decodes a byte stream into messages. The input buffer keeps a read offset and is compacted
// only now and then, so many small frames in one read cost linear time. A message made of one
// frame is handed out as a view into the input buffer; fragments are assembled in a reserved
// buffer.
class FrameDecoder {
public:
    struct Limits {
        qsizetype maxFrame = kMaxFrameSize;
        qsizetype maxMessage = kMaxMessageSize;
        // A client refuses masked frames; a server requires them (and unmasks in place).
        bool expectMasked = false;
    };

    enum class Kind { Text, Binary, Ping, Pong, Close };
    struct Item {
        Kind kind = Kind::Text;
        // Valid until the next call of feed(), next() or reset().
        QByteArrayView payload;
    };
    enum class Status { NeedMore, Item, Error };

    FrameDecoder();
    explicit FrameDecoder(const Limits& limits);

    // Adds received bytes. Must not be called with bytes that came from a view handed out.
    void feed(QByteArrayView bytes);
    // The next complete message or control frame. After Error, every later call returns Error.
    Status next(Item& out);

    // The close code for the error (1002 or 1004) and a short reason.
    [[nodiscard]] quint16 errorCode() const { return m_errorCode; }
    [[nodiscard]] const char* errorText() const { return m_errorText; }
    [[nodiscard]] qsizetype buffered() const { return m_buf.size() - m_pos; }
    void reset();

private:
    Status fail(quint16 code, const char* text);

    Limits m_limits;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    QByteArray m_assembly;
    bool m_inMessage = false;
    Kind m_messageKind = Kind::Text;
    quint16 m_errorCode = 0;
    const char* m_errorText = "";
};

} // namespace ws
