#pragma once

#include "game/plugin/Export.h"

#include <QHashFunctions>
#include <QString>

// A 36-character identifier: five groups of 8, 4, 4, 4 and 12 upper-case hexadecimal digits.
// Any text is accepted and normalised (a valid hexadecimal prefix of each group counts, the
// rest becomes zeros); the all-zero identifier is the one invalid value. Identifiers never
// change after they are built. Compare only through the two kinds below.
class ORVANE_EXPORT GUID {
public:
    explicit GUID(const QString& text = {});

    // A fresh identifier text from the clock, the build's ABI text, a random number and a call
    // counter. Plug-in identifiers are fixed constants; nothing in the app calls it.
    [[nodiscard]] static QString create();

    [[nodiscard]] bool IsValid() const;
    [[nodiscard]] const QString& toString() const { return m_GUID; }

    [[nodiscard]] static const GUID& ERROR();

    // The normalised form of any text.
    [[nodiscard]] static QString normalise(const QString& text);

protected:
    [[nodiscard]] bool _IsEqual(const GUID& other) const { return m_GUID == other.m_GUID; }

private:
    QString m_GUID;
};

// Names an interface. Compares only with another CLSID.
class ORVANE_EXPORT CLSID final : public GUID {
public:
    explicit CLSID(const QString& text = {})
        : GUID(text) {}
    [[nodiscard]] bool IsEqual(const CLSID& other) const { return _IsEqual(other); }
    [[nodiscard]] bool operator==(const CLSID& other) const { return _IsEqual(other); }
    [[nodiscard]] static const CLSID& ERROR();
};

// Names a plug-in. Compares only with another PLUID.
class ORVANE_EXPORT PLUID final : public GUID {
public:
    explicit PLUID(const QString& text = {})
        : GUID(text) {}
    [[nodiscard]] bool IsEqual(const PLUID& other) const { return _IsEqual(other); }
    [[nodiscard]] bool operator==(const PLUID& other) const { return _IsEqual(other); }
    [[nodiscard]] static const PLUID& ERROR();
};

inline size_t qHash(const CLSID& id, size_t seed = 0) noexcept {
    return qHash(id.toString(), seed);
}
inline size_t qHash(const PLUID& id, size_t seed = 0) noexcept {
    return qHash(id.toString(), seed);
}
