#pragma once

#include "native/NativeContext.h"

// The context used on desktop machines, where the native background service does not exist.
// It behaves as the bridge expects the service to: it reports "ANE_READY" on the event loop
// after the first "startService", answers the query calls (no help tour, no plug-in installed,
// fixed version and information texts) and accepts every report without acting on it.
class DesktopNativeContext final : public NativeContext {
    Q_OBJECT
public:
    using NativeContext::NativeContext;

    QVariant call(const QString& function, const QVariantList& args) override;

private:
    bool m_started = false;
};
