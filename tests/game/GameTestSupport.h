#pragma once

#include "fixtures/ModuleSigning.h"
#include "game/plugin/IDebug.h"
#include "game/plugin/IPluginState.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

class Plugin;

namespace gametest {

// The built test module of that class.
[[nodiscard]] QString builtModule(const QString& cls);
// Whether the module's static initialiser has run in this process.
[[nodiscard]] bool moduleCodeRan(const QString& cls);

// A package folder of installed, signed test modules under a temporary user folder.
class Packages {
public:
    explicit Packages(const ModuleSigner& signer)
        : m_signer(signer) {}
    // Copies the module (under another file name when given), signs it, answers its address.
    QString install(const QString& cls, const QString& fileName = {}, bool sign = true);
    [[nodiscard]] QString pathOf(const QString& url) const { return QUrl(url).toLocalFile(); }
    [[nodiscard]] QString root() const { return m_dir.path(); }

private:
    const ModuleSigner& m_signer;
    QTemporaryDir m_dir;
};

// Records every message a channel hands its listeners, as "level:message".
class RecordingListener : public IDebug {
public:
    void(assert)(const QVariant& condition, const QString& message) override {
        lines << QStringLiteral("assert:") + message;
        conditions << condition;
    }
    void waring(const QString& m) override { lines << QStringLiteral("waring:") + m; }
    void error(const QString& m) override { lines << QStringLiteral("error:") + m; }
    void log(const QString& m) override { lines << QStringLiteral("log:") + m; }
    void debug(const QString& m) override { lines << QStringLiteral("debug:") + m; }

    // The messages heard at level log, without the level.
    [[nodiscard]] QStringList logs() const;

    QStringList lines;
    QVariantList conditions;
};

// Records the notices of a load-state sink.
class RecordingState : public IPluginState {
public:
    void OnPluginLoadComplete(const QString& url, Plugin* plugin) override;
    void OnPluginLoadStart(const QString& url, bool queued) override;
    void OnPluginLoadError(const QString& url, const QString& error) override;
    void OnPluginLoadProgress(const QString& url, quint32 loaded, quint32 total) override;

    QStringList notices;
    Plugin* lastPlugin = nullptr;
};

} // namespace gametest
