#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One file under the user's directory, named by a folder text (ending in "/") and a file name.
// The picture cache and the game packages keep their files this way.
//
// Promises:
// - write() replaces the file as a whole: the bytes go to a temporary file that is renamed
//   over the old one, so no reader ever sees a half-written file; missing folders are made;
// - read() gives the whole file or nothing, never a part;
// - a folder or name that would lead outside the user's directory (".." steps, an absolute
//   folder, a name with a separator) names no file: write fails, read and exists find nothing.
class FileHelper {
public:
    FileHelper(QString name, QString folder);

    // True when every byte reached the file.
    [[nodiscard]] bool write(const QByteArray& bytes) const;
    // The whole content, or nothing when the file is missing or could not be read whole.
    [[nodiscard]] std::optional<QByteArray> read() const;
    // The size in bytes, or -1 when there is no such file.
    [[nodiscard]] qint64 exists() const;
    bool remove() const;

    // The full path, empty when the name or folder is not acceptable.
    [[nodiscard]] const QString& path() const { return m_path; }

    // The root every FileHelper path starts from: the user's home folder, which the picture
    // cache shares with the game packages; tests point it at a temporary folder.
    static QString userDirectory();
    static void setUserDirectory(const QString& dir);

private:
    QString m_path;
};
