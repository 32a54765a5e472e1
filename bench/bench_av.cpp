// Per-frame costs of the media path at the publication's settings (320 x 240, 10 fps): encoding
// a camera picture, decoding a Sorenson frame and converting it at a tile's size, and decoding
// Nellymoser sound. They size the share of one core the three played streams and the own
// publication take on the UI thread.
#include "BenchMain.h"
#include "platform/av/AudioDecoder.h"
#include "platform/av/MediaEncoder.h"
#include "platform/av/SyntheticCamera.h"
#include "platform/av/VideoDecoder.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::vector<EncodedTag> sorensonStream(int frames) {
    VideoEncoder encoder;
    std::vector<EncodedTag> tags;
    for (int n = 1; n <= frames; ++n)
        tags.push_back(
            *encoder.encode(SyntheticCamera::pattern({320, 240}, quint32(n)), quint32(n * 100)));
    return tags;
}

void BM_SorensonEncode(benchmark::State& state) {
    std::vector<QImage> pictures;
    for (quint32 n = 1; n <= 30; ++n)
        pictures.push_back(SyntheticCamera::pattern({320, 240}, n));
    VideoEncoder encoder;
    size_t i = 0;
    for (auto _ : state) {
        auto tag = encoder.encode(pictures[i % pictures.size()], quint32(i * 100));
        benchmark::DoNotOptimize(tag);
        ++i;
    }
    state.SetItemsProcessed(int64_t(i));
}
BENCHMARK(BM_SorensonEncode)->Unit(benchmark::kMicrosecond);

// Decoding every frame and converting each at the tile's size (the worst case: a paint for
// every frame).
void BM_SorensonDecodeAndConvert(benchmark::State& state) {
    const auto tags = sorensonStream(60);
    VideoDecoder decoder;
    const QSize tile(int(state.range(0)), int(state.range(0)) * 3 / 4);
    size_t i = 0;
    for (auto _ : state) {
        const auto& tag = tags[i % tags.size()];
        if (i % tags.size() == 0)
            decoder.reset();
        (void)decoder.decode(tag.payload, tag.timestampMs);
        QImage picture = decoder.renderFrame(tile, true);
        benchmark::DoNotOptimize(picture);
        ++i;
    }
    state.SetItemsProcessed(int64_t(i));
}
BENCHMARK(BM_SorensonDecodeAndConvert)->Arg(320)->Arg(480)->Unit(benchmark::kMicrosecond);

// One second of Nellymoser at 44.1 kHz mono (172 tags) decoded to the sink's stereo format.
void BM_NellymoserDecodeSecond(benchmark::State& state) {
    AudioEncoder encoder(AudioEncoder::Codec::Nellymoser, 44100);
    std::vector<qint16> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] =
            qint16(std::lround(std::sin(2 * std::numbers::pi * 440 * double(i) / 44100) * 12000));
    const auto tags = encoder.encode(tone.data(), int(tone.size()), 0);
    AudioDecoder decoder(44100, 2);
    for (auto _ : state) {
        for (const auto& tag : tags)
            (void)decoder.decode(tag.payload, tag.timestampMs);
        auto samples = decoder.takeSamples();
        benchmark::DoNotOptimize(samples);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tags.size()));
}
BENCHMARK(BM_NellymoserDecodeSecond)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QGuiApplication>(argc, argv);
}
