#pragma once

#include "native/NativeContext.h"
#include "native/PluginInstaller.h"

#include <memory>

// The context used on desktop machines, where the native background service does not exist.
// It behaves as the bridge expects the service to: it reports "ANE_READY" on the event loop
// after the first "startService", answers the query calls (no help tour, fixed version and
// information texts), installs game packages ("setupPlugin", reported on "process_event"),
// refuses their removal and accepts every report without acting on it.
class DesktopNativeContext final : public NativeContext {
    Q_OBJECT
public:
    using NativeContext::NativeContext;
    ~DesktopNativeContext() override;

    QVariant call(const QString& function, const QVariantList& args) override;

    // The installer behind "setupPlugin", made on first use.
    [[nodiscard]] PluginInstaller& installer();

private:
    std::unique_ptr<PluginInstaller> m_installer;
    bool m_started = false;
};
