#pragma once

#include "native/FriendExtension.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class NativeContext;

// The one gateway to the native background service. The first getInstance() opens the context
// through the installed factory; a context that did not open stays missing for the whole run,
// and then every call does nothing and answers its "missing" value. Status notifications are
// parsed here and dispatched at once as ServiceExtensionEvent, BroadcastExtensionEvent or
// ProcessExtensionEvent on the event class's dispatcher.
//
// The argument of checkUser carries the password digest: it is never logged.
class ServiceExtension final : public QObject {
    Q_OBJECT
public:
    static constexpr int FOREGROUND_STATUS_VISIBLE = 0;
    static constexpr int FOREGROUND_STATUS_HOME = 1;
    static constexpr int FOREGROUND_STATUS_BACK = 2;

    static inline const QString EVENT_BROADCAST = QStringLiteral("broadcast_event");
    static inline const QString EVENT_PROCESS = QStringLiteral("process_event");
    static inline const QString EVENT_SERVICE = QStringLiteral("service_event");
    static inline const QString EVENT_FRIEND = QStringLiteral("friend_event");

    using ContextFactory = std::function<std::unique_ptr<NativeContext>()>;

    [[nodiscard]] static ServiceExtension& getInstance();
    // Takes effect for the next instance made; the default makes the desktop stand-in.
    static void setContextFactory(ContextFactory factory);
    // Drops the instance, so the next getInstance() opens a context again.
    static void resetForTesting();

    ~ServiceExtension() override;

    bool startService();
    bool stopService();
    [[nodiscard]] bool isNeedHelp();
    void setForegroundStatus(int status);
    void checkUser(const QString& uin, const QString& pwd, const QString& nick, bool isVisitor,
                   const std::optional<QString>& gender = std::nullopt);
    void checkVersion(const QString& versionID);
    void checkArea(const QString& area);
    void checkRoom(const QString& roomid, const QString& action);
    void checkGiftFlow(const QString& to_uin, const QString& gift_name, uint32_t gift_num,
                       uint32_t amount);
    void cleanNotify();
    void checkMessageBox();
    void upgrade(const QString& url);
    bool setupPlugin(const QString& url, const QString& path, const QString& filename);
    bool uninstallPlugin(const QString& path);
    bool vibrate();
    bool turnBackground();
    // The native runtime's version and information texts; "" without the extension.
    [[nodiscard]] QString getVersion();
    [[nodiscard]] QString getInfo();

    [[nodiscard]] FriendExtension& friendExt();
    [[nodiscard]] bool isMissing() const { return m_context == nullptr; }

private:
    explicit ServiceExtension(std::unique_ptr<NativeContext> context);
    QVariant call(const char* function, const QVariantList& args = {});
    bool callForBool(const char* function, const QVariantList& args = {});
    void onStatus(const QString& code, const QString& level);

    std::unique_ptr<NativeContext> m_context;
    std::unique_ptr<FriendExtension> m_friendExt;
};
