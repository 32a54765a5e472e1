#include "utils/LoaderHolder.h"

ImageLoadHelper* LoaderHolder::get() {
    if (!m_loader)
        m_loader = std::make_unique<ImageLoadHelper>();
    return m_loader.get();
}

void LoaderHolder::dispose() {
    // Taken out first: a callback run by dispose() may already ask for a new one.
    auto loader = std::move(m_loader);
    if (loader)
        loader->dispose();
}
