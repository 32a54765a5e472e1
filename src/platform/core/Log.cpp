#include "platform/core/Log.h"

#include <QRegularExpression>
#include <QSet>

#include <cstdio>

namespace logging {
namespace {

QSet<QString>& secrets() {
    static QSet<QString> s;
    return s;
}

// Keys whose values are secrets wherever they appear.
const char* const kSecretKeys =
    "session|sessionkey|pwd|pass|password|passwd|md5pass|m5dpass|_m5dpass|_sessionkey|"
    "roompwd|room_pwd|token";

const QRegularExpression& queryPattern() {
    static const QRegularExpression re(
        QStringLiteral("([?&;\\s]|^)(%1)=([^&\\s\"']*)").arg(QLatin1String(kSecretKeys)),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A web-API request carries its whole JSON argument, log-in names and digests included, in
// "parameter": the value runs to the end of the query value, quotes and braces included.
const QRegularExpression& parameterPattern() {
    static const QRegularExpression re(QStringLiteral("([?&;\\s]|^)(parameter)=([^&\\s]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& jsonPattern() {
    static const QRegularExpression re(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\s]+)")
            .arg(QLatin1String(kSecretKeys)),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

void handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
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
    std::fprintf(stderr, "[%s] %s\n", level, line.constData());
    std::fflush(stderr);
}

} // namespace

void install() {
    qInstallMessageHandler(handler);
}

void addSecret(const QString& value) {
    if (value.size() >= 4)
        secrets().insert(value);
}

void clearSecretsForTesting() {
    secrets().clear();
}

QString redact(const QString& line) {
    QString out = line;
    for (const QString& s : std::as_const(secrets()))
        out.replace(s, QStringLiteral("***"));
    out.replace(parameterPattern(), QStringLiteral("\\1\\2=***"));
    out.replace(queryPattern(), QStringLiteral("\\1\\2=***"));
    out.replace(jsonPattern(), QStringLiteral("\\1\"***\""));
    return out;
}

} // namespace logging
