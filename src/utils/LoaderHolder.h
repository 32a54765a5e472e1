#pragma once

#include "utils/ImageLoadHelper.h"

#include <memory>

// Holds one picture loader for a stretch of the app's life (the hall, the room, the whole run):
// made on the first request after start-up or after dispose(); the pointer handed out is valid
// until the next dispose(). HallContext, RoomContext and AppContext each keep one, process-wide.
class LoaderHolder {
public:
    [[nodiscard]] ImageLoadHelper* get();
    // Disposes the loader with everything it holds; the next request gets a fresh one.
    void dispose();

private:
    std::unique_ptr<ImageLoadHelper> m_loader;
};
