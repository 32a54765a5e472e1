#include "native/ServiceExtension.h"

#include "native/BroadcastExtensionEvent.h"
#include "native/DesktopNativeContext.h"
#include "native/ProcessExtensionEvent.h"
#include "native/ServiceExtensionEvent.h"
#include "platform/core/Json.h"
#include "platform/core/ProcessWide.h"

#include <QDebug>

namespace {

ServiceExtension::ContextFactory& factory() {
    static ServiceExtension::ContextFactory f = [] {
        return std::make_unique<DesktopNativeContext>();
    };
    return f;
}

std::unique_ptr<ServiceExtension>& instance() {
    return processWide([] { return new std::unique_ptr<ServiceExtension>(); });
}

QString jsonArg(const Json& record) {
    return json::writeText(record);
}

} // namespace

ServiceExtension& ServiceExtension::getInstance() {
    auto& i = instance();
    if (!i) {
        std::unique_ptr<NativeContext> context = factory() ? factory()() : nullptr;
        i.reset(new ServiceExtension(std::move(context)));
    }
    return *i;
}

void ServiceExtension::setContextFactory(ContextFactory f) {
    factory() = std::move(f);
}

void ServiceExtension::resetForTesting() {
    instance().reset();
}

ServiceExtension::ServiceExtension(std::unique_ptr<NativeContext> context)
    : m_context(std::move(context)) {
    if (m_context) {
        connect(m_context.get(), &NativeContext::status, this, &ServiceExtension::onStatus);
    } else {
        qInfo("native service extension missing: calls answer their defaults");
    }
}

ServiceExtension::~ServiceExtension() {
    if (m_context)
        m_context->disconnect(this);
}

QVariant ServiceExtension::call(const char* function, const QVariantList& args) {
    if (!m_context)
        return {};
    return m_context->call(QString::fromLatin1(function), args);
}

bool ServiceExtension::callForBool(const char* function, const QVariantList& args) {
    const QVariant answer = call(function, args);
    return answer.typeId() == QMetaType::Bool && answer.toBool();
}

bool ServiceExtension::startService() {
    call("startService");
    return true;
}

bool ServiceExtension::stopService() {
    call("stopService");
    return true;
}

bool ServiceExtension::isNeedHelp() {
    return callForBool("isNeedHelp");
}

void ServiceExtension::setForegroundStatus(int status) {
    call("setForegroundStatus", {status});
}

void ServiceExtension::checkUser(const QString& uin, const QString& pwd, const QString& nick,
                                 bool isVisitor, const std::optional<QString>& gender) {
    Json r;
    r["cmd"] = "USER_CHECK";
    r["uin"] = jsonText(uin);
    r["pwd"] = jsonText(pwd);
    r["nick"] = jsonText(nick);
    r["identity"] = isVisitor ? "tourist" : "member";
    r["gender"] = gender ? jsonText(*gender) : Json(nullptr);
    call("checkUser", {jsonArg(r)});
}

void ServiceExtension::checkVersion(const QString& versionID) {
    Json r;
    r["cmd"] = "VERSION_INFO";
    r["version"] = jsonText(versionID);
    call("checkVersion", {jsonArg(r)});
}

void ServiceExtension::checkArea(const QString& area) {
    Json r;
    r["cmd"] = "HALL_AREA";
    r["hall_area"] = jsonText(area);
    call("checkArea", {jsonArg(r)});
}

void ServiceExtension::checkRoom(const QString& roomid, const QString& action) {
    Json r;
    r["cmd"] = "ROOM_CHECK";
    r["roomid"] = jsonText(roomid);
    r["action"] = jsonText(action);
    call("checkRoom", {jsonArg(r)});
}

void ServiceExtension::checkGiftFlow(const QString& to_uin, const QString& gift_name,
                                     uint32_t gift_num, uint32_t amount) {
    Json r;
    r["cmd"] = "GIFT_FLOW";
    r["to_uin"] = jsonText(to_uin);
    r["gift_num"] = gift_num;
    r["gift_name"] = jsonText(gift_name);
    r["amount"] = amount;
    call("checkGiftFlow", {jsonArg(r)});
}

void ServiceExtension::cleanNotify() {
    call("cleanNotify");
}

void ServiceExtension::checkMessageBox() {
    call("checkMessageBox");
}

void ServiceExtension::upgrade(const QString& url) {
    call("upgrade", {url});
}

bool ServiceExtension::setupPlugin(const QString& url, const QString& path,
                                   const QString& filename) {
    return callForBool("setupPlugin", {url, path, filename});
}

bool ServiceExtension::uninstallPlugin(const QString& path) {
    return callForBool("uninstallPlugin", {path});
}

bool ServiceExtension::vibrate() {
    call("vibrate", {200});
    return true;
}

bool ServiceExtension::turnBackground() {
    call("turnBackground");
    return true;
}

QString ServiceExtension::getVersion() {
    const QVariant v = call("getVersion");
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QString ServiceExtension::getInfo() {
    const QVariant v = call("getInfo");
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

FriendExtension& ServiceExtension::friendExt() {
    if (!m_friendExt)
        m_friendExt = std::make_unique<FriendExtension>();
    m_friendExt->setContext(m_context.get());
    return *m_friendExt;
}

void ServiceExtension::onStatus(const QString& code, const QString& level) {
    if (code != EVENT_SERVICE && code != EVENT_BROADCAST && code != EVENT_PROCESS)
        return;
    const std::optional<Json> record = json::parse(level);
    const Json& cmdValue = record ? json::field(*record, "cmd") : json::missing();
    // A record without a type would reach no listener; dropping it here keeps it out of the
    // catch-all "" type as well.
    if (!cmdValue.is_string() || cmdValue.get_ref<const std::string&>().empty()) {
        qDebug() << "native status dropped on" << code << ": not a record with a cmd text";
        return;
    }
    const QString type = toText(cmdValue);
    if (code == EVENT_BROADCAST) {
        BroadcastExtensionEvent e(type, Broadcast::fromRecord(*record));
        BroadcastExtensionEvent::dispatcher().dispatchEvent(e);
    } else if (code == EVENT_PROCESS) {
        ProcessExtensionEvent e(type, toI32(*record, "percent"), toText(*record, "msg"),
                                toText(*record, "tag"));
        ProcessExtensionEvent::dispatcher().dispatchEvent(e);
    } else {
        ServiceExtensionEvent e(type, *record);
        ServiceExtensionEvent::dispatcher().dispatchEvent(e);
    }
}
