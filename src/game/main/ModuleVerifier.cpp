/*
 * Decides whether a module's bytes carry a valid Ed25519 signature from one of a set of public
 * keys. The keys come as hexadecimal text, are parsed and filtered by length, and are then tried
 * in turn until one matches. The shared verifier is built from the build's keys on first use,
 * unless a test override is set, which takes precedence for as long as it exists.
 */
#include "game/main/ModuleVerifier.h"

#include "BuildConfig.h"
#ifdef LORIMO_DEV_MODULE_KEY
#include "devkey/DevModuleKey.h"
#endif

#include <QList>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

std::optional<ModuleVerifier>& overridden() {
    static std::optional<ModuleVerifier> value;
    return value;
}

// Any OpenSSL failure, such as a key it cannot load, counts as a mismatch, so the caller simply
// goes on to the next key.
bool verifyOne(const QByteArray& key, const QByteArray& bytes, const QByteArray& signature) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(key.constData()),
                                    static_cast<size_t>(key.size())),
        &EVP_PKEY_free);
    if (!pkey)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing; the message is then
    // passed whole in a single call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Only 1 means a match: 0 is a wrong signature and a negative value an error, so testing for
    // non-zero would accept errors.
    return EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(bytes.constData()),
                            static_cast<size_t>(bytes.size())) == 1;
}

} // namespace

// Keys of another length are dropped silently; keyCount() tells how many remain.
ModuleVerifier::ModuleVerifier(std::vector<QByteArray> keys) {
    for (QByteArray& k : keys)
        if (k.size() == kKeyBytes)
            m_keys.push_back(std::move(k));
}

bool ModuleVerifier::verify(const QByteArray& bytes, const QByteArray& signature) const {
    if (signature.size() != kSignatureBytes)
        return false;
    for (const QByteArray& key : m_keys)
        if (verifyOne(key, bytes, signature))
            return true;
    return false;
}

const ModuleVerifier& ModuleVerifier::trusted() {
    // Checked on each call, so an override works even after the built verifier exists. A reference
    // to the override is valid only until it is next set or reset.
    if (overridden())
        return *overridden();
    static const ModuleVerifier built(builtKeys());
    return built;
}

std::vector<QByteArray> ModuleVerifier::builtKeys() {
    std::vector<QByteArray> keys = parseKeys(buildconfig::kModuleKeys);
#ifdef LORIMO_DEV_MODULE_KEY
    // A development build also trusts the key its build folder made for the demo game.
    for (QByteArray& key : parseKeys(devmodulekey::kPublicKey))
        keys.push_back(std::move(key));
#endif
    return keys;
}

std::vector<QByteArray> ModuleVerifier::parseKeys(const char* text) {
    std::vector<QByteArray> keys;
    for (const QByteArray& entry : QByteArray(text).split(',')) {
        const QByteArray hex = entry.trimmed();
        // A 32-byte key takes 64 digits, so an entry of 63 or 65 characters is dropped while the
        // others are kept.
        if (hex.size() != 2 * kKeyBytes)
            continue;
        // fromHex skips characters that are not hexadecimal digits, so without this test a
        // 64-character entry with a typing error would decode to a shorter key.
        bool ok = std::all_of(hex.begin(), hex.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
        if (ok)
            keys.push_back(QByteArray::fromHex(hex));
    }
    return keys;
}

void ModuleVerifier::setForTesting(std::vector<QByteArray> keys) {
    overridden().emplace(std::move(keys));
}

void ModuleVerifier::resetForTesting() {
    overridden().reset();
}
