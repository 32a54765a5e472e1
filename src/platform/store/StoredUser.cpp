#include "platform/store/StoredUser.h"

#include "platform/core/Log.h"
#include "platform/store/KeychainSecretStore.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"

#include <QDebug>

namespace {

QString textField(const Json& record, const char* key) {
    const Json& v = json::field(record, key);
    return v.is_string() ? toText(v) : QString();
}

void dropSecrets() {
    SecretStore& secrets = SecretStore::instance();
    secrets.remove(StoredUser::kMD5pass);
    secrets.remove(StoredUser::kSessionKey);
}

} // namespace

void StoredUser::startUp(int timeoutMs) {
    std::unique_ptr<KeychainSecretStore> keychain =
        KeychainSecretStore::open({kMD5pass, kSessionKey}, timeoutMs);
    if (keychain) {
        logging::addSecret(keychain->read(kMD5pass));
        logging::addSecret(keychain->read(kSessionKey));
        SecretStore::install(std::move(keychain));
    } else {
        SecretStore::install(std::make_unique<MemorySecretStore>());
    }
}

Json StoredUser::toRecord() const {
    Json r = Json::object();
    r["nick"] = jsonText(nick);
    r["uin"] = uin;
    r["PassPort"] = jsonText(PassPort);
    r["isGuest"] = isGuest;
    return r;
}

std::optional<StoredUser> StoredUser::fromRecord(const Json& record) {
    if (!record.is_object())
        return std::nullopt;
    StoredUser u;
    u.nick = textField(record, "nick");
    u.uin = toU32(record, "uin");
    u.PassPort = textField(record, "PassPort");
    const Json& guest = json::field(record, "isGuest");
    u.isGuest = guest.is_boolean() ? guest.get<bool>() : true;
    return u;
}

std::optional<StoredUser> StoredUser::read() {
    std::optional<StoredUser> u = fromRecord(LocalStore::open().get(kKey));
    if (!u)
        return std::nullopt;
    const SecretStore& secrets = SecretStore::instance();
    u->MD5pass = secrets.read(kMD5pass);
    u->SessionKey = secrets.read(kSessionKey);
    return u;
}

bool StoredUser::write(const StoredUser& user) {
    logging::addSecret(user.MD5pass);
    logging::addSecret(user.SessionKey);
    dropSecrets();
    if (!LocalStore::open().set(kKey, user.toRecord())) {
        qWarning("stored user not written; its credentials are not kept");
        return false;
    }
    SecretStore& secrets = SecretStore::instance();
    secrets.write(kMD5pass, user.MD5pass, dropSecrets);
    secrets.write(kSessionKey, user.SessionKey, dropSecrets);
    return true;
}

void StoredUser::remove() {
    dropSecrets();
    LocalStore::open().remove(kKey);
}
