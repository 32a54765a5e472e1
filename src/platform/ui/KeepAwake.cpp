#include "platform/ui/KeepAwake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDebug>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr int kCallTimeoutMs = 500;

KeepAwake*& injected() {
    static KeepAwake* keeper = nullptr;
    return keeper;
}

// Whether the session bus is there and some process owns the screen-saver name.
bool serviceOffered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(kService);
    return owned.isValid() && owned.value();
}

} // namespace

KeepAwake& KeepAwake::instance() {
    if (KeepAwake* keeper = injected())
        return *keeper;
    // Lives for the whole run; the screen saver drops an inhibition when the process ends.
    static auto* const platform = new ScreenSaverKeepAwake();
    return *platform;
}

void KeepAwake::setForTesting(KeepAwake* keeper) {
    injected() = keeper;
}

ScreenSaverKeepAwake::ScreenSaverKeepAwake() = default;

ScreenSaverKeepAwake::~ScreenSaverKeepAwake() {
    allowSleep();
}

void ScreenSaverKeepAwake::keepAwake(const QString& reason) {
    if (m_kept)
        return;
    m_kept = true;
    if (!serviceOffered())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << reason;
    const QDBusReply<quint32> reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.isValid()) {
        m_cookie = reply.value();
        m_haveCookie = true;
    } else {
        qInfo().noquote() << "keep awake: the screen saver refused:" << reply.error().message();
    }
}

void ScreenSaverKeepAwake::allowSleep() {
    if (!m_kept)
        return;
    m_kept = false;
    if (!m_haveCookie)
        return;
    m_haveCookie = false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << m_cookie;
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}
