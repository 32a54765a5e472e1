#pragma once

#include "native/PackageUnpacker.h"
#include "platform/core/Time.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <thread>

class QFile;
class QNetworkReply;

// Installs game packages under the user's folder for the desktop stand-in of the native
// service: one job at a time, in the order taken. A job downloads the package over http or
// https into a hidden temporary file under "halvex/", unpacks it on a worker thread into a
// hidden new folder beside the package folder, checks its descriptor and entry module, and
// swaps the folder in whole. Nothing from a package is ever run here.
//
// Each step is reported as a JSON record {"cmd":..., "tag":filename}, on the UI thread and
// never inside take(): PLUGIN_STARTED, PLUGIN_PROGRESS (0..89), PLUGIN_SETUP, then
// PLUGIN_COMPLETE or PLUGIN_ERROR with a text that holds neither the address nor a path.
class PluginInstaller final : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(const QString& json)>;

    struct Limits {
        qint64 maxDownloadBytes = 128LL * 1024 * 1024;
        int idleTimeoutMs = 30'000;
        packageunpacker::Limits unpack;
    };

    explicit PluginInstaller(Report report, QObject* parent = nullptr);
    ~PluginInstaller() override;

    // False when the arguments are refused (see the class text); true when the job is taken,
    // or one for the same filename is queued or running already.
    bool take(const QString& url, const QString& path, const QString& filename);

    void setLimitsForTesting(const Limits& limits) { m_limits = limits; }
    [[nodiscard]] static Limits defaultLimits() { return {}; }

    static inline const QString kDownloadFailed = QStringLiteral("下载失败");
    static inline const QString kInvalidPackage = QStringLiteral("安装包无效");
    static inline const QString kNoSpace = QStringLiteral("存储空间不足");

    // The package folder's name for a package file name, or "" when it is refused.
    [[nodiscard]] static QString packageName(const QString& filename);

private:
    struct Job {
        QUrl url;
        QString filename;
        QString package;
    };
    enum class Result { Complete, Invalid, NoSpace };

    void startNext();
    void startDownload();
    void onReadyRead();
    void onFinished();
    void failDownload();
    void finishJob(const QString& error);
    void record(QJsonObject fields);
    [[nodiscard]] QString halvexDir() const;
    void removeLeftovers() const;
    static Result installOnWorker(const QString& halvex, const QString& package,
                                  const QString& archive, const packageunpacker::Limits& limits);

    Report m_report;
    Limits m_limits;
    std::deque<Job> m_queue; // the front is the running job
    bool m_running = false;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<Timer> m_idle;
    qint64 m_received = 0;
    qint64 m_announced = -1;
    int m_percent = -1;
    bool m_downloadFailed = false;
    std::thread m_worker;
};
