/*
 * Turns an RTMP chunk stream into whole messages and cuts messages into chunks. On the reading
 * side feed accepts bytes split at any point: parse reads a header and selects the stream it
 * belongs to, feed copies the body into that stream's buffer, and deliver hands the finished
 * message to the sink. A failure sets m_failed, after which feed takes no more input. On the
 * writing side ChunkWriter remembers the last header per chunk stream id, so that write can leave
 * out the fields that did not change.
 */
#include "platform/rtmp/ChunkStream.h"

#include <algorithm>
#include <cstring>

namespace rtmp {

// The put helpers write the high byte first, and the get helpers below read the same order.
void putU16(QByteArray& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(b, 2);
}

void putU24(QByteArray& out, uint32_t v) {
    const char b[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(b, 3);
}

void putU32(QByteArray& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(b, 4);
}

// The caller makes sure the bytes are there. Going through uint8_t keeps bytes from 0x80 up from
// being sign-extended: 00 FF gives 255.
uint32_t getU16(const char* p) {
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return (uint32_t(u[0]) << 8) | u[1];
}

uint32_t getU24(const char* p) {
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return (uint32_t(u[0]) << 16) | (uint32_t(u[1]) << 8) | u[2];
}

uint32_t getU32(const char* p) {
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3];
}

QByteArray u32Payload(uint32_t v) {
    QByteArray out;
    putU32(out, v);
    return out;
}

// The payload is 6 bytes, a 2-byte event and a 4-byte value; the overload below adds a second
// value for 10.
QByteArray userControl(uint16_t event, uint32_t a) {
    QByteArray out;
    putU16(out, event);
    putU32(out, a);
    return out;
}

QByteArray userControl(uint16_t event, uint32_t a, uint32_t b) {
    QByteArray out = userControl(event, a);
    putU32(out, b);
    return out;
}

} // namespace rtmp

namespace {
// In the 24-bit timestamp field this value says that a 32-bit one follows the header, so a time of
// exactly 0xFFFFFF needs the long form too.
constexpr uint32_t kExtended = 0xFFFFFF;
// A chunk stream keeps a buffer up to this size for its next message; a larger one goes once
// its message is delivered.
constexpr uint32_t kKeptCapacity = 256 * 1024;
// Indexed by fmt: 3 bytes of timestamp, 3 of length, 1 of type and 4 of stream id make 11. Each
// higher fmt drops fields from the end, and fmt 3 has none.
const int kHeaderSize[4] = {11, 7, 3, 0};

bool isMedia(uint8_t type) {
    return type == rtmp::kAudio || type == rtmp::kVideo || type == rtmp::kAggregate;
}
} // namespace

// What one chunk stream carries over between chunks. Shorter headers inherit the fields they lack
// from here, and received tells how much of the current message is in buf.
struct ChunkReader::Stream {
    uint32_t csid = 0;
    bool hasHeader = false;
    bool extended = false;
    uint8_t type = 0;
    uint32_t streamId = 0;
    uint32_t timestamp = 0;
    uint32_t delta = 0;
    uint32_t length = 0;
    uint32_t received = 0;
    std::unique_ptr<char[]> buf;
    uint32_t capacity = 0;

    // The capacity that makes room for `need` bytes of the current message.
    [[nodiscard]] uint32_t grownCapacity(uint32_t need) const {
        // Doubling limits the copying, and length caps it: a message of 10000 bytes arriving in
        // small pieces gets 4096, then 8192, then 10000. need does not exceed length, so the
        // result has room for it.
        return std::min(length, std::max({need, capacity * 2, 4096u}));
    }
    // Grows to c, keeping what was received.
    void grow(uint32_t c) {
        auto bigger = std::make_unique_for_overwrite<char[]>(c);
        if (received > 0)
            std::memcpy(bigger.get(), buf.get(), received);
        buf = std::move(bigger);
        capacity = c;
    }
};

ChunkReader::ChunkReader(RtmpMessageSink& sink)
    : ChunkReader(sink, Limits{}) {}

