#pragma once

#include "game/main/IPluginLoader.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Debug;
class ModuleHelper;

// The host's loader for one module address. It starts the load at once, in its constructor:
// a missing file or refused bytes are reported before the constructor returns. Each loader
// has a ModuleHelper of its own, so destroying one loader never cuts off another's load.
class MobilePluginLoader final : public IPluginLoader {
public:
    using CompleteFn = std::function<void(const QString& url)>;
    using ErrorFn = std::function<void(const QString& url, const QString& error)>;
    using ProgressFn = std::function<void(const QString& url, quint32 loaded, quint32 total)>;

    MobilePluginLoader(const QString& url, const QString& classname, CompleteFn onComplete,
                       ErrorFn onError, ProgressFn onProgress, Debug* channel, bool needInit);
    ~MobilePluginLoader() override;

    // The class in the application's code space; a missing one writes a warning on the
    // channel and answers nothing.
    [[nodiscard]] std::shared_ptr<const ModuleClass>
    GetInterface(const QString& qualifiedName) override;
    [[nodiscard]] QObject* GetDisplayObject() override;
    void destroy() override;

    [[nodiscard]] bool initComplete() const { return m_InitComplete; }

private:
    void log(const QString& text);

    std::unique_ptr<ModuleHelper> m_ModuleHelper;
    QString m_Url;
    CompleteFn m_OnComplete;
    ErrorFn m_OnError;
    ProgressFn m_OnProgress;
    Debug* m_Debug;
    bool m_NeedInit;
    bool m_InitComplete = false;
    bool m_destroyed = false;
};
