#include "platform/store/MemorySecretStore.h"

void MemorySecretStore::write(const QString& name, const QString& value,
                              std::function<void()> onPersistFailed) {
    // Keeping values for the run is all this store promises, so nothing is reported as failed.
    Q_UNUSED(onPersistFailed);
    m_values.insert(name, value);
}
