/*
 * Connects one module load to the host's callbacks. The constructor opens the module through its
 * helper, whose notices come back to three lambdas that log and pass on the address, error or
 * progress. Class lookups go to the shared code space and not to this module alone, while destroy
 * drops the callbacks and closes the helper.
 */
#include "game/main/MobilePluginLoader.h"

#include "game/Debug.h"
#include "game/main/CodeSpace.h"
#include "utils/ModuleHelper.h"

MobilePluginLoader::MobilePluginLoader(const QString& url, const QString& /*classname*/,
                                       CompleteFn onComplete, ErrorFn onError,
                                       ProgressFn onProgress, Debug* channel, bool needInit)
    : m_ModuleHelper(std::make_unique<ModuleHelper>())
    , m_Url(url)
    , m_OnComplete(std::move(onComplete))
    , m_OnError(std::move(onError))
    , m_OnProgress(std::move(onProgress))
    , m_Debug(channel)
    , m_NeedInit(needInit) {
    // The lambdas can run before this call returns, so all the members they use must be set in the
    // initialiser list.
    m_ModuleHelper->openModule(
        url,
        [this](const ModuleNotice&) {
            // A module counts as initialised once its visual instance exists.
            m_InitComplete = true;
            // destroy() clears m_Url, so the copy keeps the address valid for the callback and the
            // log line after it.
            const QString address = m_Url;
            log(QStringLiteral("Module Init Complete:") + address);
            // Held by copy: the host may destroy this loader from inside the call.
            if (CompleteFn fn = m_OnComplete)
                fn(address);
            log(QStringLiteral("Module Loaded:") + address);
        },
        [this](const ModuleNotice& notice) {
            const QString address = m_Url;
            log(QStringLiteral("Module Load Error:") + address);
            if (ErrorFn fn = m_OnError)
                fn(address, notice.toString());
        },
        [this](const ModuleNotice& notice) {
            if (ProgressFn fn = m_OnProgress)
                fn(m_Url, notice.loaded, notice.total);
        });
}

MobilePluginLoader::~MobilePluginLoader() = default;

void MobilePluginLoader::log(const QString& text) {
    if (m_Debug)
        m_Debug->log(text);
}

std::shared_ptr<const ModuleClass> MobilePluginLoader::GetInterface(const QString& qualifiedName) {
    auto cls = CodeSpace::find(qualifiedName);
    // A destroyed loader still finds classes, but has no channel left to warn on.
    if (!cls && m_Debug)
        m_Debug->waring(qualifiedName + QStringLiteral(" not exist. ") +
                        QStringLiteral("no such class"));
    return cls;
}

QObject* MobilePluginLoader::GetDisplayObject() {
    return m_destroyed ? nullptr : m_ModuleHelper->getVisualElement();
}

void MobilePluginLoader::destroy() {
    // Callbacks and channel go before the helper is closed, so a notice raised by close() reaches
    // neither the host nor the log.
    m_OnComplete = nullptr;
    m_OnError = nullptr;
    m_OnProgress = nullptr;
    m_Url.clear();
    m_Debug = nullptr;
    m_NeedInit = false;
    // From here on initComplete() answers true, whether or not a module was loaded.
    m_InitComplete = true;
    m_destroyed = true;
    m_ModuleHelper->close();
}
