#pragma once

#include "platform/core/Json.h"

#include <QByteArray>
#include <QString>

// A named key-value store that survives restarts: one JSON object in "<name>.json" under the
// user's application data folder. Every set() or remove() rewrites the file whole through a
// save-and-rename, so a crash never leaves a half-written store. A file that is missing, too
// large, not JSON or not an object counts as an empty store (logged, never fatal); the next
// write replaces it.
//
// One instance per name for the run; used from the UI thread only.
class LocalStore {
public:
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    [[nodiscard]] static LocalStore& open(const QString& name = QStringLiteral("lorimo"));

    // Points every store at dir and drops the open instances, so the next open() reads the
    // file again as a new run would. An empty dir goes back to the application data folder.
    static void setDirectoryForTesting(const QString& dir);
    static void dropInstancesForTesting();

    // The stored value, or json::missing() when the key is absent.
    [[nodiscard]] const Json& get(const QString& key) const;
    [[nodiscard]] bool contains(const QString& key) const;

    // Both return false, and leave the store as it was, when the file could not be written.
    bool set(const QString& key, const Json& value);
    bool remove(const QString& key);

    [[nodiscard]] const QString& filePath() const { return m_path; }

    // The store's content from file bytes: always an object, empty when the bytes are not one.
    [[nodiscard]] static Json decode(const QByteArray& bytes);

    explicit LocalStore(QString path);

private:
    bool commit(const Json& next);

    QString m_path;
    Json m_data;
};
