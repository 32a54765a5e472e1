#pragma once

#include "utils/ImageLoadHelper.h"

// Holds the picture loader of the hall screen; disposed when the hall leaves the stage.
// The loader is made on the first request after start-up or after dispose(); the pointer it
// hands out is valid until the next dispose().
class HallContext {
public:
    [[nodiscard]] static ImageLoadHelper* getInstanceOfLoadHelper();
    // Disposes the loader with everything it holds; the next request gets a fresh one.
    static void dispose();

    HallContext() = delete;
};
