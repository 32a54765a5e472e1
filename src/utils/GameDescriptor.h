#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading an installed game package: its descriptor, its version numbers and the entry module
// it names. The game list's tiles and the desktop installer share these functions.
namespace gamedescriptor {

// A descriptor above this size counts as unreadable.
inline constexpr qint64 kMaxDescriptorBytes = 64 * 1024;

struct Descriptor {
    QString versionNumber; // the root's first versionNumber child, trimmed ("" when absent)
    QString content;       // the first content of the root's first initialWindow, trimmed
};

// The descriptor in bytes: nothing when they are not well-formed XML or above the cap.
// Elements are matched by their local name; no external entity is resolved.
[[nodiscard]] std::optional<Descriptor> parse(const QByteArray& bytes);
// The descriptor file at path: nothing when it is missing, not a regular file or unreadable.
[[nodiscard]] std::optional<Descriptor> read(const QString& path);

// A dotted version as one number: each part (trimmed, its leading integer, 0 without one)
// folded as code * 1000 + part, on 32 bits without sign. "" and a missing text give 0.
[[nodiscard]] quint32 versionCode(const QString& version);

// Whether an entry module's name may be loaded relative to a package folder: not empty, not
// absolute, no ".." segment, no backslash, NUL or other control character.
[[nodiscard]] bool isSafeModulePath(const QString& content);

// The local file that folder + content names, when it is a regular file lying inside folder
// once both are resolved (links included); nothing otherwise.
[[nodiscard]] std::optional<QString> moduleFileInside(const QString& folder,
                                                      const QString& content);

} // namespace gamedescriptor
