#include "platform/store/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

namespace {

struct LoadState {
    QHash<QString, QString> values;
    int outstanding = 0;
    bool failed = false;
};

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service)) {}

std::unique_ptr<KeychainSecretStore>
KeychainSecretStore::open(const QStringList& names, int timeoutMs, const QString& service) {
    auto state = std::make_shared<LoadState>();
    QEventLoop loop;
    // Jobs that outlive a time-out finish later; the guard's end disconnects them from state
    // and the loop.
    auto guard = std::make_unique<QObject>();
    for (const QString& name : names) {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(name);
        ++state->outstanding;
        QObject::connect(job, &QKeychain::Job::finished, guard.get(),
                         [state, name, &loop](QKeychain::Job* j) {
                             if (j->error() == QKeychain::NoError)
                                 state->values.insert(
                                     name, static_cast<QKeychain::ReadPasswordJob*>(j)->textData());
                             else if (j->error() != QKeychain::EntryNotFound)
                                 state->failed = true;
                             if (--state->outstanding == 0 || state->failed)
                                 loop.quit();
                         });
        job->start();
    }
    if (state->outstanding > 0) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    guard.reset();
    if (state->failed || state->outstanding > 0) {
        qInfo("secret service unavailable: credentials are kept for this run only");
        return nullptr;
    }
    std::unique_ptr<KeychainSecretStore> store(new KeychainSecretStore(service));
    store->m_values = std::move(state->values);
    return store;
}

void KeychainSecretStore::write(const QString& name, const QString& value,
                                std::function<void()> onPersistFailed) {
    m_values.insert(name, value);
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(name);
    job->setTextData(value);
    ++m_pending;
    connect(job, &QKeychain::Job::finished, this,
            [this, onPersistFailed = std::move(onPersistFailed)](QKeychain::Job* j) {
                if (j->error() != QKeychain::NoError) {
                    qWarning() << "secret service refused a write:" << j->error();
                    if (onPersistFailed)
                        onPersistFailed();
                }
                jobDone();
            });
    job->start();
}

void KeychainSecretStore::remove(const QString& name) {
    m_values.remove(name);
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(name);
    ++m_pending;
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* j) {
        if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
            qWarning() << "secret service refused a removal:" << j->error();
        jobDone();
    });
    job->start();
}

void KeychainSecretStore::jobDone() {
    if (--m_pending == 0)
        Q_EMIT settled();
}

bool KeychainSecretStore::waitForPending(int timeoutMs) {
    if (m_pending == 0)
        return true;
    QEventLoop loop;
    connect(this, &KeychainSecretStore::settled, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return m_pending == 0;
}
