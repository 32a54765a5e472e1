// Arbitrary bytes as a game package archive, unpacked into a fresh temporary folder:
// afterwards every file lies inside it, and none is a link.
#include "native/PackageUnpacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryDir work;
    if (!work.isValid())
        return 0;
    {
        // The inner block ends the QFile's life here, so the buffered bytes are flushed and the
        // file is closed before unpack opens it by name.
        QFile archive(work.filePath(QStringLiteral("in.pkg")));
        if (!archive.open(QIODevice::WriteOnly))
            return 0;
        archive.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QString target = work.filePath(QStringLiteral("out"));
    QDir().mkpath(target);
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return 0;
    packageunpacker::Limits limits;
    // Small bounds keep one input quick: four files of the full 1 MiB already use up the 4 MiB
    // total.
    limits.maxEntries = 200;
    limits.maxFileBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    (void)packageunpacker::unpack(work.filePath(QStringLiteral("in.pkg")), fd, limits);
    ::close(fd);
    // The trailing slash matters: without it a sibling such as "out2" would pass the prefix test.
    const QString root = QFileInfo(target).canonicalFilePath() + QLatin1Char('/');
    // The walk starts at the work folder, not at "out", so an entry written beside the target is
    // seen too.
    QDirIterator it(work.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            __builtin_trap();
        // The target's own canonical path has no trailing slash and would fail the test below.
        if (info.fileName() == QLatin1String("in.pkg") || info.filePath() == target)
            continue;
        if (!info.canonicalFilePath().startsWith(root))
            __builtin_trap();
    }
    return 0;
}
