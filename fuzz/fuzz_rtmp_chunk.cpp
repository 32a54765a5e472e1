// Arbitrary bytes as the chunk stream of an untrusted server: the chunk reader (all header forms,
// extended timestamps, Set Chunk Size, Abort, interleaved chunk streams), fed whole and in pieces
// of pseudo-random sizes, and AMF0 decoding of every command and data message it yields.
//
// Input: two bytes seeding the read splits, then the chunk stream.
//
// Traps when:
// - the messages depend on how the bytes were split into reads;
// - a bound is broken: a message longer than its type allows, a chunk size out of range, more
//   live chunk streams than allowed; a decoded AMF0 tree deeper, with a longer text or with more
//   values than allowed (checked at the default limits and at tight ones, which a short input
//   can reach);
// - a decoded AMF0 message does not survive an encode and decode round trip.
#include "platform/rtmp/Amf0.h"
#include "platform/rtmp/ChunkStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

[[noreturn]] void fail() {
    __builtin_trap();
}

// What AMF0 limits promise about a decoded tree.
struct TreeCheck {
    const amf0::Limits& limits;
    uint64_t values = 0;

    void text(const QString& s) const {
        // A text decoded from n bytes of UTF-8 has at most n UTF-16 units.
        if (static_cast<uint64_t>(s.size()) > limits.maxStringBytes)
            fail();
    }

    void walk(const Amf0Value& v, int depth) {
        if (depth > limits.maxDepth || ++values > limits.maxValues)
            fail();
        if (v.isString())
            text(v.toString());
        text(v.className());
        for (const auto& [k, child] : v.properties()) {
            text(k);
            walk(child, depth + 1);
        }
        for (const auto& child : v.items())
            walk(child, depth + 1);
    }
};

// Whether the encoder can write v as it is: it skips empty keys (they would read as the end
// marker) and cuts keys and class names at 65535 bytes.
bool encodable(const Amf0Value& v) {
    if (v.className().toUtf8().size() > 0xFFFF)
        return false;
    for (const auto& [k, child] : v.properties())
        if (k.isEmpty() || k.toUtf8().size() > 0xFFFF || !encodable(child))
            return false;
    for (const auto& child : v.items())
        if (!encodable(child))
            return false;
    return true;
}

void checkAmf(const char* data, uint32_t size) {
    Amf0List values;
    const amf0::Limits defaults;
    if (amf0::decode(data, size, values, defaults)) {
        TreeCheck check{defaults};
        bool roundTrip = true;
        for (const auto& v : values) {
            check.walk(v, 0);
            roundTrip = roundTrip && encodable(v);
        }
        if (roundTrip) {
            // Texts re-encoded from replacement characters take up to three times the bytes.
            amf0::Limits wide = defaults;
            wide.maxStringBytes *= 3;
            Amf0List again;
            if (!amf0::decode(amf0::encode(values), again, wide) || again != values)
                fail();
        }
    }
    amf0::Limits tight;
    tight.maxDepth = 3;
    tight.maxStringBytes = 8;
    tight.maxValues = 24;
    if (amf0::decode(data, size, values, tight)) {
        TreeCheck check{tight};
        for (const auto& v : values)
            check.walk(v, 0);
    }
}

// One message reduced to what must not depend on read splits.
struct Digest {
    uint8_t type;
    uint32_t streamId;
    uint32_t timestamp;
    uint32_t csid;
    uint32_t size;
    uint64_t hash;
    bool operator==(const Digest&) const = default;
};

uint64_t fnv(const char* p, uint32_t n) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t i = 0; i < n; ++i)
        h = (h ^ static_cast<uint8_t>(p[i])) * 1099511628211ull;
    return h;
}

class Sink final : public RtmpMessageSink {
public:
    Sink(const ChunkReader::Limits& limits, bool decode)
        : m_limits(limits)
        , m_decode(decode) {}

    void attach(const ChunkReader* reader) { m_reader = reader; }

    bool onMessage(const RtmpMessageView& m) override {
        const bool media =
            m.type == rtmp::kAudio || m.type == rtmp::kVideo || m.type == rtmp::kAggregate;
        if (m.size > (media ? m_limits.maxMediaMessage : m_limits.maxOtherMessage))
            fail();
        if (m.size > 0 && m.data == nullptr)
            fail();
        const uint32_t chunk = m_reader->chunkSize();
        if (chunk == 0 || chunk > m_limits.maxChunkSize)
            fail();
        if (m_reader->liveChunkStreams() > m_limits.maxChunkStreams)
            fail();
        digests.push_back({m.type, m.streamId, m.timestamp, m.csid, m.size, fnv(m.data, m.size)});
        if (m_decode) {
            if (m.type == rtmp::kCommandAmf0 || m.type == rtmp::kDataAmf0)
                checkAmf(m.data, m.size);
            else if ((m.type == rtmp::kCommandAmf3 || m.type == rtmp::kDataAmf3) && m.size >= 1)
                checkAmf(m.data + 1, m.size - 1);
        }
        return true;
    }

    std::vector<Digest> digests;

private:
    const ChunkReader::Limits& m_limits;
    const ChunkReader* m_reader = nullptr;
    bool m_decode;
};

struct Run {
    std::vector<Digest> digests;
    bool failed;
};

// Feeds the stream in pieces of 1..maxPiece bytes chosen by seed (0: all at once).
Run read(const char* data, size_t size, const ChunkReader::Limits& limits, uint32_t seed,
         size_t maxPiece, bool decode) {
    Sink sink(limits, decode);
    ChunkReader reader(sink, limits);
    sink.attach(&reader);
    uint32_t x = seed | 1;
    size_t pos = 0;
    while (pos < size) {
        size_t n = size - pos;
        if (maxPiece > 0) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            n = std::min<size_t>(n, 1 + x % maxPiece);
        }
        const bool ok = reader.feed(data + pos, n);
        if (ok == reader.failed())
            fail();
        pos += n;
    }
    if (reader.liveChunkStreams() > limits.maxChunkStreams)
        fail();
    return {std::move(sink.digests), reader.failed()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 2)
        return 0;
    const uint32_t seed = (uint32_t(input[0]) << 8) | input[1];
    const char* data = reinterpret_cast<const char*>(input + 2);
    size -= 2;

    const ChunkReader::Limits defaults;
    const Run whole = read(data, size, defaults, 0, 0, true);
    // Small pieces cut headers at every byte; larger ones cut bodies and chunk boundaries.
    const size_t maxPiece = (seed & 0x8000) ? 300 : 5;
    const Run pieces = read(data, size, defaults, seed, maxPiece, false);
    if (whole.failed != pieces.failed || whole.digests != pieces.digests)
        fail();

    ChunkReader::Limits tight;
    tight.maxMediaMessage = 1000;
    tight.maxOtherMessage = 300;
    tight.maxChunkSize = 512;
    tight.maxChunkStreams = 3;
    (void)read(data, size, tight, seed, maxPiece, false);
    return 0;
}
