#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/RtmpHandshake.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

namespace {

struct Msg {
    uint8_t type;
    uint32_t streamId;
    uint32_t timestamp;
    uint32_t csid;
    QByteArray body;
    bool operator==(const Msg&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Msg& m) {
    return os << "{type " << int(m.type) << " stream " << m.streamId << " ts " << m.timestamp
              << " csid " << m.csid << " size " << m.body.size() << "}";
}

struct Collect : RtmpMessageSink {
    std::vector<Msg> got;
    bool onMessage(const RtmpMessageView& m) override {
        got.push_back({m.type, m.streamId, m.timestamp, m.csid, m.copy()});
        return true;
    }
};

QByteArray pattern(int n, int seed) {
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return b;
}

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// Feeds data cut at the given step (0: random cuts).
void feedIn(ChunkReader& r, const QByteArray& data, int step) {
    QRandomGenerator rng(7);
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype n = step > 0 ? step : 1 + rng.bounded(300);
        const qsizetype take = std::min(n, data.size() - pos);
        ASSERT_TRUE(r.feed(data.constData() + pos, static_cast<size_t>(take)));
        pos += take;
    }
}

// Messages written by our writer read back identically at any chunk size and any read split:
// repeated headers (fmt 1-3), timestamps going backwards (fmt 0), large timestamps and deltas
// needing the extended field, empty bodies, several chunk streams and csids of all three sizes.
TEST(ChunkStream, WriterAndReaderAgreeAtAnyChunkSizeAndSplit) {
    std::vector<Msg> msgs = {
        {20, 0, 0, 3, pattern(200, 1)},        {9, 1, 40, 6, pattern(5000, 2)},
        {9, 1, 80, 6, pattern(5000, 3)},  // fmt 2: same length, same delta
        {9, 1, 120, 6, pattern(5000, 4)}, // fmt 3
        {8, 1, 121, 4, pattern(11, 5)},        {8, 1, 100, 4, pattern(11, 6)}, // backwards: fmt 0
        {8, 1, 0x1000000, 4, pattern(300, 7)},                                 // extended timestamp
        {8, 1, 0x2000001, 4, pattern(300, 8)}, // extended delta, carried on fmt 3 chunks
        {18, 1, 0x2000001, 70, QByteArray()},  // two-byte csid, empty body
        {9, 1, 5, 400, pattern(130, 9)},       // three-byte csid
    };
    for (uint32_t chunk : {1u, 128u, 4096u}) {
        for (int step : {1, 0, 1 << 20}) {
            ChunkWriter w;
            w.setChunkSize(chunk);
            QByteArray wire;
            for (const auto& m : msgs)
                w.write(wire, m.csid, m.type, m.streamId, m.timestamp, m.body);
            Collect c;
            ChunkReader r(c);
            // The reader learns the size the way the peer announces it.
            ChunkWriter control;
            QByteArray announce;
            control.write(announce, 2, rtmp::kSetChunkSize, 0, 0, rtmp::u32Payload(chunk));
            feedIn(r, announce + wire, step);
            ASSERT_EQ(c.got.size(), msgs.size() + 1) << "chunk " << chunk << " step " << step;
            for (size_t i = 0; i < msgs.size(); ++i)
                EXPECT_EQ(c.got[i + 1], msgs[i]) << "chunk " << chunk << " step " << step;
        }
    }
}

// Hand-made chunks: the timestamp arithmetic of each header form and an extended timestamp
// repeated on a continuation chunk, with a second chunk stream interleaved mid-message.
TEST(ChunkStream, ReadsHandWrittenHeadersWithInterleaving) {
    const QByteArray wire =
        // csid 4, fmt 0: ts 0x000010, length 200, audio, stream 1; first 128 bytes
        hex("04"
            "000010"
            "0000c8"
            "08"
            "01000000") +
        pattern(128, 1).left(128) +
        // csid 5 interleaved, fmt 0 with extended ts 0x01020304, 4 bytes, video
        hex("05"
            "ffffff"
            "000004"
            "09"
            "01000000"
            "01020304") +
        QByteArray("vvvv") +
        // csid 4 continuation: fmt 3, rest of the 200 bytes
        hex("c4") + pattern(128, 1).left(72) +
        // csid 4 fmt 2: delta 0x20, same length and type
        hex("84"
            "000020") +
        pattern(200, 2).left(128) + hex("c4") + pattern(200, 2).mid(128) +
        // csid 4 fmt 3 as a new message: same delta again
        hex("c4") + pattern(200, 3).left(128) + hex("c4") + pattern(200, 3).mid(128) +
        // csid 5 fmt 1: extended delta 0x01000000, length 130 -> continuation repeats it
        hex("45"
            "ffffff"
            "000082"
            "09"
            "01000000") +
        pattern(130, 4).left(128) +
        hex("c5"
            "01000000") +
        pattern(130, 4).mid(128);
    QByteArray firstBody = pattern(128, 1).left(128) + pattern(128, 1).left(72);
    Collect c;
    ChunkReader r(c);
    feedIn(r, wire, 3);
    ASSERT_EQ(c.got.size(), 5u);
    EXPECT_EQ(c.got[0], (Msg{9, 1, 0x01020304, 5, "vvvv"}));
    EXPECT_EQ(c.got[1], (Msg{8, 1, 0x10, 4, firstBody}));
    EXPECT_EQ(c.got[2], (Msg{8, 1, 0x30, 4, pattern(200, 2)}));
    EXPECT_EQ(c.got[3], (Msg{8, 1, 0x50, 4, pattern(200, 3)}));
    EXPECT_EQ(c.got[4], (Msg{9, 1, 0x02020304, 5, pattern(130, 4)}));
}

TEST(ChunkStream, AbortDropsTheUnfinishedMessage) {
    const QByteArray wire = hex("04"
                                "000000"
                                "0000c8"
                                "08"
                                "01000000") +
                            pattern(128, 1) +
                            hex("02"
                                "000000"
                                "000004"
                                "02"
                                "00000000"
                                "00000004") +
                            hex("04"
                                "000000"
                                "000002"
                                "08"
                                "01000000") +
                            QByteArray("ok");
    Collect c;
    ChunkReader r(c);
    feedIn(r, wire, 0);
    ASSERT_EQ(c.got.size(), 2u);
    EXPECT_EQ(c.got[0].type, rtmp::kAbort);
    EXPECT_EQ(c.got[1].body, QByteArray("ok"));
}

// Each input breaks one bound or rule; the reader fails and stays failed.
TEST(ChunkStream, FailsOnViolations) {
    ChunkReader::Limits lim;
    lim.maxChunkStreams = 3;
    lim.maxChunkSize = 65536;
    QByteArray manyStreams;
    for (int csid = 3; csid < 8; ++csid)
        manyStreams += QByteArray(1, char(csid)) +
                       hex("000000"
                           "000001"
                           "08"
                           "01000000") +
                       "x";
    struct Case {
        const char* name;
        QByteArray wire;
    } cases[] = {
        {"media message over 2 MB", hex("04"
                                        "000000"
                                        "200001"
                                        "09"
                                        "01000000")},
        {"command over 256 KB", hex("03"
                                    "000000"
                                    "040001"
                                    "14"
                                    "00000000")},
        {"chunk size 0", hex("02"
                             "000000"
                             "000004"
                             "01"
                             "00000000"
                             "00000000")},
        {"chunk size over the limit", hex("02"
                                          "000000"
                                          "000004"
                                          "01"
                                          "00000000"
                                          "00010001")},
        {"short set chunk size", hex("02"
                                     "000000"
                                     "000002"
                                     "01"
                                     "00000000"
                                     "0001")},
        {"fmt 1 on a new chunk stream", hex("44"
                                            "000000"
                                            "000001"
                                            "08") +
                                            "x"},
        {"fmt 3 on a new chunk stream", hex("c4") + "x"},
        {"too many chunk streams", manyStreams},
    };
    for (const auto& c : cases) {
        Collect sink;
        ChunkReader r(sink, lim);
        r.feed(c.wire);
        EXPECT_TRUE(r.failed()) << c.name;
        EXPECT_FALSE(r.feed(hex("02"
                                "000000"
                                "000001"
                                "08"
                                "00000000") +
                            "x"))
            << c.name;
    }
}

QByteArray setChunkSize(uint32_t size) {
    QByteArray m = hex("02"
                       "000000"
                       "000004"
                       "01"
                       "00000000");
    rtmp::putU32(m, size);
    return m;
}

// Sizes up to 0x7FFFFFFF are allowed, and any above 0xFFFFFF counts as 0xFFFFFF.
TEST(ChunkStream, SetChunkSizeTakesEveryAllowedSize) {
    const struct {
        uint32_t sent;
        uint32_t taken;
    } cases[] = {{1, 1},
                 {4096, 4096},
                 {0xFFFFFF, 0xFFFFFF},
                 {0x1000000, 0xFFFFFF},
                 {0x7FFFFFFF, 0xFFFFFF},
                 {0x80000200, 0x200}}; // the top bit is not part of the size
    for (const auto& c : cases) {
        Collect sink;
        ChunkReader r(sink);
        ASSERT_TRUE(r.feed(setChunkSize(c.sent))) << c.sent;
        EXPECT_EQ(r.chunkSize(), c.taken) << c.sent;
        // A message in one chunk of up to that size reads back whole.
        const QByteArray body = pattern(static_cast<int>(std::min<uint32_t>(c.taken, 5000)), 3);
        ChunkWriter w;
        w.setChunkSize(c.taken);
        QByteArray wire;
        w.write(wire, 4, rtmp::kAudio, 1, 0, body);
        ASSERT_TRUE(r.feed(wire)) << c.sent;
        ASSERT_EQ(sink.got.size(), 2u);
        EXPECT_EQ(sink.got[1].body, body);
    }
}

// A fmt 0 chunk header of a video message on chunk stream csid (2..63) and message stream 1.
QByteArray videoHead(uint32_t csid, uint32_t length) {
    QByteArray head(1, char(csid));
    head += hex("000000");
    rtmp::putU24(head, length);
    head += hex("09"
                "01000000");
    return head;
}

// Many chunk streams, each with a large message under way, fail the connection together once
// they hold more than the bound, though each stays within its own.
TEST(ChunkStream, UnfinishedMessagesOfAllChunkStreamsAreBoundTogether) {
    Collect sink;
    ChunkReader r(sink);
    const uint32_t length = r.limits().maxMediaMessage;
    // Each message's first chunk is all of it but its last byte.
    ASSERT_TRUE(r.feed(setChunkSize(length - 1)));
    const QByteArray body(static_cast<int>(length) - 1, 'v');
    const uint32_t fit = r.limits().maxBufferedBytes / length;
    for (uint32_t i = 0; i <= fit; ++i) {
        const bool ok = r.feed(videoHead(3 + i, length) + body);
        EXPECT_EQ(ok, i < fit) << "chunk stream " << i;
    }
    EXPECT_TRUE(r.failed());
    EXPECT_LE(r.bufferedBytes(), r.limits().maxBufferedBytes);
    EXPECT_TRUE(sink.got.size() == 1u) << "nothing was complete";

    // The same messages finished one after the other: each large buffer goes with its message,
    // so the bound never comes near.
    Collect finished;
    ChunkReader r2(finished);
    ASSERT_TRUE(r2.feed(setChunkSize(length)));
    const uint64_t idle = r2.bufferedBytes(); // the small control message's buffer
    for (uint32_t i = 0; i <= fit; ++i) {
        ASSERT_TRUE(r2.feed(videoHead(3 + i, length) + body + "v")) << "chunk stream " << i;
        EXPECT_EQ(r2.bufferedBytes(), idle);
    }
    EXPECT_EQ(finished.got.size(), size_t(fit) + 2);
}

TEST(ChunkStream, ASinkCanStopTheReader) {
    struct Stop : RtmpMessageSink {
        int n = 0;
        bool onMessage(const RtmpMessageView&) override { return ++n < 1; }
    } sink;
    ChunkReader r(sink);
    EXPECT_FALSE(r.feed(hex("04"
                            "000000"
                            "000001"
                            "08"
                            "01000000") +
                        "a" + hex("c4") + "b"));
    EXPECT_EQ(sink.n, 1);
}

TEST(RtmpHandshake, ClientAndServerCompleteInPieces) {
    RtmpHandshake client(RtmpHandshake::Role::Client, 1234);
    RtmpHandshake server(RtmpHandshake::Role::Server);
    const QByteArray c0c1 = client.start();
    ASSERT_EQ(c0c1.size(), 1 + RtmpHandshake::kPacketSize);
    EXPECT_EQ(c0c1.at(0), 3);
    EXPECT_EQ(rtmp::getU32(c0c1.constData() + 1), 1234u);
    EXPECT_EQ(rtmp::getU32(c0c1.constData() + 5), 0u);

    QByteArray toServer = c0c1.left(700);
    QByteArray s = server.feed(toServer);
    EXPECT_TRUE(s.isEmpty());
    toServer += c0c1.mid(700);
    s = server.feed(toServer);
    ASSERT_EQ(s.size(), 1 + 2 * RtmpHandshake::kPacketSize);
    EXPECT_EQ(s.mid(1 + RtmpHandshake::kPacketSize), c0c1.mid(1)); // S2 echoes C1

    QByteArray toClient = s.left(1000);
    EXPECT_TRUE(client.feed(toClient).isEmpty());
    toClient = s.mid(0) + "tail"; // a client keeps what followed
    RtmpHandshake client2(RtmpHandshake::Role::Client);
    (void)client2.start();
    const QByteArray c2 = client2.feed(toClient);
    EXPECT_EQ(client2.state(), RtmpHandshake::State::Done);
    EXPECT_EQ(c2, s.mid(1, RtmpHandshake::kPacketSize)); // C2 echoes S1
    EXPECT_EQ(toClient, QByteArray("tail"));

    QByteArray c2In = c2 + "next";
    server.feed(c2In);
    EXPECT_EQ(server.state(), RtmpHandshake::State::Done);
    EXPECT_EQ(c2In, QByteArray("next"));
}

TEST(RtmpHandshake, RejectsAnotherVersion) {
    RtmpHandshake client(RtmpHandshake::Role::Client);
    (void)client.start();
    QByteArray in("\x06", 1);
    client.feed(in);
    EXPECT_EQ(client.state(), RtmpHandshake::State::Failed);
    RtmpHandshake server(RtmpHandshake::Role::Server);
    QByteArray http("GET / HTTP/1.1\r\n");
    server.feed(http);
    EXPECT_EQ(server.state(), RtmpHandshake::State::Failed);
}

} // namespace
