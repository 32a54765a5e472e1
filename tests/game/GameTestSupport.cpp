/*
 * Installs prebuilt test modules into a temporary package folder and turns log and load callbacks
 * into string lists that tests compare. install() copies a module, signs it there if asked, and
 * returns the file URL that a test hands to the host as the load address. The recorders append in
 * call order, so their lists show sequence as well as content.
 */
#include "GameTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gametest {

QString builtModule(const QString& cls) {
    return QStringLiteral(TEST_MODULE_DIR "/") + cls + QStringLiteral(".main.so");
}

bool moduleCodeRan(const QString& cls) {
    return qEnvironmentVariableIsSet(("TG_LOADED_" + cls).toUtf8().constData());
}

QString Packages::install(const QString& cls, const QString& fileName, bool sign) {
    const QString folder = m_dir.path() + QStringLiteral("/halvex/") + cls;
    QDir().mkpath(folder);
    const QString path =
        folder + u'/' + (fileName.isEmpty() ? cls + QStringLiteral(".main.so") : fileName);
    // QFile::copy refuses to overwrite, so a reinstall must clear the old module first. The old
    // signature goes too, or an unsigned install would still find one beside it.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".sig"));
    QFile::copy(builtModule(cls), path);
    if (sign)
        m_signer.signFile(path);
    return QUrl::fromLocalFile(path).toString();
}

QStringList RecordingListener::logs() const {
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(QStringLiteral("log:")))
            out << l.mid(4);
    return out;
}

void RecordingState::OnPluginLoadComplete(const QString& url, Plugin* plugin) {
    lastPlugin = plugin;
    notices << QStringLiteral("complete ") + url;
}

void RecordingState::OnPluginLoadStart(const QString& url, bool queued) {
    notices << QStringLiteral("start ") + url + (queued ? QStringLiteral(" queued") : QString());
}

void RecordingState::OnPluginLoadError(const QString& url, const QString& error) {
    notices << QStringLiteral("error ") + url + u' ' + error;
}

void RecordingState::OnPluginLoadProgress(const QString& url, quint32 loaded, quint32 total) {
    notices << QStringLiteral("progress %1 %2/%3").arg(url).arg(loaded).arg(total);
}

} // namespace gametest
