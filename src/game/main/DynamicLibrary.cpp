#include "game/main/DynamicLibrary.h"

#include <QHash>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <openssl/evp.h>

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace {

// Never destroyed: libraries stay loaded for the run.
QHash<QByteArray, std::shared_ptr<DynamicLibrary>>& loaded() {
    static auto* map = new QHash<QByteArray, std::shared_ptr<DynamicLibrary>>;
    return *map;
}

// The identity of a module version. OpenSSL's digest uses the processor's SHA extensions, several
// times faster than a portable one on 4 MB modules.
QByteArray sha256(const QByteArray& bytes) {
    QByteArray digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()),
                   reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(),
                   nullptr) != 1)
        return {};
    digest.truncate(static_cast<qsizetype>(length));
    return digest;
}

QString errnoText(const char* what) {
    return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(std::strerror(errno));
}

// An executable in-memory file. Kernels from 6.3 know MFD_EXEC, and their vm.memfd_noexec
// setting can otherwise make the file non-executable; older kernels refuse the flag as unknown.
int makeMemfd(const QByteArray& name) {
    const unsigned base = MFD_CLOEXEC | MFD_ALLOW_SEALING;
    int fd = memfd_create(name.constData(), base | MFD_EXEC);
    if (fd < 0 && errno == EINVAL)
        fd = memfd_create(name.constData(), base);
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

DynamicLibrary::DynamicLibrary(void* handle, int fd)
    : m_handle(handle)
    , m_fd(fd) {}

std::shared_ptr<DynamicLibrary> DynamicLibrary::load(const QByteArray& bytes, const QString& name,
                                                     QString* error) {
    const QByteArray digest = sha256(bytes);
    if (digest.isEmpty()) {
        *error = QStringLiteral("sha256 failed");
        return nullptr;
    }
    if (auto it = loaded().constFind(digest); it != loaded().constEnd())
        return *it;

    const int fd = makeMemfd(name.toUtf8());
    if (fd < 0) {
        *error = errnoText("memfd_create");
        return nullptr;
    }
    if (!writeAll(fd, bytes) ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        *error = errnoText("memfd");
        ::close(fd);
        return nullptr;
    }
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
    dlerror();
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* message = dlerror();
        *error = message ? QString::fromUtf8(message) : QStringLiteral("dlopen failed");
        // Nothing was loaded under this path, so the descriptor may be reused.
        ::close(fd);
        return nullptr;
    }
    auto library = std::make_shared<DynamicLibrary>(handle, fd);
    loaded().insert(digest, library);
    return library;
}

void* DynamicLibrary::symbol(const char* name, QString* error) const {
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address) {
        const char* message = dlerror();
        *error = message ? QString::fromUtf8(message) : QStringLiteral("symbol not found");
    }
    return address;
}
