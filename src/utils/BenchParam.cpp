#include "utils/BenchParam.h"

#include <algorithm>

double BenchParam::getUIScale(double width, double height) {
    if (!(width > 0) || !(height > 0))
        return 1;
    const double longer = std::max(width, height);
    const double shorter = std::min(width, height);
    // The longer side passes at 980 or more, the shorter only above 640; a shorter side of
    // exactly 640 still comes out at 1 below.
    if (longer >= MIN_WIDTH && shorter > MIN_HEIGHT)
        return 1;
    return std::min(longer / MIN_WIDTH, shorter / MIN_HEIGHT);
}
