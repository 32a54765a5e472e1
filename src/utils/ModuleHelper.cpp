#include "utils/ModuleHelper.h"

#include "game/main/CodeSpace.h"
#include "game/main/DynamicLibrary.h"
#include "game/main/ModuleVerifier.h"
#include "game/plugin/ModuleAbi.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <sys/stat.h>

namespace {

const QString kMissing = QStringLiteral("文件不存在！");
const QString kRefused = QStringLiteral("模块校验失败");
const QString kWrongAbi = QStringLiteral("模块接口版本不符");

// The local path of a file: address, or "" for anything else.
QString localPath(const QString& url) {
    const QUrl u(url);
    return u.isValid() && u.isLocalFile() ? u.toLocalFile() : QString();
}

bool isRegularFile(QFile& f) {
    struct stat st {};
    return fstat(f.handle(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

ModuleHelper::ModuleHelper(QObject* parent)
    : QObject(parent) {}

ModuleHelper::~ModuleHelper() = default;

bool ModuleHelper::openModule(const QString& url, NoticeFn ready, NoticeFn error,
                              NoticeFn progress) {
    if (!m_isRelease || m_display)
        close();
    m_OnComplete = std::move(ready);
    m_OnError = std::move(error);
    m_OnProgress = std::move(progress);
    m_currentKey = url;

    const QString path = localPath(url);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || !isRegularFile(file)) {
        fail(kMissing);
        return false;
    }
    if (file.size() > kMaxModuleBytes) {
        fail(kRefused);
        return false;
    }
    QByteArray bytes = file.read(kMaxModuleBytes + 1);
    file.close();
    QFile sigFile(path + QStringLiteral(".sig"));
    QByteArray signature;
    if (sigFile.open(QIODevice::ReadOnly) && isRegularFile(sigFile))
        signature = sigFile.read(ModuleVerifier::kSignatureBytes + 1);
    if (bytes.size() > kMaxModuleBytes || !ModuleVerifier::trusted().verify(bytes, signature)) {
        fail(kRefused);
        return false;
    }
    m_bytes = std::move(bytes);
    m_isRelease = false;
    const quint64 generation = ++m_generation;
    QMetaObject::invokeMethod(
        this, [this, generation] { load(generation); }, Qt::QueuedConnection);
    return true;
}

void ModuleHelper::fail(const QString& text) {
    NoticeFn error = std::move(m_OnError);
    m_OnComplete = nullptr;
    m_OnProgress = nullptr;
    m_bytes.clear();
    m_isRelease = true;
    if (error)
        error(ModuleNotice{ModuleNotice::Kind::Error, text, 0, 0});
}

void ModuleHelper::load(quint64 generation) {
    if (generation != m_generation || m_isRelease)
        return;
    QString error;
    const QString name = QFileInfo(localPath(m_currentKey)).fileName();
    const std::shared_ptr<DynamicLibrary> library = DynamicLibrary::load(m_bytes, name, &error);
    const OrvaneModuleInfo* info = nullptr;
    if (library) {
        if (auto entry =
                reinterpret_cast<OrvaneModuleEntry>(library->symbol(kOrvaneModuleEntry, &error))) {
            try {
                info = entry();
            } catch (...) {
                info = nullptr;
            }
        }
        if (info && info->abiVersion != kOrvaneAbiVersion) {
            info = nullptr;
            error = kWrongAbi;
        } else if (!info && error.isEmpty()) {
            error = kWrongAbi;
        }
    }
    if (!info) {
        fail(error);
        return;
    }
    CodeSpace::addTable(*info);

    QPointer<ModuleHelper> self(this);
    const auto size = static_cast<quint32>(m_bytes.size());
    if (m_OnProgress)
        m_OnProgress(ModuleNotice{ModuleNotice::Kind::Progress, {}, size, size});
    if (!self || generation != m_generation)
        return;
    QObject* display = nullptr;
    try {
        display = info->createInstance ? info->createInstance() : nullptr;
    } catch (...) {
        display = nullptr;
    }
    m_display.reset(display ? display : new QObject);
    NoticeFn ready = std::move(m_OnComplete);
    m_OnError = nullptr;
    if (ready)
        ready(ModuleNotice{ModuleNotice::Kind::Ready, {}, size, size});
}

void ModuleHelper::close(const QString&) {
    m_display.reset();
    m_bytes.clear();
    m_bytes.squeeze();
    m_isRelease = true;
    ++m_generation;
    m_OnComplete = nullptr;
    m_OnError = nullptr;
    m_OnProgress = nullptr;
}
