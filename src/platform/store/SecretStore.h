#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Protected storage for credentials (password digests, session keys), read synchronously.
//
// Every implementation keeps a memory copy: read() answers from it at once, and write() and
// remove() change it at once before any slower work to persist the change. Values never go
// to a plain file and never to the log.
//
// The app holds one installed store (instance()); until something is installed it is a
// memory-only store, so secrets then live for the run only.
class SecretStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SecretStore() override = default;

    [[nodiscard]] static SecretStore& instance();
    static void install(std::unique_ptr<SecretStore> store);

    // "" when nothing is stored under name.
    [[nodiscard]] virtual QString read(const QString& name) const = 0;
    // onPersistFailed runs (possibly later, on the event loop) when the value could not be
    // kept beyond the run; the memory copy holds it all the same.
    virtual void write(const QString& name, const QString& value,
                       std::function<void()> onPersistFailed = {}) = 0;
    virtual void remove(const QString& name) = 0;
    // Whether values outlive the run.
    [[nodiscard]] virtual bool available() const = 0;
};
