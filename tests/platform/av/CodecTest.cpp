// Decoders against media written by ffmpeg, and our encoders read back by our decoders.
#include "FlvFile.h"
#include "fixtures/LogCapture.h"

#include "platform/av/AudioDecoder.h"
#include "platform/av/MediaEncoder.h"
#include "platform/av/SyntheticCamera.h"
#include "platform/av/VideoDecoder.h"
#include "platform/av/VideoDecoderPictureSize.h"
#include "platform/rtmp/FlvTag.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace {

// Rising zero crossings per second of the first channel: the pitch of a pure tone.
double toneHz(const std::vector<qint16>& interleaved, int channels, int rate) {
    // Interleaved samples hold one value per channel, so the division turns samples into frames:
    // 192000 stereo samples are 96000 frames.
    const size_t frames = interleaved.size() / size_t(channels);
    // Two frames are needed to see a crossing at all. From two frames up, the skipped part is at
    // most a fifth of them, so the division at the end is never by zero.
    if (frames < 2)
        return 0;
    // Skip the codec's start-up.
    const size_t from = std::min(frames / 5, size_t(rate / 10));
    // Only the step from negative to zero or above counts, which happens once per period. Counting
    // falling crossings too would double the result.
    int crossings = 0;
    for (size_t i = from + 1; i < frames; ++i) {
        if (interleaved[(i - 1) * size_t(channels)] < 0 && interleaved[i * size_t(channels)] >= 0)
            ++crossings;
    }
    // For 96000 frames at 48000 Hz, 4800 are skipped and 91200 remain, so a 440 Hz tone crosses
    // 836 times and 836 * 48000 / 91200 gives 440 again.
    return crossings * double(rate) / double(frames - from);
}

// Root mean square over all channels together. The sum is a double because the square of one loud
// sample is already near 2^30, and an int would overflow after a few of them.
double rms(const std::vector<qint16>& samples) {
    double sum = 0;
    for (qint16 s : samples)
        sum += double(s) * s;
    // No samples count as silence, so a decoder that produced nothing fails the loudness checks
    // instead of dividing by zero.
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// The phase starts at zero on each call. A 20 ms block of 440 Hz holds 8.8 periods, so a block
// sent repeatedly jumps at each seam and shows 9 rising crossings instead of 8.8. That reads as
// about 450 Hz, which the tolerances of the tests that repeat blocks have to allow.
std::vector<qint16> sine(int rate, int count, double hz, double amplitude = 12000) {
    std::vector<qint16> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] =
            qint16(std::lround(std::sin(2 * std::numbers::pi * hz * i / rate) * amplitude));
    return out;
}

// One row of the audio table: the options that make ffmpeg write the format, and the sound format
// the decoder must report for it. The name ends up in the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct ForeignAudio {
    const char* name;
    QStringList codecArgs;
    int soundFormat;
};

class ForeignAudioTest : public ::testing::TestWithParam<ForeignAudio> {};

} // namespace

// Each format is decoded by a fresh decoder that is asked for 48000 Hz stereo, whatever rate the
// file has and although the source is mono. Conversion of rate and channels is therefore tested
// along with the codec.
TEST_P(ForeignAudioTest, DecodesToTheRightPitchAndLength) {
    const ForeignAudio& c = GetParam();
    const auto tags =
        flvfile::encode(QStringList{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
                                    "-t", "2", "-ac", "1"} +
                        c.codecArgs);
    // Encoding returns nothing when ffmpeg is missing or lacks the codec, so the test then fails
    // rather than being skipped.
    ASSERT_TRUE(tags) << "ffmpeg could not write " << c.name;
    AudioDecoder decoder(48000, 2);
    std::vector<qint16> all;
    int audioTags = 0;
    // The file can also hold tags that aren't audio, such as the data tag, and these are passed
    // over.
    for (const auto& t : *tags) {
        if (t.type != 8)
            continue;
        ++audioTags;
        // Only Error and Unsupported end the test. A tag may yield no samples yet, as an AAC
        // sequence header does, so NoSamples is accepted here and the total length is checked
        // after the loop.
        const auto r = decoder.decode(t.body, t.timestampMs);
        ASSERT_NE(r, AudioDecoder::Result::Error) << c.name << " at " << t.timestampMs;
        ASSERT_NE(r, AudioDecoder::Result::Unsupported) << c.name;
        const auto s = decoder.takeSamples();
        all.insert(all.end(), s.begin(), s.end());
    }
    ASSERT_GT(audioTags, 0);
    EXPECT_EQ(decoder.soundFormat(), c.soundFormat) << c.name;
    // Two seconds at the output rate, give or take codec delay and frame rounding.
    const double seconds = double(all.size()) / 2 / 48000;
    // The limits leave room for codec delay: 0.15 s of length and 20 Hz of pitch. The loudness
    // check catches output of the right length that is nearly silent.
    EXPECT_NEAR(seconds, 2.0, 0.15) << c.name;
    EXPECT_NEAR(toneHz(all, 2, 48000), 440, 20) << c.name;
    EXPECT_GT(rms(all), 1000) << c.name;
}

