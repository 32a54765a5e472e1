/*
 * Checks the FLV tag header code in both directions, without any codec. Two tables feed
 * hand-written bytes to the video and audio parsers and compare each field, with rows for input
 * that must be refused. The last test builds tags, then compares their bytes or parses them back,
 * so builder and parser have to agree on the layout. Wherever a header is parsed, its size marks
 * where the payload begins.
 */
#include "platform/rtmp/FlvTag.h"

#include <gtest/gtest.h>

namespace {
// Takes ints so that values such as 0xFF can be listed without a cast, as braces would refuse to
// narrow them to char.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}
} // namespace

TEST(FlvTag, VideoHeaders) {
    // A packet type of -1 means that the tag has none. When ok is false the numbers are only
    // filler and are not compared.
    struct Case {
        QByteArray body;
        bool ok;
        int frameType, codecId, avcPacketType, compositionTime, headerSize;
    };
    // The first byte splits into frame type and codec: 0x27 is type 2, codec 7. AVC adds a packet
    // type and three bytes of composition time, for a header of 5 instead of 1. There 0x000050 is
    // 80, and 0xFFFFD8 is 16777176, which less 2^24 is -40.
    const Case cases[] = {
        {bytes({0x12, 0x00}), true, 1, 2, -1, 0, 1},
        {bytes({0x22}), true, 2, 2, -1, 0, 1},
        {bytes({0x34, 0x00, 0x00}), true, 3, 4, -1, 0, 1},
        {bytes({0x17, 0x00, 0x00, 0x00, 0x00, 0x01}), true, 1, 7, 0, 0, 5},
        {bytes({0x27, 0x01, 0x00, 0x00, 0x50}), true, 2, 7, 1, 80, 5},
        // Composition time is a signed 24-bit number.
        {bytes({0x27, 0x01, 0xFF, 0xFF, 0xD8}), true, 2, 7, 1, -40, 5},
        {bytes({0x17, 0x02, 0x00, 0x00, 0x00}), true, 1, 7, 2, 0, 5},
        // A command frame of AVC carries no packet type.
        {bytes({0x57, 0x00}), true, 5, 7, -1, 0, 1},
        {{}, false, 0, 0, 0, 0, 0},
        {bytes({0x02}), false, 0, 0, 0, 0, 0},                         // frame type 0
        {bytes({0x62}), false, 0, 0, 0, 0, 0},                         // frame type 6
        {bytes({0x10}), false, 0, 0, 0, 0, 0},                         // codec 0
        {bytes({0x18}), false, 0, 0, 0, 0, 0},                         // codec 8
        {bytes({0x17, 0x01, 0x00, 0x00}), false, 0, 0, 0, 0, 0},       // truncated
        {bytes({0x17, 0x03, 0x00, 0x00, 0x00}), false, 0, 0, 0, 0, 0}, // packet type 3
    };
    for (const Case& c : cases) {
        const auto h = flv::parseVideoTag(c.body);
        ASSERT_EQ(h.has_value(), c.ok) << c.body.toHex().constData();
        // The row was refused as expected, so there is no header to look into.
        if (!h)
            continue;
        EXPECT_EQ(h->frameType, c.frameType) << c.body.toHex().constData();
        EXPECT_EQ(h->codecId, c.codecId);
        EXPECT_EQ(h->avcPacketType, c.avcPacketType);
        EXPECT_EQ(h->compositionTime, c.compositionTime);
        EXPECT_EQ(h->headerSize, c.headerSize);
    }
}

TEST(FlvTag, AudioHeaders) {
    // As in the video table, -1 stands for no packet type, here the AAC one.
    struct Case {
        QByteArray body;
        bool ok;
        int format, rateHz, channels, aacPacketType, headerSize;
    };
    // The first byte holds the format in four bits, the rate index in two, then one bit each for
    // sample size and stereo: 0x2F is format 2, index 3, 16-bit, stereo. Some formats override the
    // index. 0xB6 has index 1, normally 11025, but format 11 is 16000, and 0xE2 has index 0 but
    // format 14 is 8000.
    const Case cases[] = {
        {bytes({0x6E}), true, 6, 44100, 1, -1, 1},
        {bytes({0x6A}), true, 6, 22050, 1, -1, 1},
        {bytes({0x42}), true, 4, 16000, 1, -1, 1},
        {bytes({0x52}), true, 5, 8000, 1, -1, 1},
        {bytes({0xB6}), true, 11, 16000, 1, -1, 1},
        {bytes({0x2F}), true, 2, 44100, 2, -1, 1},
        {bytes({0xE2}), true, 14, 8000, 1, -1, 1},
        {bytes({0x32}), true, 3, 5512, 1, -1, 1},
        {bytes({0xAF, 0x00, 0x12}), true, 10, 44100, 2, 0, 2},
        {bytes({0xAF, 0x01}), true, 10, 44100, 2, 1, 2},
        {{}, false, 0, 0, 0, 0, 0},
        {bytes({0x9E}), false, 0, 0, 0, 0, 0}, // reserved formats
        {bytes({0xC2}), false, 0, 0, 0, 0, 0},
        {bytes({0xD2}), false, 0, 0, 0, 0, 0},
        {bytes({0xAF}), false, 0, 0, 0, 0, 0},       // AAC without a packet type
        {bytes({0xAF, 0x02}), false, 0, 0, 0, 0, 0}, // AAC packet type 2
    };
    for (const Case& c : cases) {
        const auto h = flv::parseAudioTag(c.body);
        ASSERT_EQ(h.has_value(), c.ok) << c.body.toHex().constData();
        if (!h)
            continue;
        EXPECT_EQ(h->soundFormat, c.format) << c.body.toHex().constData();
        EXPECT_EQ(h->sampleRateHz(), c.rateHz) << c.body.toHex().constData();
        EXPECT_EQ(h->channels(), c.channels);
        EXPECT_EQ(h->aacPacketType, c.aacPacketType);
        EXPECT_EQ(h->headerSize, c.headerSize);
    }
}

TEST(FlvTag, BuiltTagsParseBack) {
    const QByteArray data("payload");
    const QByteArray sorenson = flv::buildVideoTag(flv::kFrameKey, flv::kVideoSorenson, data);
    EXPECT_EQ(sorenson, QByteArray("\x12") + data);

    // A negative composition time has to survive being cut to 24 bits and sign-extended again.
    const QByteArray avc =
        flv::buildVideoTag(flv::kFrameInter, flv::kVideoAvc, data, flv::kAvcNalu, -1234);
    const auto h = flv::parseVideoTag(avc);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->frameType, flv::kFrameInter);
    EXPECT_EQ(h->avcPacketType, flv::kAvcNalu);
    EXPECT_EQ(h->compositionTime, -1234);
    EXPECT_EQ(avc.mid(h->headerSize), data);

    // Format 6, rate index 3, 16-bit, mono: 96 + 12 + 2 + 0 = 110, which is 0x6E.
    EXPECT_EQ(flv::audioHeaderByte(flv::kSoundNellymoser, 3, 1, 0), 0x6E);
    const QByteArray nelly = flv::buildAudioTag(0x6E, data);
    EXPECT_EQ(nelly, QByteArray("\x6E") + data);
    // With a packet type given, a second header byte is written, so the payload starts at byte 2.
    const QByteArray aac = flv::buildAudioTag(0xAF, data, flv::kAacSequenceHeader);
    const auto a = flv::parseAudioTag(aac);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->aacPacketType, flv::kAacSequenceHeader);
    EXPECT_EQ(aac.mid(a->headerSize), data);
}
