/*
 * Drives a VideoSurface from a synthetic camera under fake time and reads back what it painted.
 * Each picture carries its serial as a block code, so a grabbed image tells which frame was shown.
 * Advancing the clock produces the frames; without a source the surface is black.
 */
#include "fixtures/FakeTime.h"
#include "fixtures/Screenshot.h"

#include "platform/av/SyntheticCamera.h"
#include "platform/av/VideoSurface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <memory>

namespace {
QImage grabbed(VideoSurface& surface) {
    return surface.grab().toImage();
}
} // namespace

TEST(VideoSurface, PaintsTheNewestFrameAtItsOwnSize) {
    FakeTime time;
    auto camera = std::make_unique<SyntheticCamera>();
    camera->setMode(320, 240, 10);
    VideoSurface surface;
    surface.resize(240, 180);
    EXPECT_TRUE(surface.smoothing());
    // Nothing to show yet: black.
    EXPECT_EQ(grabbed(surface).pixel(120, 90), qRgb(0, 0, 0));

    surface.setSource(camera.get());
    QSignalSpy painted(&surface, &VideoSurface::framePainted);
    auto lease = camera->acquire();
    // At 10 frames a second, 500 ms make five frames, so serial 5 is the newest; 300 ms more make
    // it 8.
    time.advance(500);
    const QImage shown = grabbed(surface);
    testing_support::saveScreenshot(&surface, QStringLiteral("video_surface_camera"));
    EXPECT_EQ(shown.size(), QSize(240, 180));
    EXPECT_EQ(blockcode::read(shown), 5u);
    EXPECT_EQ(surface.paintedSerial(), 5u);
    ASSERT_GE(painted.count(), 1);
    EXPECT_EQ(painted.last().at(0).toULongLong(), 5u);

    time.advance(300);
    EXPECT_EQ(blockcode::read(grabbed(surface)), 8u);

    // The source may go away at any time.
    lease.reset();
    camera.reset();
    EXPECT_EQ(surface.source(), nullptr);
    EXPECT_EQ(grabbed(surface).pixel(120, 90), qRgb(0, 0, 0));
}
