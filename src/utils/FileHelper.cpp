/*
 * Turns a folder and a name into one path under the user's directory and does whole-file reading,
 * writing, probing and deleting on it. The constructor does the checking once; a refused name
 * leaves m_path empty, and the other methods test for that before touching the disk. The root is
 * read at construction, so setUserDirectory() affects only objects made afterwards.
 */
#include "utils/FileHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Shared by the getter and the setter; while it is empty, userDirectory() falls back to the home
// folder.
QString& userDirectoryOverride() {
    static QString dir;
    return dir;
}

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

// Compares whole steps, so "a/../b" is refused while "a..b/" passes; an empty folder passes and
// means the root itself.
bool isRelativeFolder(const QString& folder) {
    if (folder.startsWith(u'/') || folder.contains(u'\\') || folder.contains(QChar(0)))
        return false;
    const auto steps = folder.split(u'/', Qt::SkipEmptyParts);
    for (const auto& step : steps)
        if (step == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

QString FileHelper::userDirectory() {
    const QString& dir = userDirectoryOverride();
    if (!dir.isEmpty())
        return dir;
    return QDir::homePath();
}

void FileHelper::setUserDirectory(const QString& dir) {
    userDirectoryOverride() = dir;
}

FileHelper::FileHelper(QString name, QString folder) {
    if (!isPlainName(name) || !isRelativeFolder(folder))
        return;
    QString root = userDirectory();
    if (root.isEmpty())
        return;
    if (!root.endsWith(u'/'))
        root += u'/';
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    m_path = root + folder + name;
}

bool FileHelper::write(const QByteArray& bytes) const {
    if (m_path.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write must not replace the old file: cancelWriting() makes the commit() below
    // discard the temporary one.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> FileHelper::read() const {
    if (m_path.isEmpty())
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 expected = file.size();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != expected)
        return std::nullopt;
    return bytes;
}

qint64 FileHelper::exists() const {
    if (m_path.isEmpty())
        return -1;
    const QFileInfo info(m_path);
    return info.isFile() ? info.size() : -1;
}

bool FileHelper::remove() const {
    return !m_path.isEmpty() && QFile::remove(m_path);
}
