/*
 * Checks cameras, microphones and the device list on a fake clock, so frame counts, time stamps
 * and sample totals follow from the time a test advances. A device captures while a lease from
 * acquire() is held, and the tests follow that from the first lease to the last, through failure
 * and through a release inside the device's own signal. The list is a shared singleton, so the
 * fixture empties it after a test and keeps system devices out meanwhile. Deletions and failure
 * signals wait for the event loop, which is why tests pump it by hand.
 */
#include "fixtures/FakeTime.h"

#include "platform/av/CaptureDevices.h"
#include "platform/av/SyntheticCamera.h"
#include "platform/av/SyntheticMicrophone.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>
#include <cstdlib>

namespace {

// A device that delivers faster than the camera's rate, as real cameras do.
class FastCamera : public Camera {
public:
    // The period is in whole milliseconds, so 30 frames a second become 33 ms. deviceFps must be
    // from 1 to 1000: zero can't be divided by, and more would give a period of 0.
    explicit FastCamera(int deviceFps)
        : Camera(QStringLiteral("fast"))
        , m_periodMs(1000 / deviceFps) {}
    int started = 0;
    int stopped = 0;

protected:
    void startCapture() override {
        ++started;
        // Taken from Time::source(), so that the fake clock drives the ticks.
        m_timer = Time::source().createTimer(this);
        connect(m_timer.get(), &Timer::timeout, this, [this] {
            const qint64 now = Time::source().monotonicMs();
            // Ticks come at the device's own pace; frameDue() picks those that fit the rate given
            // to setMode, and the others deliver nothing.
            if (frameDue(now))
                deliverFrame(SyntheticCamera::pattern({64, 48}, 1), now);
        });
        m_timer->start(m_periodMs);
    }
    void stopCapture() override {
        ++stopped;
        // Destroying the timer ends the ticks; a new start makes a new one.
        m_timer.reset();
    }

private:
    int m_periodMs;
    std::unique_ptr<Timer> m_timer;
};

// A device that refuses to start.
class BrokenCamera : public Camera {
public:
    BrokenCamera()
        : Camera(QStringLiteral("broken")) {}

protected:
    // Fails inside startCapture, and so before acquire() has returned to its caller.
    void startCapture() override { reportFailure(QStringLiteral("busy")); }
    void stopCapture() override {}
};

class CaptureDevicesTest : public ::testing::Test {
protected:
    // With the machine's own devices in the list, names and indexes would differ from one computer
    // to another.
    void SetUp() override { devices().setSystemDevicesEnabled(false); }
    void TearDown() override {
        devices().clearAdded();
        devices().setSystemDevicesEnabled(true);
        // Devices from makeCaptureDevice are deleted through the event loop. Once the list has let
        // go of them, this carries the deletions out while the fixture's clock still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static CaptureDevices& devices() { return CaptureDevices::instance(); }
    FakeTime time;
};

} // namespace

TEST_F(CaptureDevicesTest, LookUpByIndexText) {
    auto a = makeCaptureDevice<SyntheticCamera>(QStringLiteral("A"));
    auto b = makeCaptureDevice<SyntheticCamera>(QStringLiteral("B"));
    EXPECT_EQ(devices().camera(std::nullopt), nullptr);
    devices().addCamera(a);
    devices().addCamera(b);
    // Adding a device that is already listed changes nothing: the names stay A, B.
    devices().addCamera(a);
    EXPECT_EQ(devices().cameraNames(), (QStringList{"A", "B"}));
    // No text means the first camera, but an empty text finds none. Otherwise the text must be
    // digits only: "01" reads as 1, while " 1", "1a" and "-1" are refused. The last number doesn't
    // fit in 32 bits and must not wrap round to a valid index.
    const struct {
        std::optional<QString> text;
        std::shared_ptr<Camera> expected;
    } cases[] = {
        {std::nullopt, a},
        {"0", a},
        {"1", b},
        {"01", b},
        {"2", nullptr},
        {"", nullptr},
        {"-1", nullptr},
        {" 1", nullptr},
        {"1a", nullptr},
        {"x", nullptr},
        {"99999999999", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(devices().camera(c.text), c.expected) << c.text.value_or("none").toStdString();

    auto m = makeCaptureDevice<SyntheticMicrophone>(QStringLiteral("M"));
    // For microphones -1 asks for the default, which is the first one, or null while the list is
    // empty. Other negative numbers find nothing.
    EXPECT_EQ(devices().microphone(-1), nullptr);
    devices().addMicrophone(m);
    EXPECT_EQ(devices().microphoneNames(), QStringList{"M"});
    EXPECT_EQ(devices().microphone(-1), m);
    EXPECT_EQ(devices().microphone(0), m);
    EXPECT_EQ(devices().microphone(1), nullptr);
    EXPECT_EQ(devices().microphone(-2), nullptr);
    // An index is only a position: with A gone, B moves from 1 to 0.
    devices().removeCamera(a);
    EXPECT_EQ(devices().camera(QStringLiteral("0")), b);
}

TEST_F(CaptureDevicesTest, OneCaptureIsSharedAndStopsWithTheLastLease) {
    SyntheticCamera camera;
    camera.setMode(320, 240, 10);
    std::vector<CameraFrame> frames;
    QObject::connect(&camera, &Camera::frameCaptured,
                     [&](const CameraFrame& f) { frames.push_back(f); });
    auto preview = camera.acquire();
    auto publication = camera.acquire();
    EXPECT_TRUE(camera.isCapturing());
    EXPECT_EQ(camera.users(), 2);
    time.advance(1000);
    // Ten frames a second for 1000 ms give 10 frames, not 20, although two leases are held. They
    // fall at 100, 200 and so on to 1000 ms, so the first comes one period after the start.
    ASSERT_EQ(frames.size(), 10u);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].serial, i + 1);
        EXPECT_EQ(frames[i].image.size(), QSize(320, 240));
        // The number is read back from the pixels, which ties each picture to its own serial.
        EXPECT_EQ(blockcode::read(frames[i].image), quint32(i + 1));
        EXPECT_EQ(frames[i].captureMs, qint64(i + 1) * 100);
    }
    preview.reset();
    EXPECT_TRUE(camera.isCapturing());
    time.advance(500);
    EXPECT_EQ(frames.size(), 15u);
    publication.reset();
    EXPECT_FALSE(camera.isCapturing());
    time.advance(1000);
    EXPECT_EQ(frames.size(), 15u);
    // Stopping has to remove the timer, not just ignore its ticks.
    EXPECT_EQ(time.activeTimers(), 0);
}

