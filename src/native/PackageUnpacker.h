#pragma once

#include <QString>

// Unpacks a game package archive (zip or tar, plain or gzip) into an empty folder. libarchive
// only reads: every entry is checked before anything is written, and the files are written
// relative to a descriptor of the folder, so nothing already on disk can redirect a write.
// Only regular files and folders are accepted, with relative UTF-8 names free of ".." segments,
// backslashes and control characters; modes become 0644 or 0755. One refused entry refuses
// the whole archive; whatever was written by then is left for the caller to remove.
namespace packageunpacker {

struct Limits {
    int maxEntries = 10'000;
    qint64 maxFileBytes = 64LL * 1024 * 1024;
    qint64 maxTotalBytes = 256LL * 1024 * 1024;
};

enum class Outcome { Ok, Invalid, NoSpace };

[[nodiscard]] Outcome unpack(const QString& archivePath, int folderFd, const Limits& limits = {});

// The entry's name as folder segments ("." and empty ones dropped); false when it is refused.
[[nodiscard]] bool entrySegments(const QByteArray& name, QList<QByteArray>& segments);

} // namespace packageunpacker
