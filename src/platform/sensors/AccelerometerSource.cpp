#include "platform/sensors/AccelerometerSource.h"

namespace accelerometer {

namespace {
Factory& factory() {
    static Factory f;
    return f;
}
} // namespace

std::unique_ptr<AccelerometerSource> open() {
    return factory() ? factory()() : nullptr;
}

void setFactory(Factory f) {
    factory() = std::move(f);
}

} // namespace accelerometer