TEST_F(CaptureDevicesTest, FramesAreDecimatedToTheCameraRate) {
    FastCamera camera(30);
    camera.setMode(64, 48, 10);
    int delivered = 0;
    QObject::connect(&camera, &Camera::frameCaptured, [&] { ++delivered; });
    auto lease = camera.acquire();
    time.advance(3000);
    // A tick every 33 ms makes 90 in 3000 ms, of which about 30 may pass at 10 a second. The
    // margin of 1 covers ticks that don't fall on whole 100 ms steps.
    EXPECT_NEAR(delivered, 30, 1);
    // A second lease doesn't start the device again.
    auto other = camera.acquire();
    lease.reset();
    other.reset();
    EXPECT_EQ(camera.started, 1);
    EXPECT_EQ(camera.stopped, 1);
}

TEST_F(CaptureDevicesTest, FailureIsReportedOnALaterTurnAndTheDeviceLeavesTheList) {
    auto camera = makeCaptureDevice<SyntheticCamera>(QStringLiteral("A"));
    auto spare = makeCaptureDevice<SyntheticCamera>(QStringLiteral("B"));
    devices().addCamera(camera);
    devices().addCamera(spare);
    auto lease = camera->acquire();
    QSignalSpy failed(camera.get(), &Camera::failed);
    int frames = 0;
    QObject::connect(camera.get(), &Camera::frameCaptured, [&] { ++frames; });
    camera->simulateUnplug();
    EXPECT_TRUE(camera->hasFailed());
    // hasFailed() changes at once, but the signal waits for the event loop.
    EXPECT_EQ(failed.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("device removed"));
    camera->simulateUnplug();
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 1);
    // The lease is still held, so it is the failure that keeps frames from coming.
    time.advance(1000);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(devices().cameraNames(), QStringList{"B"});
    EXPECT_EQ(devices().camera(QStringLiteral("0")), spare);
    lease.reset();

    // A device that fails while starting: the caller of acquire() can still listen.
    BrokenCamera broken;
    auto brokenLease = broken.acquire();
    QSignalSpy brokenFailed(&broken, &Camera::failed);
    QCoreApplication::processEvents();
    EXPECT_EQ(brokenFailed.count(), 1);
    EXPECT_TRUE(broken.hasFailed());
}

