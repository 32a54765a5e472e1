/*
 * Brings up the private bus and the keyring daemon in steps that build on each other: folders,
 * bus, keyring, then polling until the secrets name has an owner. A step that fails leaves its
 * message in m_error and returns, so later members may stay null, which the destructor allows for.
 * The bus address goes into env for the child processes and into this process's own environment
 * for the code under test, so an instance must exist before that code first connects to the
 * session bus.
 */
#include "PrivateSecretService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

PrivateSecretService::PrivateSecretService() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString base = m_dir.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const char* const folders[][2] = {{"HOME", "/home"},
                                      {"XDG_DATA_HOME", "/home/.local/share"},
                                      {"XDG_CONFIG_HOME", "/home/.config"},
                                      {"XDG_CACHE_HOME", "/home/.cache"},
                                      {"XDG_RUNTIME_DIR", "/runtime"}};
    // The folders exist before either daemon starts, and the changed variables keep both away from
    // the real user's home and keyrings.
    for (const auto& [name, sub] : folders) {
        const QString path = base + QLatin1String(sub);
        QDir().mkpath(path);
        env.insert(QLatin1String(name), path);
    }
    // The XDG rules require a runtime folder that its owner alone can access.
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_bus = std::make_unique<QProcess>();
    m_bus->setProcessEnvironment(env);
    m_bus->start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    QByteArray address;
    const QDeadlineTimer busDeadline(5000);
    // The address may arrive in pieces, so output is gathered until its line end. The loop also
    // stops after five seconds or when the daemon exits, which leaves the address empty if nothing
    // was printed.
    while (!busDeadline.hasExpired() && !address.contains('\n') &&
           m_bus->state() != QProcess::NotRunning) {
        m_bus->waitForReadyRead(100);
        address += m_bus->readAllStandardOutput();
    }
    address = address.trimmed();
    if (address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address");
        return;
    }
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLocal8Bit(address));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    m_keyring = std::make_unique<QProcess>();
    m_keyring->setProcessEnvironment(env);
    m_keyring->start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                      QStringLiteral("--components=secrets")});
    if (!m_keyring->waitForStarted(5000)) {
        m_error = QStringLiteral("gnome-keyring-daemon did not start");
        return;
    }
    // The daemon reads the password to end of input; no event loop runs here, so push the
    // bytes out before closing.
    m_keyring->write("throwaway");
    m_keyring->waitForBytesWritten(3000);
    m_keyring->closeWriteChannel();

    const QDeadlineTimer deadline(10000);
    // A started process may not have claimed its bus name yet, hence the polling.
    while (!serviceOwned(env)) {
        if (deadline.hasExpired() || m_keyring->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("the secret service never appeared on the bus: ") +
                      QString::fromLocal8Bit(m_keyring->readAllStandardError());
            return;
        }
        QThread::msleep(50);
    }
}

// Asks the bus itself whether the name has an owner. A query that does not finish in three seconds
// counts as "not yet", and the caller tries again until its own deadline.
bool PrivateSecretService::serviceOwned(const QProcessEnvironment& env) {
    QProcess query;
    query.setProcessEnvironment(env);
    query.start(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--dest=org.freedesktop.DBus"),
                 QStringLiteral("--print-reply"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                 QStringLiteral("string:org.freedesktop.secrets")});
    if (!query.waitForFinished(3000))
        return false;
    return query.readAllStandardOutput().contains("boolean true");
}

PrivateSecretService::~PrivateSecretService() {
    // The keyring goes before the bus it is connected to. Either pointer is null if the
    // constructor returned early.
    for (QProcess* p : {m_keyring.get(), m_bus.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
