#pragma once

#include <QByteArray>

#include <vector>

// Checks a module file's bytes against the maker keys this build trusts: a module runs only
// when its detached Ed25519 signature verifies against one of them. The keys are fixed when
// the program is built (a CMake cache variable, plus a development build's own key); with none,
// every module is refused. Only
// tests can set other keys, through the hook below; nothing at run time can add one.
class ModuleVerifier {
public:
    static constexpr int kKeyBytes = 32;
    static constexpr int kSignatureBytes = 64;

    explicit ModuleVerifier(std::vector<QByteArray> keys);

    [[nodiscard]] bool verify(const QByteArray& bytes, const QByteArray& signature) const;
    [[nodiscard]] std::size_t keyCount() const { return m_keys.size(); }

    // The one verifier every loader uses.
    [[nodiscard]] static const ModuleVerifier& trusted();
    // The keys the build trusts: the configured maker keys, and in a build with the development
    // module key, that key's public half.
    [[nodiscard]] static std::vector<QByteArray> builtKeys();
    // Parses "hex,hex": 64 hexadecimal digits per key. Malformed entries are dropped (the
    // build refuses them already).
    [[nodiscard]] static std::vector<QByteArray> parseKeys(const char* text);

    static void setForTesting(std::vector<QByteArray> keys);
    static void resetForTesting();

private:
    std::vector<QByteArray> m_keys;
};
