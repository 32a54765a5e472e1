/*
 * Answers each call by comparing the function name in turn and returning a value at once, while
 * readiness and installer records go out through the status signal. A name that matches nothing
 * gives an empty QVariant.
 */
#include "native/DesktopNativeContext.h"

#include "BuildConfig.h"

#include <QPointer>
#include <QTimer>

DesktopNativeContext::~DesktopNativeContext() = default;

PluginInstaller& DesktopNativeContext::installer() {
    if (!m_installer) {
        // The callback can hold `this` because the context owns the installer.
        m_installer = std::make_unique<PluginInstaller>([this](const QString& record) {
            Q_EMIT status(QStringLiteral("process_event"), record);
        });
    }
    return *m_installer;
}

QVariant DesktopNativeContext::call(const QString& function, const QVariantList& args) {
    if (function == QLatin1String("startService")) {
        if (!m_started) {
            m_started = true;
            // The zero timer lets call() return before the signal goes out, and a context
            // destroyed first cancels it.
            QTimer::singleShot(0, this, [this] {
                Q_EMIT status(QStringLiteral("service_event"),
                              QStringLiteral(R"({"cmd":"ANE_READY"})"));
            });
        }
        return {};
    }
    if (function == QLatin1String("isNeedHelp"))
        return false;
    if (function == QLatin1String("setupPlugin")) {
        // Every argument must be a text: the caller is not trusted.
        if (args.size() != 3)
            return false;
        // The type must match exactly: a number is refused even though QVariant could convert it
        // to text.
        for (const QVariant& a : args) {
            if (a.typeId() != QMetaType::QString)
                return false;
        }
        return installer().take(args[0].toString(), args[1].toString(), args[2].toString());
    }
    // Installed packages are never removed here.
    if (function == QLatin1String("uninstallPlugin"))
        return false;
    if (function == QLatin1String("getVersion"))
        return QString::fromLatin1(buildconfig::kVersion);
    if (function == QLatin1String("getInfo"))
        return QStringLiteral("desktop");
    return {};
}