ChunkReader::ChunkReader(RtmpMessageSink& sink, const Limits& limits)
    : m_sink(sink)
    , m_limits(limits) {}

// Defined here because destroying the owned Stream objects needs their complete type.
ChunkReader::~ChunkReader() = default;

ChunkReader::Stream* ChunkReader::streamFor(uint32_t csid) {
    // Successive chunks often share a stream, so the last one is tried before the search. The
    // streams are allocated one by one, which keeps m_last and m_body valid when the list grows.
    if (m_last && m_last->csid == csid)
        return m_last;
    for (auto& s : m_streams)
        if (s->csid == csid)
            return m_last = s.get();
    if (m_streams.size() >= m_limits.maxChunkStreams)
        return nullptr;
    m_streams.push_back(std::make_unique<Stream>());
    m_streams.back()->csid = csid;
    return m_last = m_streams.back().get();
}

bool ChunkReader::feed(const char* data, size_t size) {
    while (size > 0 && !m_failed) {
        if (m_bodyLeft > 0) {
            Stream& s = *m_body;
            const uint32_t n = static_cast<uint32_t>(std::min<size_t>(size, m_bodyLeft));
            // The buffer grows with the bytes that really arrive, not with the announced length.
            // m_buffered sums the capacities of all streams, and the limit is tested before the
            // allocation.
            if (s.received + n > s.capacity) {
                const uint32_t c = s.grownCapacity(s.received + n);
                if (m_buffered - s.capacity + c > m_limits.maxBufferedBytes) {
                    m_failed = true;
                    return false;
                }
                m_buffered += c - s.capacity;
                s.grow(c);
            }
            std::memcpy(s.buf.get() + s.received, data, n);
            s.received += n;
            m_bodyLeft -= n;
            data += n;
            size -= n;
            // With the chunk used up but the message still short, the loop goes on to the next
            // header.
            if (m_bodyLeft == 0 && s.received == s.length && !deliver(s))
                return false;
            continue;
        }
        if (m_pendingSize > 0) {
            // Complete the cut header with as few new bytes as possible.
            const size_t old = m_pendingSize;
            // Bytes taken beyond the header do no harm: they are only copied to tmp, and data
            // moves on by h - old. As the old bytes alone were too few, h is greater than old.
            const size_t take = std::min(size, kMaxHeaderSize - old);
            char tmp[kMaxHeaderSize];
            std::memcpy(tmp, m_pending, old);
            std::memcpy(tmp + old, data, take);
            const size_t h = parse(tmp, old + take);
            if (m_failed)
                return false;
            if (h == 0) {
                std::memcpy(m_pending + old, data, take);
                m_pendingSize = old + take;
                return true;
            }
            m_pendingSize = 0;
            data += h - old;
            size -= h - old;
        } else {
            const size_t h = parse(data, size);
            if (m_failed)
                return false;
            if (h == 0) {
                // Only a header shorter than its largest form can be cut.
                std::memcpy(m_pending, data, size);
                m_pendingSize = size;
                return true;
            }
            data += h;
            size -= h;
        }
        // Reached for messages of length zero, which have no body bytes to trigger delivery above.
        if (m_bodyLeft == 0 && m_body && m_body->received == m_body->length && !deliver(*m_body))
            return false;
    }
    return !m_failed;
}

