#include "native/PluginInstaller.h"

#include "platform/net/HttpRequest.h"
#include "platform/net/UrlPolicy.h"
#include "utils/FileHelper.h"
#include "utils/GameDescriptor.h"
#include "utils/GamePackage.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstaller, "lorimo.native.install")

namespace {

const QString kHalvex = QStringLiteral("halvex");
const QString kDescriptor = QStringLiteral("META-INF/application.xml");

QString randomSuffix() {
    return QString::number(QRandomGenerator::global()->generate64(), 16);
}

bool removeTree(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile())
        return QFile::remove(path);
    return !info.exists() || QDir(path).removeRecursively();
}

} // namespace

PluginInstaller::PluginInstaller(Report report, QObject* parent)
    : QObject(parent)
    , m_report(std::move(report)) {}

PluginInstaller::~PluginInstaller() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_worker.joinable())
        m_worker.join();
    if (m_file)
        m_file->remove();
}

QString PluginInstaller::packageName(const QString& filename) {
    const QString name = gamepackage::packageNameOf(filename);
    if (name.isEmpty())
        return {};
    // The picture cache's folder, and the hidden working names of the jobs.
    if (name == QLatin1String("cache") || name.startsWith(QLatin1Char('.')))
        return {};
    return name;
}

bool PluginInstaller::take(const QString& url, const QString& path, const QString& filename) {
    const auto address = urlpolicy::checked(url);
    const QString package = packageName(filename);
    if (!address || package.isEmpty() ||
        path != kHalvex + QLatin1Char('/') + package + QLatin1Char('/'))
        return false;
    for (const Job& job : m_queue) {
        if (job.filename == filename)
            return true;
    }
    m_queue.push_back({*address, filename, package});
    if (!m_running) {
        m_running = true;
        QTimer::singleShot(0, this, &PluginInstaller::startNext);
    }
    return true;
}

QString PluginInstaller::halvexDir() const {
    return QDir(FileHelper::userDirectory()).filePath(kHalvex);
}

void PluginInstaller::record(QJsonObject fields) {
    fields.insert(QStringLiteral("tag"), m_queue.front().filename);
    if (m_report)
        m_report(QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
}

void PluginInstaller::removeLeftovers() const {
    const QDir dir(halvexDir());
    const auto hidden =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : hidden) {
        if (info.fileName().startsWith(QLatin1Char('.')))
            removeTree(info.filePath());
    }
}

void PluginInstaller::startNext() {
    if (m_queue.empty()) {
        m_running = false;
        return;
    }
    record({{QStringLiteral("cmd"), QStringLiteral("PLUGIN_STARTED")}});
    if (!QDir().mkpath(halvexDir())) {
        finishJob(kNoSpace);
        return;
    }
    removeLeftovers();
    startDownload();
}

void PluginInstaller::startDownload() {
    m_received = 0;
    m_announced = -1;
    m_percent = -1;
    m_downloadFailed = false;
    m_file = std::make_unique<QFile>(
        QDir(halvexDir()).filePath(QStringLiteral(".dl-") + randomSuffix()));
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        finishJob(kNoSpace);
        return;
    }
    QNetworkRequest request(m_queue.front().url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = HttpRequest::network().get(request);
    m_reply = reply;
    m_idle = Time::source().createTimer(this);
    m_idle->setSingleShot(true);
    connect(m_idle.get(), &Timer::timeout, this, [this] {
        qCInfo(lcInstaller) << "download stalled";
        failDownload();
    });
    m_idle->start(m_limits.idleTimeoutMs);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        const QUrl from = reply->url();
        const bool downgrade =
            from.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
        if (!urlpolicy::isAllowed(target) || downgrade) {
            qCInfo(lcInstaller) << "redirect refused";
            failDownload();
            return;
        }
        Q_EMIT reply->redirectAllowed();
    });
    // TLS errors are never ignored: the reply fails with them.
    connect(reply, &QNetworkReply::readyRead, this, &PluginInstaller::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &PluginInstaller::onFinished);
}

void PluginInstaller::onReadyRead() {
    QNetworkReply* reply = m_reply;
    if (reply == nullptr || m_downloadFailed)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return; // the finish decides
    if (m_announced < 0) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        m_announced = length.isValid() ? length.toLongLong() : 0;
        if (m_announced > m_limits.maxDownloadBytes) {
            failDownload();
            return;
        }
    }
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    m_idle->start(m_limits.idleTimeoutMs);
    m_received += data.size();
    if (m_received > m_limits.maxDownloadBytes) {
        failDownload();
        return;
    }
    if (m_file->write(data) != data.size()) {
        const bool full = QStorageInfo(halvexDir()).bytesAvailable() <= 0;
        m_downloadFailed = true;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        finishJob(full ? kNoSpace : kDownloadFailed);
        return;
    }
    if (m_announced > 0) {
        const int percent = static_cast<int>(std::min<qint64>(m_received * 89 / m_announced, 89));
        if (percent != m_percent) {
            m_percent = percent;
            record({{QStringLiteral("cmd"), QStringLiteral("PLUGIN_PROGRESS")},
                    {QStringLiteral("percent"), percent}});
        }
    }
}

