// Costs of the picture loader's two local paths: a picture already held in memory, and a
// 20 KB JPEG read from the disk cache and decoded, trusted without a size compare.
#include "BenchMain.h"
#include "utils/FileHelper.h"
#include "utils/ImageLoadHelper.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <random>

namespace {

// The cache file name is derived from this address, so the file written by CacheRoot is found only
// by loads that pass the same one.
const QString kAddress = QStringLiteral("http://127.0.0.1:18080/orvane/pic/roomid/1234/120/80.jpg");

// A noisy photo-like picture whose JPEG comes out near 20 KB.
QByteArray jpegOfAbout20k() {
    // The fixed seed gives the same noise, and so the same picture, on every run, which keeps
    // results comparable.
    std::mt19937 rng(7);
    QByteArray best;
    // Tries 4:3 pictures of growing size, 64 x 48, then 72 x 54 and so on, and stops at the first
    // JPEG of at least 20480 bytes. If none gets there, the 400 x 300 one is returned.
    for (int side = 64; side <= 400; side += 8) {
        QImage image(side, side * 3 / 4, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y,
                               qRgb((x * 3 + rng() % 40) & 255, (y * 2 + rng() % 40) & 255,
                                    ((x + y) + rng() % 40) & 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 80);
        best = bytes;
        if (bytes.size() >= 20 * 1024)
            break;
    }
    return best;
}

struct CacheRoot {
    QTemporaryDir dir;
    QByteArray jpeg = jpegOfAbout20k();
    // The members are initialised before this body runs, so the folder and the JPEG exist when the
    // file is written.
    CacheRoot() {
        FileHelper::setUserDirectory(dir.path());
        (void)FileHelper(ImageLoadHelper::cacheFileName(kAddress), ImageLoadHelper::NATIVE_PATH)
            .write(jpeg);
    }
    // This body runs before dir is destroyed, so the user directory stops pointing at the folder
    // before it is removed.
    ~CacheRoot() { FileHelper::setUserDirectory({}); }
};

void BM_PictureMemoryHit(benchmark::State& state) {
    CacheRoot root;
    ImageLoadHelper loader;
    const QImage* held = nullptr;
    // An untimed load fetches the picture from disk and notes its address for the loop to compare.
    loader.loadBytes(
        kAddress, nullptr, [&](const ImageLoadHelper::Answer& a) { held = a.picture.get(); }, false,
        false, false);
    if (!held) {
        state.SkipWithError("the cached picture did not load");
        return;
    }
    for (auto _ : state) {
        const QImage* got = nullptr;
        loader.loadBytes(kAddress, nullptr,
                         [&](const ImageLoadHelper::Answer& a) { got = a.picture.get(); });
        benchmark::DoNotOptimize(got);
        // The same address means the loader handed out the picture it already had; a fresh decode
        // would end the benchmark with an error.
        if (got != held) {
            state.SkipWithError("not answered from memory");
            return;
        }
    }
}
BENCHMARK(BM_PictureMemoryHit);

void BM_PictureDiskHit(benchmark::State& state) {
    CacheRoot root;
    state.counters["jpeg_bytes"] = static_cast<double>(root.jpeg.size());
    for (auto _ : state) {
        // Built inside the loop, so its construction and destruction are timed too.
        ImageLoadHelper loader;
        bool answered = false;
        loader.loadBytes(
            kAddress, nullptr,
            [&](const ImageLoadHelper::Answer& a) { answered = a.picture != nullptr; }, false,
            false, false);
        // Checked right after the call, so the answer must arrive before loadBytes returns.
        if (!answered) {
            state.SkipWithError("the cached picture did not decode");
            return;
        }
    }
}
BENCHMARK(BM_PictureDiskHit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QGuiApplication>(argc, argv);
}
