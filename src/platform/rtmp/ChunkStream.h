#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// RTMP message types used by this client.
namespace rtmp {
enum MessageType : uint8_t {
    kSetChunkSize = 1,
    kAbort = 2,
    kAcknowledgement = 3,
    kUserControl = 4,
    kWindowAckSize = 5,
    kSetPeerBandwidth = 6,
    kAudio = 8,
    kVideo = 9,
    kDataAmf3 = 15,
    kCommandAmf3 = 17,
    kDataAmf0 = 18,
    kCommandAmf0 = 20,
    kAggregate = 22,
};

enum UserControlEvent : uint16_t {
    kStreamBegin = 0,
    kStreamEof = 1,
    kStreamDry = 2,
    kSetBufferLength = 3,
    kStreamIsRecorded = 4,
    kPingRequest = 6,
    kPingResponse = 7,
};

inline constexpr uint32_t kDefaultChunkSize = 128;
// The chunk size this client announces right after the handshake.
inline constexpr uint32_t kOwnChunkSize = 4096;
} // namespace rtmp

// A complete message as reassembled from chunks. The payload points into the reader's buffer
// and is valid only during the sink call.
struct RtmpMessageView {
    uint8_t type = 0;
    uint32_t streamId = 0;
    uint32_t timestamp = 0;
    uint32_t csid = 0;
    const char* data = nullptr;
    uint32_t size = 0;

    [[nodiscard]] QByteArray copy() const { return QByteArray(data, static_cast<qsizetype>(size)); }
};

class RtmpMessageSink {
public:
    virtual ~RtmpMessageSink() = default;
    // Returning false stops the reader at once (the owner is closing); the rest of the input is
    // ignored and the reader stays failed.
    virtual bool onMessage(const RtmpMessageView& message) = 0;
};

// Reads the chunk stream of an untrusted peer, incrementally, from reads of any size.
//
// Promises: per chunk stream state for fmt 0..3 headers, 24-bit timestamps and deltas with the
// extended timestamp (also on fmt 3 chunks of a message that used one), reassembly by message
// length into one buffer per chunk stream, reused for the next message unless it grew past
// 256 KiB (then it goes once its message is delivered). Set Chunk Size and Abort are applied by the
// reader itself and still passed to the sink. Bounds: message length (media and aggregate
// messages up to maxMediaMessage, any other type up to maxOtherMessage), chunk size
// 1..maxChunkSize (a size above 0xFFFFFF counts as 0xFFFFFF), at most maxChunkStreams live chunk
// streams, at most maxBufferedBytes held in the reassembly buffers of all chunk streams together;
// a violation fails the reader. A buffer grows with the bytes that really arrive, never with the
// length a header claims, so what the reader holds stays within about twice what the peer sent.
class ChunkReader {
public:
    struct Limits {
        uint32_t maxMediaMessage = 2 * 1024 * 1024;
        uint32_t maxOtherMessage = 256 * 1024;
        uint32_t maxChunkSize = 0xFFFFFF;
        uint32_t maxChunkStreams = 64;
        uint32_t maxBufferedBytes = 16 * 1024 * 1024;
    };

    explicit ChunkReader(RtmpMessageSink& sink);
    ChunkReader(RtmpMessageSink& sink, const Limits& limits);
    ~ChunkReader();
    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    // Consumes all of data. Returns false once the stream broke a rule or the sink stopped it.
    bool feed(const char* data, size_t size);
    bool feed(const QByteArray& data) {
        return feed(data.constData(), static_cast<size_t>(data.size()));
    }

    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] uint32_t chunkSize() const { return m_chunkSize; }
    [[nodiscard]] const Limits& limits() const { return m_limits; }
    // Chunk streams the peer has opened so far.
    [[nodiscard]] size_t liveChunkStreams() const { return m_streams.size(); }
    // Bytes held in reassembly buffers.
    [[nodiscard]] uint64_t bufferedBytes() const { return m_buffered; }

private:
    // Basic header (up to 3), message header (up to 11) and extended timestamp (4).
    static constexpr size_t kMaxHeaderSize = 3 + 11 + 4;
    struct Stream;
    size_t parse(const char* data, size_t size);
    Stream* streamFor(uint32_t csid);
    bool deliver(Stream& s);

    RtmpMessageSink& m_sink;
    Limits m_limits;
    uint32_t m_chunkSize = rtmp::kDefaultChunkSize;
    bool m_failed = false;
    uint64_t m_buffered = 0;
    std::vector<std::unique_ptr<Stream>> m_streams;
    Stream* m_last = nullptr;
    Stream* m_body = nullptr; // stream of the chunk body being read
    uint32_t m_bodyLeft = 0;
    char m_pending[kMaxHeaderSize]; // a header cut by the end of a read
    size_t m_pendingSize = 0;
};

// Writes messages as chunks, choosing the smallest header each chunk stream allows.
class ChunkWriter {
public:
    void setChunkSize(uint32_t size) { m_chunkSize = size; }
    [[nodiscard]] uint32_t chunkSize() const { return m_chunkSize; }

    void write(QByteArray& out, uint32_t csid, uint8_t type, uint32_t streamId, uint32_t timestamp,
               const char* data, uint32_t size);
    void write(QByteArray& out, uint32_t csid, uint8_t type, uint32_t streamId, uint32_t timestamp,
               const QByteArray& payload) {
        write(out, csid, type, streamId, timestamp, payload.constData(),
              static_cast<uint32_t>(payload.size()));
    }

private:
    struct Last {
        uint32_t csid = 0;
        bool valid = false;
        uint8_t type = 0;
        uint32_t streamId = 0;
        uint32_t timestamp = 0;
        uint32_t length = 0;
        uint32_t delta = 0;
        bool deltaValid = false;
    };
    Last& lastFor(uint32_t csid);
    uint32_t m_chunkSize = rtmp::kDefaultChunkSize;
    std::vector<Last> m_last;
};

namespace rtmp {
// Big-endian helpers shared by the client, the fake server and the tests.
void putU16(QByteArray& out, uint16_t v);
void putU24(QByteArray& out, uint32_t v);
void putU32(QByteArray& out, uint32_t v);
[[nodiscard]] uint32_t getU16(const char* p);
[[nodiscard]] uint32_t getU24(const char* p);
[[nodiscard]] uint32_t getU32(const char* p);
// Payload of a protocol control message carrying one 32-bit value (types 1, 3, 5).
[[nodiscard]] QByteArray u32Payload(uint32_t v);
[[nodiscard]] QByteArray userControl(uint16_t event, uint32_t a);
[[nodiscard]] QByteArray userControl(uint16_t event, uint32_t a, uint32_t b);
} // namespace rtmp
