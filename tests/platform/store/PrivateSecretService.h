#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A real Secret Service for tests: a private D-Bus session bus with a gnome-keyring daemon on
// it, its keyring unlocked with a throwaway password and kept under a temporary home. The
// test process is pointed at the bus; both daemons are stopped by their own process ids.
class PrivateSecretService {
public:
    PrivateSecretService();
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    // Empty when the service is up; otherwise what went wrong.
    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] QString home() const { return m_dir.path(); }

private:
    bool serviceOwned(const QProcessEnvironment& env);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_keyring;
    QString m_error;
};