// The codec options follow the common ones, so each row's -ar sets the rate of the file, not of
// the generated tone. Nellymoser at 16000 and 8000 Hz has sound formats of its own in FLV, hence
// three expected values for one codec.
INSTANTIATE_TEST_SUITE_P(
    Formats, ForeignAudioTest,
    ::testing::Values(
        ForeignAudio{"nelly44", {"-c:a", "nellymoser", "-ar", "44100"}, flv::kSoundNellymoser},
        ForeignAudio{"nelly22", {"-c:a", "nellymoser", "-ar", "22050"}, flv::kSoundNellymoser},
        ForeignAudio{
            "nelly16", {"-c:a", "nellymoser", "-ar", "16000"}, flv::kSoundNellymoser16kMono},
        ForeignAudio{"nelly8", {"-c:a", "nellymoser", "-ar", "8000"}, flv::kSoundNellymoser8kMono},
        ForeignAudio{"speex", {"-c:a", "libspeex", "-ar", "16000"}, flv::kSoundSpeex},
        ForeignAudio{"aac", {"-c:a", "aac", "-ar", "44100"}, flv::kSoundAac},
        ForeignAudio{"mp3", {"-c:a", "libmp3lame", "-ar", "44100"}, flv::kSoundMp3},
        ForeignAudio{"adpcm", {"-c:a", "adpcm_swf", "-ar", "22050"}, flv::kSoundAdpcm},
        ForeignAudio{"pcm16", {"-c:a", "pcm_s16le", "-ar", "11025"}, flv::kSoundPcmLittleEndian},
        ForeignAudio{"pcm8", {"-c:a", "pcm_u8", "-ar", "22050"}, flv::kSoundPcmPlatform}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// The video counterpart of the audio row, with the same rule for the name. The codec id is the one
// in the low four bits of a video tag's first byte.
struct ForeignVideo {
    const char* name;
    QStringList codecArgs;
    int codecId;
};
class ForeignVideoTest : public ::testing::TestWithParam<ForeignVideo> {};
} // namespace

// Every tag that carries a picture must give a frame at once. The H.264 row turns B-frames off
// with -bf 0 so that no picture has to wait for a later one.
TEST_P(ForeignVideoTest, DecodesEveryFrameAtThePublishedSize) {
    const ForeignVideo& c = GetParam();
    const auto tags = flvfile::encode(
        QStringList{"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "2", "-an"} +
        c.codecArgs);
    ASSERT_TRUE(tags) << "ffmpeg could not write " << c.name;
    VideoDecoder decoder;
    int videoTags = 0;
    int frames = 0;
    for (const auto& t : *tags) {
        if (t.type != 9)
            continue;
        const auto r = decoder.decode(t.body, t.timestampMs);
        ASSERT_NE(r, VideoDecoder::Result::Error) << c.name << " at " << t.timestampMs;
        if (r == VideoDecoder::Result::Frame)
            ++frames;
        // AVC sequence headers and end-of-sequence tags carry no picture and are left out of the
        // count. A tag that can't be parsed is counted, so it shows up as a mismatch with the
        // number of frames.
        const auto h = flv::parseVideoTag(t.body);
        if (!(h && (h->avcPacketType == flv::kAvcSequenceHeader ||
                    h->avcPacketType == flv::kAvcEndOfSequence)))
            ++videoTags;
    }
    EXPECT_EQ(decoder.codecId(), c.codecId);
    // Two seconds at 10 frames per second. The fixed number keeps the next check from passing on
    // an empty or short file.
    EXPECT_EQ(videoTags, 20);
    EXPECT_EQ(frames, videoTags) << c.name;
    EXPECT_EQ(decoder.frameSize(), QSize(320, 240));
    // testsrc's colour bars: the top left is not the colour of the top right.
    const QImage picture = decoder.renderFrame(QSize(160, 120), true);
    // Must hold before the pixel reads below, which need a real picture.
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.size(), QSize(160, 120));
    EXPECT_NE(picture.pixel(5, 5), picture.pixel(155, 5));
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, ForeignVideoTest,
    ::testing::Values(ForeignVideo{"sorenson", {"-c:v", "flv", "-g", "30"}, flv::kVideoSorenson},
                      ForeignVideo{
                          "h264", {"-c:v", "libx264", "-bf", "0", "-g", "30"}, flv::kVideoAvc},
                      ForeignVideo{"screen", {"-c:v", "flashsv"}, flv::kVideoScreen},
                      ForeignVideo{"screen2", {"-c:v", "flashsv2"}, flv::kVideoScreen2}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// Half a second at 10 frames per second, so five pictures, plus the header tags H.264 adds. A
// failed encode gives an empty list, which callers must check for before they index into it or
// draw conclusions from it.
std::vector<flvfile::Tag> videoOf(const QString& size, const QStringList& codecArgs) {
    const auto tags = flvfile::encode(
        QStringList{"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=10", "-t", "0.5", "-an"} +
        codecArgs);
    std::vector<flvfile::Tag> video;
    for (const auto& t : tags.value_or(std::vector<flvfile::Tag>{}))
        if (t.type == 9)
            video.push_back(t);
    return video;
}
} // namespace

// Pictures above 1920 x 1088 are refused from their headers, in either direction, and a stream
// that changes to such a size and back loses its picture and gets it again.
TEST(VideoCodec, PicturesAboveTheCapAreRefusedAtTheirHeaders) {
    const struct {
        const char* name;
        QStringList args;
    } codecs[] = {
        {"sorenson", {"-c:v", "flv", "-g", "30"}},
        {"h264", {"-c:v", "libx264", "-preset", "ultrafast", "-g", "30", "-pix_fmt", "yuv420p"}},
    };
    // The cap holds for each side, not for the area: 1080x1920 has as many pixels as the allowed
    // 1920x1080 but is taller than 1088, and 1936x64 is small but 16 pixels too wide.
    const struct {
        const char* size;
        bool shown;
    } sizes[] = {{"1920x1080", true},
                 {"1920x1088", true},
                 {"2560x1440", false},
                 {"1080x1920", false},
                 {"1936x64", false}};
    for (const auto& c : codecs) {
        for (const auto& sz : sizes) {
            SCOPED_TRACE(std::string(c.name) + " " + sz.size);
            const auto tags = videoOf(sz.size, c.args);
            ASSERT_FALSE(tags.empty()) << "ffmpeg could not write it";
            VideoDecoder decoder;
            int frames = 0, refused = 0;
            for (const auto& t : tags) {
                const auto r = decoder.decode(t.body, t.timestampMs);
                // The comparisons add 0 or 1. TooLarge is a result of its own, so a refused
                // picture must not come back as an Error.
                frames += r == VideoDecoder::Result::Frame;
                refused += r == VideoDecoder::Result::TooLarge;
                ASSERT_NE(r, VideoDecoder::Result::Error);
            }
            EXPECT_EQ(frames > 0, sz.shown);
            EXPECT_EQ(refused > 0, !sz.shown);
            // The refused size is set only while the stream is refused, so it must be absent for
            // the sizes that are shown.
            EXPECT_EQ(decoder.refusedSize().has_value(), !sz.shown);
        }

        SCOPED_TRACE(std::string(c.name) + " size changes");
        LogCapture log;
        const auto small = videoOf("320x240", c.args);
        const auto large = videoOf("2560x1440", c.args);
        ASSERT_FALSE(small.empty());
        ASSERT_FALSE(large.empty());
        VideoDecoder decoder;
        // Counts the signals of this one decoder, which lives through all three parts of the
        // stream: small, large, small again.
        int announced = 0;
        QObject::connect(&decoder, &VideoFrameSource::frameAvailable, [&] { ++announced; });
        for (const auto& t : small)
            (void)decoder.decode(t.body, t.timestampMs);
        ASSERT_EQ(decoder.frameSize(), QSize(320, 240));
        // Baselines taken after the small stream, so that the checks below see only what the large
        // one changes.
        const int before = announced;
        const quint64 decoded = decoder.framesDecoded();
        // The offsets of 1000 and 2000 ms keep timestamps rising across the three half-second
        // clips, as in one continuous stream.
        for (const auto& t : large)
            (void)decoder.decode(t.body, t.timestampMs + 1000);
        EXPECT_EQ(decoder.refusedSize(), QSize(2560, 1440));
        EXPECT_EQ(decoder.framesDecoded(), decoded);
        EXPECT_TRUE(decoder.frameSize().isEmpty()) << "the old picture is not shown on";
        EXPECT_TRUE(decoder.renderFrame(QSize(160, 120), false).isNull());
        // Several large tags are refused, but the loss is signalled once and, as the next check
        // shows, logged once. Repeating either for each refused tag would fail here.
        EXPECT_EQ(announced, before + 1) << "the surface hears the picture go";
        EXPECT_EQ(log.lines().filter("2560 x 1440").size(), 1) << log.all().toStdString();
        // The small clip starts with its own headers and key frame, so the decoder can recover
        // without being reset.
        for (const auto& t : small)
            (void)decoder.decode(t.body, t.timestampMs + 2000);
        EXPECT_FALSE(decoder.refusedSize());
        EXPECT_EQ(decoder.frameSize(), QSize(320, 240));
        EXPECT_GT(decoder.framesDecoded(), decoded);
    }
}

// H.264 may carry its parameter sets in-band with the pictures: a larger one announced there
// is refused as one in the sequence header is.
TEST(VideoCodec, ALargePictureAnnouncedInBandIsRefused) {
    const QStringList args{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    const auto small = videoOf("320x240", args);
    const auto large = videoOf("2560x1440", args);
    // The first tag is the sequence header and the second the first picture. Both are used by
    // index further down.
    ASSERT_GE(small.size(), 2u);
    ASSERT_FALSE(large.empty());
    // The sequence parameter set out of the large stream's configuration record.
    const QByteArray config = large[0].body.mid(5);
    ASSERT_GE(config.size(), 8);
    // In the configuration record, six bytes come before the first parameter set's length, which
    // is 16 bits with the high byte first. The set itself starts at byte 8.
    const int spsLength = (uchar(config[6]) << 8) | uchar(config[7]);
    const QByteArray sps = config.mid(8, spsLength);
    // Proves that the right bytes were cut out. Otherwise a wrong offset could make the refusal
    // below pass or fail for another reason.
    ASSERT_EQ(picturesize::ofAvcSps(sps), QSize(2560, 1440));

    VideoDecoder decoder;
    for (const auto& t : small)
        (void)decoder.decode(t.body, t.timestampMs);
    ASSERT_EQ(decoder.frameSize(), QSize(320, 240));
    // NAL units in FLV are preceded by their length, here four bytes with the highest first. Only
    // the last byte is filled in, which is enough for a parameter set shorter than 256 bytes.
    QByteArray units(4, 0);
    units[3] = char(sps.size());
    units += sps;
    const QByteArray tag = flv::buildVideoTag(1, flv::kVideoAvc, units, flv::kAvcNalu, 0);
    EXPECT_EQ(decoder.decode(tag, 5000), VideoDecoder::Result::TooLarge);
    EXPECT_EQ(decoder.refusedSize(), QSize(2560, 1440));
    EXPECT_TRUE(decoder.frameSize().isEmpty());
    // Until the next sequence header, the stream's pictures stay refused.
    EXPECT_EQ(decoder.decode(small[1].body, 5100), VideoDecoder::Result::TooLarge);
    // The sequence header gives no frame itself, but it brings back the small size and so lifts
    // the refusal.
    EXPECT_EQ(decoder.decode(small[0].body, 5200), VideoDecoder::Result::NoFrame);
    EXPECT_FALSE(decoder.refusedSize());
}

// Each source picture has its number drawn in as a block code. Reading it back after encoding,
// scaling and decoding proves that frame n comes out for tag n, not just that some picture does.
TEST(VideoCodec, PublishedSorensonReadsBackWithItsFrameNumbers) {
    VideoEncoder encoder; // the publication's settings: 320 x 240, 10 fps, 32000 B/s, key every 30
    VideoDecoder decoder;
    qint64 bytes = 0;
    for (quint32 n = 1; n <= 100; ++n) {
        // The camera picture is 640 x 480 and the encoder scales it to the 320 x 240 of its
        // settings. Timestamps advance 100 ms a frame, which matches 10 frames per second.
        const auto tag = encoder.encode(SyntheticCamera::pattern(QSize(640, 480), n), n * 100);
        ASSERT_TRUE(tag);
        const auto h = flv::parseVideoTag(tag->payload);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->codecId, flv::kVideoSorenson);
        // A key frame first and then every 30 frames, inter frames between.
        const bool key = (n - 1) % 30 == 0;
        EXPECT_EQ(tag->keyFrame, key) << n;
        // The high four bits are the frame type, 1 for key and 2 for inter, and the low four are
        // codec 2, Sorenson.
        EXPECT_EQ(quint8(tag->payload[0]), key ? 0x12 : 0x22) << n;
        bytes += tag->payload.size();

        ASSERT_EQ(decoder.decode(tag->payload, tag->timestampMs), VideoDecoder::Result::Frame);
        EXPECT_EQ(decoder.frameSize(), QSize(320, 240));
        EXPECT_EQ(blockcode::read(decoder.renderFrame(QSize(320, 240), true)), n);
    }
    // 10 s of video held near 32000 bytes per second.
    EXPECT_GT(bytes / 10, 16000);
    EXPECT_LT(bytes / 10, 48000);
}

TEST(VideoCodec, KeyFrameOnRequestAndAfterNewSettings) {
    VideoEncoder encoder;
    const QImage picture = SyntheticCamera::pattern(QSize(320, 240), 1);
    ASSERT_TRUE(encoder.encode(picture, 0)->keyFrame);
    EXPECT_FALSE(encoder.encode(picture, 100)->keyFrame);
    // A request is good for one frame: the next is a key frame and the one after it an inter frame
    // again.
    encoder.requestKeyFrame();
    EXPECT_TRUE(encoder.encode(picture, 200)->keyFrame);
    EXPECT_FALSE(encoder.encode(picture, 300)->keyFrame);

    VideoEncoderSettings small;
    small.width = 160;
    small.height = 120;
    encoder.setSettings(small);
    const auto tag = encoder.encode(picture, 400);
    ASSERT_TRUE(tag);
    // An inter frame builds on the previous picture, which has the wrong size after the change.
    // The new decoder below has seen nothing else, so it could not start on anything but a key
    // frame.
    EXPECT_TRUE(tag->keyFrame);
    VideoDecoder decoder;
    ASSERT_EQ(decoder.decode(tag->payload, 400), VideoDecoder::Result::Frame);
    EXPECT_EQ(decoder.frameSize(), QSize(160, 120));
    // A null picture gives no tag rather than an empty one.
    EXPECT_FALSE(encoder.encode(QImage(), 500));
}

// Decoding only keeps the newest picture, and conversion to RGB waits until a size is asked for.
// Frames replaced before anyone renders them cost no conversion.
TEST(VideoCodec, OnlyTheNewestFrameIsConvertedOncePerSize) {
    VideoEncoder encoder;
    VideoDecoder decoder;
    int available = 0;
    QObject::connect(&decoder, &VideoFrameSource::frameAvailable, [&] { ++available; });
    // Nothing is rendered between the three decodes, so frames 1 and 2 are replaced unseen. They
    // make up the two skipped frames, though each was announced.
    for (quint32 n = 1; n <= 3; ++n)
        (void)decoder.decode(encoder.encode(SyntheticCamera::pattern({320, 240}, n), n)->payload,
                             n);
    EXPECT_EQ(available, 3);
    EXPECT_EQ(decoder.framesSkipped(), 2u);
    EXPECT_EQ(decoder.frameTimestamp(), 3u);
    const QImage a = decoder.renderFrame({200, 150}, true);
    const QImage b = decoder.renderFrame({200, 150}, true);
    EXPECT_EQ(blockcode::read(a), 3u);
    // Equal pixel addresses mean that the second call returned the kept picture and not a new
    // conversion with the same content.
    EXPECT_EQ(a.constBits(), b.constBits());
    EXPECT_EQ(decoder.framesConverted(), 1u);
    (void)decoder.renderFrame({100, 75}, true);
    EXPECT_EQ(decoder.framesConverted(), 2u);

    decoder.reset();
    EXPECT_TRUE(decoder.renderFrame({200, 150}, true).isNull());
    EXPECT_TRUE(decoder.frameSize().isEmpty());
}

TEST(AudioCodec, PublishedNellymoserReadsBackAndKeepsFlowingThroughSilence) {
    AudioEncoder encoder(AudioEncoder::Codec::Nellymoser, 44100);
    ASSERT_TRUE(encoder.isOpen());
    EXPECT_EQ(encoder.headerByte(), 0x6E);
    EXPECT_EQ(encoder.codecRate(), 44100);
    AudioDecoder decoder(44100, 1);
    // 882 samples are 20 ms at 44100 Hz.
    const auto tone = sine(44100, 882, 440);
    const std::vector<qint16> quiet(882, 0);
    std::vector<qint16> decoded;
    int tags = 0;
    quint32 lastTs = 0;
    // Two seconds in 20 ms blocks, the second one silent.
    for (int block = 0; block < 100; ++block) {
        const auto& in = block < 50 ? tone : quiet;
        // Blocks and packets don't line up: 882 samples fill three packets of 256 and leave 114
        // over, which must be carried into the next call. A call thus returns a varying number of
        // tags, and 88200 samples give 344 whole packets.
        for (const auto& tag : encoder.encode(in.data(), int(in.size()), quint32(block * 20))) {
            ++tags;
            EXPECT_EQ(quint8(tag.payload[0]), 0x6E);
            EXPECT_GE(tag.timestampMs, lastTs);
            lastTs = tag.timestampMs;
            ASSERT_NE(decoder.decode(tag.payload, tag.timestampMs), AudioDecoder::Result::Error);
            const auto s = decoder.takeSamples();
            decoded.insert(decoded.end(), s.begin(), s.end());
        }
    }
    // 256 samples a tag: 172 tags in two seconds, silence included.
    EXPECT_NEAR(tags, 88200 / 256, 2);
    // The last packet starts one packet length before the end: 256 * 1000 / 44100 is 5 in whole
    // milliseconds, so about 1995.
    EXPECT_NEAR(lastTs, 2000 - 256 * 1000 / 44100, 15);
    // Each half holds 44100 samples. Taking the first 40000 and the last 30000 keeps both parts
    // clear of the change from tone to silence, which codec delay shifts a little.
    const std::vector<qint16> first(decoded.begin(), decoded.begin() + 40000);
    EXPECT_NEAR(toneHz(first, 1, 44100), 440, 15);
    EXPECT_GT(rms(first), 4000);
    const std::vector<qint16> last(decoded.end() - 30000, decoded.end());
    EXPECT_LT(rms(last), 50);
}

TEST(AudioCodec, EncoderRatesAndHeaders) {
    // One input rate with the rate and header byte the encoder must choose for it. In 0x6A, format
    // 6 is followed by rate index 2, 16-bit and mono. For 0x42 and 0x52 the format itself fixes
    // the rate, and the rate bits are zero.
    struct Case {
        AudioEncoder::Codec codec;
        int inputRate;
        int codecRate;
        quint8 header;
    };
    const Case cases[] = {
        {AudioEncoder::Codec::Nellymoser, 44100, 44100, 0x6E},
        {AudioEncoder::Codec::Nellymoser, 22050, 22050, 0x6A},
        {AudioEncoder::Codec::Nellymoser, 11025, 11025, 0x66},
        {AudioEncoder::Codec::Nellymoser, 16000, 16000, 0x42},
        {AudioEncoder::Codec::Nellymoser, 8000, 8000, 0x52},
        // A rate the codec doesn't take is resampled.
        {AudioEncoder::Codec::Nellymoser, 5512, 44100, 0x6E},
        {AudioEncoder::Codec::Speex, 44100, 16000, 0xB6},
    };
    for (const Case& c : cases) {
        AudioEncoder encoder(c.codec, c.inputRate);
        ASSERT_TRUE(encoder.isOpen()) << c.inputRate;
        EXPECT_EQ(encoder.codecRate(), c.codecRate) << c.inputRate;
        EXPECT_EQ(encoder.headerByte(), c.header) << c.inputRate;
        AudioDecoder decoder(44100, 1);
        std::vector<qint16> decoded;
        // A fiftieth of the input rate is 20 ms, so 50 blocks make one second at any rate. The
        // decoder's output is fixed at 44100 Hz, which lets one length check serve every row.
        const auto tone = sine(c.inputRate, c.inputRate / 50, 440);
        for (int block = 0; block < 50; ++block) {
            for (const auto& tag :
                 encoder.encode(tone.data(), int(tone.size()), quint32(block * 20))) {
                ASSERT_NE(decoder.decode(tag.payload, tag.timestampMs),
                          AudioDecoder::Result::Error);
                const auto s = decoder.takeSamples();
                decoded.insert(decoded.end(), s.begin(), s.end());
            }
        }
        EXPECT_NEAR(double(decoded.size()) / 44100, 1.0, 0.1) << c.inputRate;
        EXPECT_NEAR(toneHz(decoded, 1, 44100), 440, 20) << c.inputRate;
    }
}

TEST(AudioCodec, SpeexQualityChangesTheBitRate) {
    // Each call uses a new encoder and the same second of tone, so the quality is the only
    // difference between the two byte counts.
    auto bytesAt = [](int quality) {
        AudioEncoder encoder(AudioEncoder::Codec::Speex, 16000);
        encoder.setSpeexQuality(quality);
        const auto tone = sine(16000, 320, 440);
        qint64 bytes = 0;
        for (int block = 0; block < 50; ++block) {
            for (const auto& tag : encoder.encode(tone.data(), 320, quint32(block * 20)))
                bytes += tag.payload.size();
        }
        return bytes;
    };
    EXPECT_LT(bytesAt(2), bytesAt(10));
}

// One decoder of each kind is used throughout, so whatever state a bad tag leaves behind is
// carried into the next.
TEST(Codec, UntrustedBytesNeverCrashAndBadTagsAreErrors) {
    VideoDecoder video;
    AudioDecoder audio;
    EXPECT_EQ(video.decode({}, 0), VideoDecoder::Result::Error);
    EXPECT_EQ(video.decode(QByteArray("\x11xyz", 4), 0), VideoDecoder::Result::Unsupported); // JPEG
    // An AVC tag needs five header bytes and this has two. The explicit lengths matter because
    // several of these literals contain zero bytes, which would otherwise end them.
    EXPECT_EQ(video.decode(QByteArray("\x17\x00", 2), 0), VideoDecoder::Result::Error); // short AVC
    // NAL units before any sequence header wait for one.
    EXPECT_EQ(video.decode(QByteArray("\x17\x01\x00\x00\x00\x00\x00\x00\x01\x65", 10), 0),
              VideoDecoder::Result::NoFrame);
    EXPECT_EQ(video.decode(QByteArray("\x52", 1), 0), VideoDecoder::Result::NoFrame); // command
    EXPECT_EQ(audio.decode({}, 0), AudioDecoder::Result::Error);
    // Format 7 is a valid header whose codec is not decoded, hence Unsupported and not Error.
    EXPECT_EQ(audio.decode(QByteArray("\x72\x00", 2), 0), AudioDecoder::Result::Unsupported);
    // An AAC frame before its sequence header gives no samples but is not an error, like the NAL
    // units above.
    EXPECT_EQ(audio.decode(QByteArray("\xAF\x01\x21", 3), 0), AudioDecoder::Result::NoSamples);

    auto* rng = QRandomGenerator::global();
    const char videoHeads[] = {'\x12', '\x22', '\x13', '\x14', '\x15', '\x16', '\x17'};
    const char audioHeads[] = {'\x6E', '\x42', '\x52', '\xB6', '\x2E', '\x1E', '\x3E', '\xAF'};
    for (int i = 0; i < 400; ++i) {
        // Lengths run from 1 to 599, so there is always a first byte to overwrite.
        QByteArray body(int(rng->bounded(1, 600)), '\0');
        for (auto& b : body)
            b = char(rng->bounded(256));
        // Random first bytes would mostly be turned away at the header. Fixed ones choose a codec,
        // and moving to another on each pass also tests switching. With 7 video and 8 audio heads,
        // 400 passes use each many times. Results are ignored, since only surviving the input
        // counts.
        body[0] = videoHeads[i % 7];
        (void)video.decode(body, quint32(i));
        (void)video.renderFrame({64, 48}, i % 2 == 0);
        body[0] = audioHeads[i % 8];
        (void)audio.decode(body, quint32(i));
        (void)audio.takeSamples();
    }
}
