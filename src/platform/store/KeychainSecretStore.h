#pragma once

#include "platform/store/SecretStore.h"

#include <QHash>
#include <QStringList>

// Secrets in the platform's secret service (the desktop keyring), under one service name.
//
// The service answers asynchronously while readers need values at once, so open() loads the
// named entries into memory once, waiting a bounded time; afterwards reads use that copy and
// writes and removals update it at once and reach the service in the background, in the
// order they were made. The plain-text fallback of the keychain library stays off: where no
// service answers, open() gives nothing and the caller keeps secrets in memory for the run.
class KeychainSecretStore final : public SecretStore {
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("lorimo");

    // Nothing when the service did not answer every read within timeoutMs, or answered one
    // with an error other than "no such entry".
    [[nodiscard]] static std::unique_ptr<KeychainSecretStore>
    open(const QStringList& names, int timeoutMs, const QString& service = kService);

    [[nodiscard]] QString read(const QString& name) const override { return m_values.value(name); }
    void write(const QString& name, const QString& value,
               std::function<void()> onPersistFailed = {}) override;
    void remove(const QString& name) override;
    [[nodiscard]] bool available() const override { return true; }

    // Runs the event loop until every change sent so far has reached the service, for at most
    // timeoutMs. False on time-out.
    bool waitForPending(int timeoutMs);
    [[nodiscard]] int pending() const { return m_pending; }

private:
    explicit KeychainSecretStore(QString service);
    void jobDone();

    QString m_service;
    QHash<QString, QString> m_values;
    int m_pending = 0;

Q_SIGNALS:
    void settled();
};
