#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// Console logging for the developer. Every line passes a redaction step first, so session
// keys, password digests, room passwords and log-in queries never reach the console.
//
// Qt's network and multimedia back ends log from their own threads through the same handler:
// every function here may be called from any thread.
namespace logging {

// Installs the redacting message handler for qDebug/qInfo/qWarning/qCritical.
void install();

// Registers a secret value (a session key, a digest) for the rest of the run: any later log line
// containing it shows "***" in its place. Empty and very short values are ignored.
void addSecret(const QString& value);
void clearSecretsForTesting();

// Secrets of one session (a room log-in): registered while the scope lives and forgotten when it
// goes, unless registered for the run or by another live scope as well.
class SecretScope {
public:
    SecretScope() = default;
    ~SecretScope();
    SecretScope(const SecretScope&) = delete;
    SecretScope& operator=(const SecretScope&) = delete;

    void add(const QString& value);

private:
    QStringList m_values;
};

// The text with secrets removed: registered values, and the values of secret keys in query
// strings ("session=...", "pwd=...") and JSON texts ("MD5pass":"...").
[[nodiscard]] QString redact(const QString& line);

} // namespace logging

// One category per area whose failures a user would otherwise see only as "it doesn't work".
Q_DECLARE_LOGGING_CATEGORY(logNet)   // HTTP transfers
Q_DECLARE_LOGGING_CATEGORY(logRoom)  // the room transport
Q_DECLARE_LOGGING_CATEGORY(logRtmp)  // RTMP connections and streams
Q_DECLARE_LOGGING_CATEGORY(logMedia) // scheduling, version queries, decoding
Q_DECLARE_LOGGING_CATEGORY(logWeb)   // web API calls, pictures, the stamp catalogue
