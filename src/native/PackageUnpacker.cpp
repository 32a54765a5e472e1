#include "native/PackageUnpacker.h"

#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace packageunpacker {

namespace {

struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

ArchivePtr openArchive(const QString& path) {
    ArchivePtr a(archive_read_new());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_gzip(a.get());
    if (archive_read_open_filename(a.get(), path.toLocal8Bit().constData(), 64 * 1024) !=
        ARCHIVE_OK)
        return {};
    return a;
}

class Fd {
public:
    explicit Fd(int fd = -1)
        : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

Outcome failureOf(int err) {
    return err == ENOSPC || err == EDQUOT ? Outcome::NoSpace : Outcome::Invalid;
}

// Opens (making it when needed) the folder at segments below root; -1 on failure.
int openFolder(int root, const QList<QByteArray>& segments, qsizetype count, int& err) {
    int current = ::dup(root);
    for (qsizetype i = 0; i < count && current >= 0; ++i) {
        const char* name = segments[i].constData();
        if (::mkdirat(current, name, 0755) != 0 && errno != EEXIST) {
            err = errno;
            ::close(current);
            return -1;
        }
        const int next = ::openat(current, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        err = errno;
        ::close(current);
        current = next;
    }
    return current;
}

bool isPlainEntry(archive_entry* entry) {
    if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr)
        return false;
    const auto type = archive_entry_filetype(entry);
    return type == AE_IFREG || type == AE_IFDIR;
}

} // namespace

bool entrySegments(const QByteArray& name, QList<QByteArray>& segments) {
    segments.clear();
    if (name.isEmpty() || name.startsWith('/'))
        return false;
    // Names must survive the way to text and back: the clean-up works on text paths.
    if (QString::fromUtf8(name).toUtf8() != name)
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || u < 0x20 || u == 0x7f)
            return false;
    }
    for (const QByteArray& part : name.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
            return false;
        segments.append(part);
    }
    return true;
}

Outcome unpack(const QString& archivePath, int folderFd, const Limits& limits) {
    // First pass: names, kinds and count, before anything is written.
    {
        ArchivePtr a = openArchive(archivePath);
        if (!a)
            return Outcome::Invalid;
        archive_entry* entry = nullptr;
        int entries = 0;
        QList<QByteArray> segments;
        int rc = ARCHIVE_OK;
        while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
            if (++entries > limits.maxEntries || !isPlainEntry(entry))
                return Outcome::Invalid;
            const char* name = archive_entry_pathname(entry);
            if (name == nullptr || !entrySegments(QByteArray(name), segments))
                return Outcome::Invalid;
            if (segments.isEmpty() && archive_entry_filetype(entry) != AE_IFDIR)
                return Outcome::Invalid;
        }
        if (rc != ARCHIVE_EOF || entries == 0)
            return Outcome::Invalid;
    }

    // Second pass: write, counting the bytes actually unpacked.
    ArchivePtr a = openArchive(archivePath);
    if (!a)
        return Outcome::Invalid;
    archive_entry* entry = nullptr;
    QList<QByteArray> segments;
    qint64 total = 0;
    int rc = ARCHIVE_OK;
    char buffer[64 * 1024];
    while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        // The same archive read twice must show the same entries.
        const char* name = archive_entry_pathname(entry);
        if (name == nullptr || !isPlainEntry(entry) || !entrySegments(QByteArray(name), segments))
            return Outcome::Invalid;
        const bool folder = archive_entry_filetype(entry) == AE_IFDIR;
        if (segments.isEmpty())
            continue; // the root itself
        int err = 0;
        const Fd parent(openFolder(folderFd, segments, segments.size() - 1, err));
        if (parent.get() < 0)
            return failureOf(err);
        const char* leaf = segments.last().constData();
        if (folder) {
            if (::mkdirat(parent.get(), leaf, 0755) != 0 && errno != EEXIST)
                return failureOf(errno);
            const Fd check(
                ::openat(parent.get(), leaf, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (check.get() < 0)
                return Outcome::Invalid;
            continue;
        }
        const mode_t mode = (archive_entry_perm(entry) & 0111) != 0 ? 0755 : 0644;
        const Fd out(::openat(parent.get(), leaf,
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (out.get() < 0)
            return failureOf(errno);
        ::fchmod(out.get(), mode); // the umask does not decide
        qint64 fileBytes = 0;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
            if (n < 0)
                return Outcome::Invalid;
            if (n == 0)
                break;
            fileBytes += n;
            total += n;
            if (fileBytes > limits.maxFileBytes || total > limits.maxTotalBytes)
                return Outcome::Invalid;
            const char* p = buffer;
            la_ssize_t left = n;
            while (left > 0) {
                const ssize_t w = ::write(out.get(), p, static_cast<size_t>(left));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    return failureOf(errno);
                }
                p += w;
                left -= w;
            }
        }
    }
    return rc == ARCHIVE_EOF ? Outcome::Ok : Outcome::Invalid;
}

} // namespace packageunpacker