void PluginInstaller::failDownload() {
    if (m_downloadFailed)
        return;
    m_downloadFailed = true;
    if (QNetworkReply* reply = m_reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    finishJob(kDownloadFailed);
}

void PluginInstaller::onFinished() {
    QNetworkReply* reply = m_reply;
    if (reply == nullptr || m_downloadFailed)
        return;
    onReadyRead();
    if (m_downloadFailed)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
    reply->disconnect(this);
    reply->deleteLater();
    m_reply = nullptr;
    m_idle.reset();
    if (!ok) {
        qCInfo(lcInstaller) << "download failed, status" << status << reply->error();
        m_downloadFailed = true;
        finishJob(kDownloadFailed);
        return;
    }
    if (!m_file->flush()) {
        finishJob(kNoSpace);
        return;
    }
    m_file->close();
    record({{QStringLiteral("cmd"), QStringLiteral("PLUGIN_SETUP")}});
    const QString halvex = halvexDir();
    const QString package = m_queue.front().package;
    const QString archive = m_file->fileName();
    const packageunpacker::Limits limits = m_limits.unpack;
    m_worker = std::thread([this, halvex, package, archive, limits] {
        const Result result = installOnWorker(halvex, package, archive, limits);
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                if (m_worker.joinable())
                    m_worker.join();
                finishJob(result == Result::Complete  ? QString()
                          : result == Result::NoSpace ? kNoSpace
                                                      : kInvalidPackage);
            },
            Qt::QueuedConnection);
    });
}

void PluginInstaller::finishJob(const QString& error) {
    m_idle.reset();
    m_reply = nullptr;
    if (m_file) {
        m_file->close();
        m_file->remove();
        m_file.reset();
    }
    if (error.isEmpty()) {
        record({{QStringLiteral("cmd"), QStringLiteral("PLUGIN_COMPLETE")}});
    } else {
        record({{QStringLiteral("cmd"), QStringLiteral("PLUGIN_ERROR")},
                {QStringLiteral("msg"), error}});
    }
    m_queue.pop_front();
    QTimer::singleShot(0, this, &PluginInstaller::startNext);
}

PluginInstaller::Result PluginInstaller::installOnWorker(const QString& halvex,
                                                         const QString& package,
                                                         const QString& archive,
                                                         const packageunpacker::Limits& limits) {
    const QString fresh = QDir(halvex).filePath(QLatin1Char('.') + package +
                                                QStringLiteral(".new-") + randomSuffix());
    const QByteArray freshPath = QFile::encodeName(fresh);
    if (::mkdir(freshPath.constData(), 0755) != 0)
        return errno == ENOSPC ? Result::NoSpace : Result::Invalid;
    const auto fail = [&](Result r) {
        removeTree(fresh);
        return r;
    };
    const int fd = ::open(freshPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(Result::Invalid);
    const auto outcome = packageunpacker::unpack(archive, fd, limits);
    ::close(fd);
    if (outcome != packageunpacker::Outcome::Ok)
        return fail(outcome == packageunpacker::Outcome::NoSpace ? Result::NoSpace
                                                                 : Result::Invalid);
    const auto descriptor = gamedescriptor::read(QDir(fresh).filePath(kDescriptor));
    if (!descriptor || !gamedescriptor::moduleFileInside(fresh, descriptor->content))
        return fail(Result::Invalid);

    const QString target = QDir(halvex).filePath(package);
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat st {};
    if (::lstat(targetPath.constData(), &st) != 0) {
        if (::rename(freshPath.constData(), targetPath.constData()) != 0)
            return fail(Result::Invalid);
        return Result::Complete;
    }
    // One step: the descriptor is never missing while a reader looks.
    if (::renameat2(AT_FDCWD, freshPath.constData(), AT_FDCWD, targetPath.constData(),
                    RENAME_EXCHANGE) == 0) {
        removeTree(fresh); // now the old folder
        return Result::Complete;
    }
    const QString aside = QDir(halvex).filePath(QLatin1Char('.') + package +
                                                QStringLiteral(".old-") + randomSuffix());
    if (::rename(targetPath.constData(), QFile::encodeName(aside).constData()) != 0)
        return fail(Result::Invalid);
    if (::rename(freshPath.constData(), targetPath.constData()) != 0) {
        ::rename(QFile::encodeName(aside).constData(), targetPath.constData());
        return fail(Result::Invalid);
    }
    removeTree(aside);
    return Result::Complete;
}
