#include "native/DesktopNativeContext.h"

#include "BuildConfig.h"

#include <QPointer>
#include <QTimer>

QVariant DesktopNativeContext::call(const QString& function, const QVariantList& args) {
    Q_UNUSED(args);
    if (function == QLatin1String("startService")) {
        if (!m_started) {
            m_started = true;
            QTimer::singleShot(0, this, [this] {
                Q_EMIT status(QStringLiteral("service_event"),
                              QStringLiteral(R"({"cmd":"ANE_READY"})"));
            });
        }
        return {};
    }
    if (function == QLatin1String("isNeedHelp"))
        return false;
    // Nothing is installed here: plug-in set-up and removal are refused.
    if (function == QLatin1String("setupPlugin") || function == QLatin1String("uninstallPlugin"))
        return false;
    if (function == QLatin1String("getVersion"))
        return QString::fromLatin1(buildconfig::kVersion);
    if (function == QLatin1String("getInfo"))
        return QStringLiteral("desktop");
    return {};
}
