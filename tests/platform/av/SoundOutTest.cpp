/*
 * Tests the sound output that plays to no device: it is chosen when the machine has none, and its
 * queue drains by the clock, which the second test replaces to move time by hand.
 */
#include "fixtures/FakeTime.h"

#include "platform/av/SoundOut.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>

#include <vector>

TEST(SoundOut, WithoutADeviceTheNullOutputIsUsed) {
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "this machine has an audio output";
    const auto out = SoundOut::create(44100, 2);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->isNull());
    EXPECT_EQ(out->sampleRate(), 44100);
    EXPECT_EQ(out->channels(), 2);
}

TEST(SoundOut, NullOutputDrainsInRealTimeAndDropsTheOldestPastItsCap) {
    FakeTime time;
    const auto out = SoundOut::createNull(44100, 2);
    // Writes count frames, not samples: 4410 frames are 8820 stereo values.
    const std::vector<qint16> block(4410 * 2, 1000); // 100 ms
    out->write(block.data(), 4410);
    out->write(block.data(), 4410);
    EXPECT_EQ(out->bufferedMs(), 200);
    time.advance(150);
    EXPECT_EQ(out->bufferedMs(), 50);
    time.advance(100);
    EXPECT_EQ(out->bufferedMs(), 0);

    // Eight blocks at once: only the newest 500 ms stay queued.
    for (int i = 0; i < 8; ++i)
        out->write(block.data(), 4410);
    EXPECT_EQ(out->bufferedMs(), 500);
    // Dropped frames still count as written: 2 + 8 blocks went in, and 800 ms less the 500 kept
    // drops three.
    EXPECT_EQ(out->framesWritten(), 10u * 4410);
    EXPECT_EQ(out->framesDropped(), 3u * 4410);

    out->clear();
    EXPECT_EQ(out->bufferedMs(), 0);
    out->setVolume(1.7);
    EXPECT_EQ(out->volume(), 1.0);
}
