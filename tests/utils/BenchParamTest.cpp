#include "utils/BenchParam.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct ScaleCase {
    double width;
    double height;
    double factor;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class UIScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(UIScale, FitsBothSidesIntoTheDesignSize) {
    const auto& c = GetParam();
    EXPECT_NEAR(BenchParam::getUIScale(c.width, c.height), c.factor, 1e-6);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Screens, UIScale,
                         ::testing::Values(
                             // At or above the design size: 1. A shorter side of exactly 640
                             // reaches 1 only through the smaller-ratio step.
                             ScaleCase{980, 640, 1}, ScaleCase{1000, 640, 1},
                             ScaleCase{1920, 1080, 1}, ScaleCase{2048, 1536, 1},
                             // Smaller screens shrink by the tighter side.
                             ScaleCase{960, 640, 960.0 / 980}, ScaleCase{1280, 720, 1},
                             ScaleCase{800, 480, 0.75}, ScaleCase{1024, 600, 0.9375},
                             ScaleCase{1280, 600, 0.9375}, ScaleCase{900, 700, 900.0 / 980},
                             ScaleCase{2000, 500, 0.78125},
                             // The order of the arguments does not matter.
                             ScaleCase{640, 980, 1}, ScaleCase{480, 800, 0.75},
                             // A side that is no size at all keeps the design sizes.
                             ScaleCase{0, 640, 1}, ScaleCase{980, 0, 1}, ScaleCase{-800, 480, 1},
                             ScaleCase{kNaN, 480, 1}));

TEST(BenchParam, DesignSize) {
    EXPECT_EQ(BenchParam::MIN_WIDTH, 980);
    EXPECT_EQ(BenchParam::MIN_HEIGHT, 640);
}

} // namespace
