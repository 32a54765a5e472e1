// The app's accelerometer adapter on whatever sensor backend this machine has: none at all, or
// the framework's stand-in that reports a device at rest. Either way no shake is ever seen.
#include "platform/sensors/SensorsAccelerometer.h"
#include "fixtures/FakeRoomServer.h"
#include "utils/Shake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(SensorsAccelerometerTest, WorksWithTheMachinesBackendOrCountsAsNone) {
    std::unique_ptr<AccelerometerSource> source = SensorsAccelerometer::open();
    if (!source)
        GTEST_SKIP() << "no sensor backend connects here: the device counts as having none";
    std::vector<AccelerometerReading> readings;
    source->setReadingHandler([&](const AccelerometerReading& r) { readings.push_back(r); });
    if (!source->start()) {
        // A sensor that cannot start delivers nothing and is not started again.
        fixtures::spin(100);
        EXPECT_TRUE(readings.empty());
        EXPECT_FALSE(source->start());
        return;
    }
    fixtures::waitUntil([&] { return !readings.empty(); }, 1000);
    for (const AccelerometerReading& r : readings) {
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
        // In g, gravity included: a device at rest reads about 1 g, never a shake.
        EXPECT_LT(std::hypot(r.x, r.y, r.z), 1.5);
        EXPECT_FALSE(Shake::isShake(r, Shake::DEFAULT_THRESHOLD));
    }
    source->stop();
    const size_t seen = readings.size();
    fixtures::spin(100);
    EXPECT_LE(readings.size(), seen + 1);
}

TEST(SensorsAccelerometerTest, AShakeDetectorOnTheRealAdapterNeverFiresAtRest) {
    accelerometer::setFactory(&SensorsAccelerometer::open);
    {
        Shake detector;
        detector.start();
        fixtures::spin(200);
        // Armed still: nothing it read was a shake.
        EXPECT_EQ(detector.isListening(), detector.hasAccelerometer());
        detector.dispose();
        EXPECT_FALSE(detector.isListening());
    }
    accelerometer::setFactory({});
}

} // namespace
