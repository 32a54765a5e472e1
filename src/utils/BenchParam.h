#pragma once

// The one rule by which screens, panels, renderers and skins turn their design sizes (drawn for
// a 980 x 640 landscape screen) into a factor for the device's screen. Callers pass the full
// screen's size once, when they initialise, and multiply their design sizes by the result.
class BenchParam {
public:
    static constexpr double MIN_WIDTH = 980;  // design size of the longer side
    static constexpr double MIN_HEIGHT = 640; // design size of the shorter side

    // Never above 1: larger screens keep the design sizes, smaller ones shrink uniformly so
    // that both sides fit. The order of the arguments does not matter. A side that is zero,
    // negative or not a number gives 1, so a bogus screen size never hides the interface.
    [[nodiscard]] static double getUIScale(double width, double height);

    BenchParam() = delete;
};
