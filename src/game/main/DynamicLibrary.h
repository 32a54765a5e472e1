#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A module loaded from bytes in memory: the bytes are copied into a sealed in-memory file
// (no shrink, grow or write) and loaded from /proc/self/fd/N, so the code that runs is exactly
// the bytes given. Libraries are never unloaded, and their in-memory files stay open for the
// run: the dynamic loader matches an already loaded library by its path, so a reused
// descriptor number would silently hand back an earlier library. The same bytes (same
// SHA-256) load once and are reused after that.
class DynamicLibrary {
public:
    [[nodiscard]] void* symbol(const char* name, QString* error) const;

    DynamicLibrary(void* handle, int fd);
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

private:
    // Only the module helper loads, and only bytes that passed the maker-signature check.
    friend class ModuleHelper;
    // The library for these bytes, loaded now unless loaded before; nullptr with the dynamic
    // loader's message in error.
    [[nodiscard]] static std::shared_ptr<DynamicLibrary> load(const QByteArray& bytes,
                                                              const QString& name, QString* error);

    void* m_handle;
    int m_fd;
};
