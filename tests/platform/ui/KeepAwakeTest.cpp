// The desktop keep-awake against a screen saver on a private session bus.
#include "platform/ui/KeepAwake.h"
#include "platform/store/PrivateSecretService.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <mutex>

namespace {

// Answers on its own thread, so the keeper's blocking call from the test's thread gets through.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Returns a copy made under the lock, because the slots append from the saver's thread while
    // the test reads from its own.
    [[nodiscard]] QStringList calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason) {
        std::lock_guard lock(m_mutex);
        m_calls << QStringLiteral("Inhibit %1 %2").arg(application, reason);
        // A fixed cookie, so the test can tell that the keeper hands back the very number it was
        // given: the release must be recorded as "UnInhibit 42".
        return 42;
    }
    void UnInhibit(uint cookie) {
        std::lock_guard lock(m_mutex);
        m_calls << QStringLiteral("UnInhibit %1").arg(cookie);
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_calls;
};

TEST(KeepAwake, InhibitsTheSessionScreenSaverOnceAndReleasesItOnce) {
    // Comes before any session bus connection, since its constructor sets the address that such
    // connections use.
    PrivateSecretService bus; // a private session bus for this process
    ASSERT_TRUE(bus.error().isEmpty()) << bus.error().toStdString();

    QThread thread;
    thread.start();
    auto* saver = new FakeScreenSaver;
    saver->moveToThread(&thread);
    QDBusConnection service =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-saver"));
    ASSERT_TRUE(service.isConnected());

    {
        // No screen saver on the bus yet: nothing is called, and nothing fails.
        ScreenSaverKeepAwake keeper;
        // The keeper's own state follows the request even when nobody on the bus can honour it.
        keeper.keepAwake(QStringLiteral("in a room"));
        EXPECT_TRUE(keeper.isKeptAwake());
        keeper.allowSleep();
        EXPECT_FALSE(keeper.isKeptAwake());
    }

    // The object is exported before the name is claimed, so whoever sees the name also finds the
    // object.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), saver,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    {
        ScreenSaverKeepAwake keeper;
        keeper.keepAwake(QStringLiteral("in a room"));
        // A second request while already awake makes no new call, even with a different reason.
        keeper.keepAwake(QStringLiteral("again"));
        const QString inhibit =
            QStringLiteral("Inhibit %1 in a room").arg(QCoreApplication::applicationName());
        EXPECT_EQ(saver->calls(), QStringList{inhibit});
        keeper.allowSleep();
        keeper.allowSleep();
        // The release can reach the saver after allowSleep returns, so the test waits for the
        // second entry. The short wait after it gives a wrongly repeated UnInhibit time to show
        // up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return saver->calls().size() == 2; }, 3000));
        QTest::qWait(50);
        EXPECT_EQ(saver->calls(), (QStringList{inhibit, QStringLiteral("UnInhibit 42")}));
    }

    service.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-saver"));
    // The thread must have ended before the saver is deleted from here, as a QObject may not be
    // destroyed while its own thread could still be running its slots.
    thread.quit();
    thread.wait();
    delete saver;
}

} // namespace

#include "KeepAwakeTest.moc"