// Reads one chunk header. Returns its size, or 0 when more bytes are needed; sets m_failed on a
// violation. On success m_body is the chunk's stream and m_bodyLeft the body bytes to come.
size_t ChunkReader::parse(const char* data, size_t size) {
    // Needs at least one byte. The top two bits are fmt and the rest the id: 0xC3 is fmt 3 on
    // stream 3.
    const auto* u = reinterpret_cast<const uint8_t*>(data);
    const int fmt = u[0] >> 6;
    uint32_t csid = u[0] & 0x3F;
    size_t pos = 1;
    if (csid == 0) {
        if (size < 2)
            return 0;
        csid = 64 + u[1];
        pos = 2;
    } else if (csid == 1) {
        if (size < 3)
            return 0;
        // The low byte comes first: 01 24 01 is 64 + 36 + 256 = 356.
        csid = 64 + u[1] + (uint32_t(u[2]) << 8);
        pos = 3;
    }
    const size_t need = pos + static_cast<size_t>(kHeaderSize[fmt]);
    if (size < need)
        return 0;
    Stream* s = streamFor(csid);
    // Only fmt 0 stands on its own; the other forms need an earlier header on the stream to
    // inherit from.
    if (!s || (fmt != 0 && !s->hasHeader)) {
        m_failed = true;
        return 0;
    }
    // fmt 3 is either the next chunk of an unfinished message or, with nothing received, a new
    // message that repeats the previous header.
    const bool newMessage = fmt != 0 ? s->received == 0 || fmt != 3 : true;
    if (fmt != 3 && s->received != 0)
        s->received = 0; // a new header in the middle of a message drops the unfinished one
    uint32_t field = 0;
    if (fmt <= 2)
        field = rtmp::getU24(data + pos);
    if (fmt <= 1) {
        s->length = rtmp::getU24(data + pos + 3);
        s->type = u[pos + 6];
    }
    if (fmt == 0) {
        // Low byte first, unlike the other header fields.
        s->streamId = uint32_t(u[pos + 7]) | (uint32_t(u[pos + 8]) << 8) |
                      (uint32_t(u[pos + 9]) << 16) | (uint32_t(u[pos + 10]) << 24);
    }
    if (fmt <= 2)
        s->extended = field == kExtended;
    size_t len = need;
    uint32_t ext = 0;
    if (s->extended) {
        // The same header is parsed again once more bytes are in. The fields set so far are simply
        // overwritten then, but the timestamp additions below would count twice if they came
        // before this return.
        if (size < need + 4)
            return 0;
        ext = rtmp::getU32(data + need);
        len += 4;
    }
    // Only now, with the whole header present, does the state change for good.
    const uint32_t value = s->extended ? ext : field;
    if (fmt == 0) {
        s->timestamp = value;
        s->delta = 0;
    } else if (fmt <= 2) {
        s->delta = value;
        s->timestamp += value;
    } else if (newMessage) {
        s->timestamp += s->delta;
    }
    s->hasHeader = true;
    if (newMessage) {
        // Checked at the header, before any of the body is buffered.
        const uint32_t cap = isMedia(s->type) ? m_limits.maxMediaMessage : m_limits.maxOtherMessage;
        if (s->length > cap) {
            m_failed = true;
            return 0;
        }
        s->received = 0;
    }
    m_body = s;
    // With a chunk size of 128, a message of 300 bytes comes in as 128, 128 and 44.
    m_bodyLeft = std::min(m_chunkSize, s->length - s->received);
    return len;
}

// The view points into the stream's buffer, which is reused or freed afterwards, so the sink has
// to copy whatever it wants to keep. received is cleared first so that the next chunk starts a new
// message.
bool ChunkReader::deliver(Stream& s) {
    RtmpMessageView m;
    m.type = s.type;
    m.streamId = s.streamId;
    m.timestamp = s.timestamp;
    m.csid = s.csid;
    m.data = s.buf.get();
    m.size = s.length;
    s.received = 0;
    if (s.type == rtmp::kSetChunkSize) {
        if (s.length < 4) {
            m_failed = true;
            return false;
        }
        // Sizes run to 0x7FFFFFFF, and any above 0xFFFFFF counts as 0xFFFFFF: no message is
        // longer than that.
        const uint32_t size = std::min(rtmp::getU32(m.data) & 0x7FFFFFFF, kExtended);
        if (size == 0 || size > m_limits.maxChunkSize) {
            m_failed = true;
            return false;
        }
        // Takes effect with the next header parsed, since the current chunk is already consumed.
        m_chunkSize = size;
    } else if (s.type == rtmp::kAbort && s.length >= 4) {
        // Drops the partly received message of the named stream; an unknown id changes nothing.
        const uint32_t csid = rtmp::getU32(m.data);
        for (auto& other : m_streams)
            if (other->csid == csid && other.get() != &s)
                other->received = 0;
    }
    if (!m_sink.onMessage(m)) {
        m_failed = true;
        return false;
    }
    // Smaller buffers stay with their stream and go on counting towards m_buffered.
    if (s.capacity > kKeptCapacity) {
        m_buffered -= s.capacity;
        s.buf.reset();
        s.capacity = 0;
    }
    return true;
}

