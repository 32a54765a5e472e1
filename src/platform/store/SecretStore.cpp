#include "platform/store/SecretStore.h"

#include "platform/core/ProcessWide.h"
#include "platform/store/MemorySecretStore.h"

namespace {
std::unique_ptr<SecretStore>& installed() {
    return processWide([] { return new std::unique_ptr<SecretStore>(); });
}
} // namespace

SecretStore& SecretStore::instance() {
    auto& s = installed();
    if (!s)
        s = std::make_unique<MemorySecretStore>();
    return *s;
}

void SecretStore::install(std::unique_ptr<SecretStore> store) {
    installed() = std::move(store);
}