TEST_F(CaptureDevicesTest, TheLastHolderMayLetGoInsideTheDevicesOwnSignal) {
    auto camera = makeCaptureDevice<SyntheticCamera>();
    std::unique_ptr<CaptureLease> lease = camera->acquire();
    // A QPointer doesn't keep the camera alive and turns null when it is deleted, so it shows the
    // moment of deletion.
    QPointer<Camera> watch = camera.get();
    QObject::connect(camera.get(), &Camera::frameCaptured, [&] {
        // Both resets run while the camera is still emitting. Control then returns into its code,
        // so the object has to outlast the signal.
        lease.reset();
        camera.reset();
    });
    time.advance(200);
    EXPECT_FALSE(camera);
    EXPECT_TRUE(watch); // deleted on the event loop, not inside its signal
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch);
    // A lease that outlives its device does nothing.
    auto other = makeCaptureDevice<SyntheticMicrophone>();
    auto micLease = other->acquire();
    other.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    micLease.reset();
}

TEST_F(CaptureDevicesTest, MicrophoneRateGainAndSilence) {
    SyntheticMicrophone mic;
    EXPECT_EQ(mic.rate(), 44);
    EXPECT_EQ(mic.codecName(), QStringLiteral("NellyMoser"));
    qint64 samples = 0;
    int peak = 0;
    QObject::connect(&mic, &Microphone::samplesCaptured, [&](const AudioChunk& c) {
        samples += c.count;
        for (int i = 0; i < c.count; ++i)
            peak = std::max(peak, std::abs(int(c.samples[i])));
    });
    mic.setGain(100);
    mic.setSilenceLevel(0, 5);
    auto lease = mic.acquire();
    time.advance(1000);
    EXPECT_EQ(samples, 44100);
    EXPECT_NEAR(peak, 16000, 50);
    // Activity is the peak as a percentage of 32768, here about 48.8.
    EXPECT_NEAR(mic.activityLevel(), 16000 * 100.0 / 32768, 1);

    mic.setGain(50);
    // The slot only ever raises peak, so the louder value from before has to be cleared. Half the
    // gain gives half of 16000.
    peak = 0;
    time.advance(100);
    EXPECT_NEAR(peak, 8000, 50);

    mic.setRate(22);
    samples = 0;
    time.advance(1000);
    EXPECT_EQ(samples, 22050);

    // Level 0 always sends, silence included.
    mic.setSilent(true);
    samples = 0;
    time.advance(1000);
    EXPECT_EQ(samples, 22050);

    // Above 0, sound under the level is held back once it has lasted the time-out.
    mic.setSilenceLevel(10, 100);
    samples = 0;
    time.advance(1000);
    // The time-out of 100 ms lets through 2205 samples at 22050 Hz. The 441 on top are another 20
    // ms.
    EXPECT_LE(samples, 22050 / 10 + 441);
    mic.setSilent(false);
    samples = 0;
    time.advance(1000);
    // Sound that returns is sent from its start: a full second arrives, with nothing lost to the
    // silence before it.
    EXPECT_EQ(samples, 22050);

    // Accepted and kept, with no effect on the sound.
    mic.setUseEchoSuppression(true);
    EXPECT_TRUE(mic.useEchoSuppression());

    lease.reset();
    samples = 0;
    time.advance(1000);
    EXPECT_EQ(samples, 0);
}

TEST(Microphone, RateInWholeKilohertz) {
    // The number picks one of a few fixed rates. 12 falls back to 11025, 48 is held to the top
    // rate of 44100, and 0 and -3 end at the lowest, 5512.
    const std::pair<int, int> cases[] = {{44, 44100}, {22, 22050}, {11, 11025}, {8, 8000},
                                         {16, 16000}, {5, 5512},   {48, 44100}, {0, 5512},
                                         {12, 11025}, {-3, 5512}};
    for (auto [kHz, hz] : cases)
        EXPECT_EQ(Microphone::rateHzForKHz(kHz), hz) << kHz;
}