ChunkWriter::Last& ChunkWriter::lastFor(uint32_t csid) {
    for (auto& l : m_last)
        if (l.csid == csid)
            return l;
    m_last.push_back(Last{});
    m_last.back().csid = csid;
    return m_last.back();
}

void ChunkWriter::write(QByteArray& out, uint32_t csid, uint8_t type, uint32_t streamId,
                        uint32_t timestamp, const char* data, uint32_t size) {
    Last& l = lastFor(csid);
    int fmt = 0;
    uint32_t field = timestamp;
    // Only fmt 0 carries the stream id, and a delta is unsigned, so a new id or a timestamp that
    // goes back needs the full header.
    if (l.valid && l.streamId == streamId && timestamp >= l.timestamp) {
        const uint32_t delta = timestamp - l.timestamp;
        field = delta;
        fmt = 1;
        // After a fmt 0 message at time 0, others of the same type and size at 20, 40 and 60 go
        // out as fmt 2, 3 and 3: the delta must have been sent once before fmt 3 may repeat it.
        if (l.type == type && l.length == size) {
            fmt = 2;
            if (l.deltaValid && l.delta == delta)
                fmt = 3;
        }
        l.delta = delta;
        l.deltaValid = true;
    } else {
        l.deltaValid = false;
    }
    l.valid = true;
    l.type = type;
    l.streamId = streamId;
    l.timestamp = timestamp;
    l.length = size;
    const bool extended = (fmt == 3 ? l.delta : field) >= kExtended;
    const uint32_t extValue = fmt == 3 ? l.delta : field;

    auto basic = [&](int f) {
        // csid has to be at least 2, because 0 and 1 in the low six bits announce the longer
        // forms. The two-byte id is written low byte first, as parse reads it.
        if (csid < 64) {
            out.append(static_cast<char>((f << 6) | csid));
        } else if (csid < 64 + 256) {
            out.append(static_cast<char>(f << 6));
            out.append(static_cast<char>(csid - 64));
        } else {
            out.append(static_cast<char>((f << 6) | 1));
            out.append(static_cast<char>((csid - 64) & 0xFF));
            out.append(static_cast<char>((csid - 64) >> 8));
        }
    };
    // 18 covers the longest first header (3 + 11 + 4), and 8 per chunk covers a continuation
    // header of at most 7.
    out.reserve(out.size() + size + 18 + (size / m_chunkSize + 1) * 8);
    basic(fmt);
    if (fmt <= 2)
        rtmp::putU24(out, extended ? kExtended : field);
    if (fmt <= 1) {
        rtmp::putU24(out, size);
        out.append(static_cast<char>(type));
    }
    if (fmt == 0) {
        const char id[4] = {static_cast<char>(streamId), static_cast<char>(streamId >> 8),
                            static_cast<char>(streamId >> 16), static_cast<char>(streamId >> 24)};
        out.append(id, 4);
    }
    if (extended)
        rtmp::putU32(out, extValue);
    uint32_t sent = 0;
    // The body is sent at least once round, so an empty message still gets its header and ends
    // here.
    for (;;) {
        const uint32_t n = std::min(m_chunkSize, size - sent);
        out.append(data + sent, static_cast<qsizetype>(n));
        sent += n;
        if (sent >= size)
            break;
        basic(3);
        // parse expects the extended value after fmt 3 headers too whenever the last full field
        // announced one.
        if (extended)
            rtmp::putU32(out, extValue);
    }
}
