#include "platform/store/LocalStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <map>
#include <memory>

namespace {

QString& directoryOverride() {
    static QString dir;
    return dir;
}

std::map<QString, std::unique_ptr<LocalStore>>& instances() {
    static std::map<QString, std::unique_ptr<LocalStore>> m;
    return m;
}

QString storeDirectory() {
    if (!directoryOverride().isEmpty())
        return directoryOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

LocalStore& LocalStore::open(const QString& name) {
    auto& slot = instances()[name];
    if (!slot)
        slot = std::make_unique<LocalStore>(storeDirectory() + QLatin1Char('/') + name +
                                            QStringLiteral(".json"));
    return *slot;
}

void LocalStore::setDirectoryForTesting(const QString& dir) {
    directoryOverride() = dir;
    dropInstancesForTesting();
}

void LocalStore::dropInstancesForTesting() {
    instances().clear();
}

Json LocalStore::decode(const QByteArray& bytes) {
    std::optional<Json> parsed = json::parse(bytes);
    if (parsed && parsed->is_object())
        return std::move(*parsed);
    return Json::object();
}

LocalStore::LocalStore(QString path)
    : m_path(std::move(path))
    , m_data(Json::object()) {
    QFile file(m_path);
    if (!file.exists())
        return;
    if (file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        qWarning() << "local store" << QFileInfo(m_path).fileName()
                   << "unreadable or too large; starting empty";
        return;
    }
    std::optional<Json> parsed = json::parse(file.read(kMaxFileBytes + 1));
    if (parsed && parsed->is_object())
        m_data = std::move(*parsed);
    else
        qWarning() << "local store" << QFileInfo(m_path).fileName()
                   << "is not a JSON record; starting empty";
}

const Json& LocalStore::get(const QString& key) const {
    return json::field(m_data, key.toStdString());
}

bool LocalStore::contains(const QString& key) const {
    return m_data.contains(key.toStdString());
}

bool LocalStore::set(const QString& key, const Json& value) {
    Json next = m_data;
    next[key.toStdString()] = value;
    return commit(next);
}

bool LocalStore::remove(const QString& key) {
    if (!contains(key))
        return true;
    Json next = m_data;
    next.erase(key.toStdString());
    return commit(next);
}

bool LocalStore::commit(const Json& next) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    const std::string text = json::write(next);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        qWarning() << "local store" << QFileInfo(m_path).fileName()
                   << "could not be written:" << file.errorString();
        return false;
    }
    m_data = next;
    return true;
}
