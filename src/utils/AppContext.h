#pragma once

#include "utils/ImageLoadHelper.h"

// Holds the picture loader of app-wide pictures such as game icons; lives for the whole run.
// The loader is made on the first request after start-up or after dispose(); the pointer it
// hands out is valid until the next dispose().
class AppContext {
public:
    [[nodiscard]] static ImageLoadHelper* getInstanceOfImageLoadHelper();
    // Disposes the loader with everything it holds; the next request gets a fresh one.
    static void dispose();

    AppContext() = delete;
};
