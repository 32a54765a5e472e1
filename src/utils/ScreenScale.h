#pragma once

// The scale factor of the screen the app runs on: BenchParam's rule applied to the primary
// screen's full size. Controls take it once, at construction, unless their owner passes one.
namespace screenscale {
[[nodiscard]] double current();
} // namespace screenscale
