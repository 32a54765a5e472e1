#pragma once

#include "platform/store/SecretStore.h"

#include <QHash>

// Secrets kept for this run only: the store used where no platform secret service answers.
// Nothing is written anywhere, so a restart forgets every value.
class MemorySecretStore final : public SecretStore {
    Q_OBJECT
public:
    using SecretStore::SecretStore;

    [[nodiscard]] QString read(const QString& name) const override { return m_values.value(name); }
    void write(const QString& name, const QString& value,
               std::function<void()> onPersistFailed = {}) override;
    void remove(const QString& name) override { m_values.remove(name); }
    [[nodiscard]] bool available() const override { return false; }

private:
    QHash<QString, QString> m_values;
};
