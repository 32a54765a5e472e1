#include "platform/core/Log.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

Q_LOGGING_CATEGORY(logNet, "lorimo.net")
Q_LOGGING_CATEGORY(logRoom, "lorimo.room")
Q_LOGGING_CATEGORY(logRtmp, "lorimo.rtmp")
Q_LOGGING_CATEGORY(logMedia, "lorimo.media")
Q_LOGGING_CATEGORY(logWeb, "lorimo.web")

namespace logging {
namespace {

using Snapshot = std::shared_ptr<const QStringList>;

// Writers change the tables under the lock and publish a fresh list; readers take the current
// list under the lock and redact with it outside, so a line never waits on another's regexes.
struct Secrets {
    QMutex mutex;
    QSet<QString> forRun;
    QHash<QString, int> scoped; // value -> live scopes holding it
    Snapshot current = std::make_shared<const QStringList>();

    void publish() {
        QSet<QString> all = forRun;
        for (auto it = scoped.cbegin(); it != scoped.cend(); ++it)
            all.insert(it.key());
        QStringList list(all.cbegin(), all.cend());
        // Longer first, so a secret that contains another is hidden whole.
        std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        current = std::make_shared<const QStringList>(std::move(list));
    }
    Snapshot snapshot() {
        QMutexLocker lock(&mutex);
        return current;
    }
};

Secrets& secrets() {
    // Process-lifetime, like the message handler that reads it.
    static Secrets* s = new Secrets;
    return *s;
}

bool worthHiding(const QString& value) {
    return value.size() >= 4;
}

// The patterns are per thread: one pattern object is not matched from two threads at once.

// Keys whose values are secrets wherever they appear.
const char* const kSecretKeys =
    "session|sessionkey|pwd|pass|password|passwd|md5pass|m5dpass|_m5dpass|_sessionkey|"
    "roompwd|room_pwd|token";

const QRegularExpression& queryPattern() {
    thread_local const QRegularExpression re(
        QStringLiteral("([?&;\\s]|^)(%1)=([^&\\s\"']*)").arg(QLatin1String(kSecretKeys)),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A web-API request carries its whole JSON argument, log-in names and digests included, in
// "parameter": the value runs to the end of the query value, quotes and braces included.
const QRegularExpression& parameterPattern() {
    thread_local const QRegularExpression re(QStringLiteral("([?&;\\s]|^)(parameter)=([^&\\s]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& jsonPattern() {
    thread_local const QRegularExpression re(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\s]+)")
            .arg(QLatin1String(kSecretKeys)),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    const QByteArray line = redact(msg).toLocal8Bit();
    const char* level = "debug";
    switch (type) {
    case QtDebugMsg:
        level = "debug";
        break;
    case QtInfoMsg:
        level = "info";
        break;
    case QtWarningMsg:
        level = "warning";
        break;
    case QtCriticalMsg:
        level = "critical";
        break;
    case QtFatalMsg:
        level = "fatal";
        break;
    }
    const char* category = context.category;
    if (category && std::strcmp(category, "default") != 0)
        std::fprintf(stderr, "[%s] %s: %s\n", level, category, line.constData());
    else
        std::fprintf(stderr, "[%s] %s\n", level, line.constData());
    std::fflush(stderr);
}

} // namespace

void install() {
    qInstallMessageHandler(handler);
}

void addSecret(const QString& value) {
    if (!worthHiding(value))
        return;
    Secrets& s = secrets();
    QMutexLocker lock(&s.mutex);
    if (s.forRun.contains(value))
        return;
    s.forRun.insert(value);
    s.publish();
}

void clearSecretsForTesting() {
    Secrets& s = secrets();
    QMutexLocker lock(&s.mutex);
    s.forRun.clear();
    s.scoped.clear();
    s.publish();
}

void SecretScope::add(const QString& value) {
    if (!worthHiding(value) || m_values.contains(value))
        return;
    m_values.push_back(value);
    Secrets& s = secrets();
    QMutexLocker lock(&s.mutex);
    if (s.scoped[value]++ == 0 && !s.forRun.contains(value))
        s.publish();
}

SecretScope::~SecretScope() {
    Secrets& s = secrets();
    QMutexLocker lock(&s.mutex);
    bool changed = false;
    for (const QString& value : std::as_const(m_values)) {
        auto it = s.scoped.find(value);
        if (it == s.scoped.end() || --*it > 0)
            continue;
        s.scoped.erase(it);
        changed = changed || !s.forRun.contains(value);
    }
    if (changed)
        s.publish();
}

QString redact(const QString& line) {
    const Snapshot hidden = secrets().snapshot();
    QString out = line;
    for (const QString& s : *hidden)
        out.replace(s, QStringLiteral("***"));
    out.replace(parameterPattern(), QStringLiteral("\\1\\2=***"));
    out.replace(queryPattern(), QStringLiteral("\\1\\2=***"));
    out.replace(jsonPattern(), QStringLiteral("\\1\"***\""));
    return out;
}

} // namespace logging
