#pragma once

#include <QString>

// Console logging for the developer. Every line passes a redaction step first, so session
// keys, password digests, room passwords and log-in queries never reach the console.
namespace logging {

// Installs the redacting message handler for qDebug/qInfo/qWarning/qCritical.
void install();

// Registers a secret value (a session key, a digest): any later log line containing it shows
// "***" in its place. Empty and very short values are ignored.
void addSecret(const QString& value);
void clearSecretsForTesting();

// The text with secrets removed: registered values, and the values of secret keys in query
// strings ("session=...", "pwd=...") and JSON texts ("MD5pass":"...").
[[nodiscard]] QString redact(const QString& line);

} // namespace logging
