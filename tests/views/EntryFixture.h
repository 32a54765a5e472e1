#pragma once

#include "chat/ktv_Chat.h"
#include "chat/ktv_ws_ex.h"
#include "chat/model/MyInfo.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeNativeService.h"
#include "fixtures/FakeRoomServer.h"
#include "fixtures/FakeRoomTransport.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/core/Json.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/SecretStore.h"
#include "platform/store/StoredUser.h"
#include "platform/ui/ViewNavigator.h"
#include "utils/AccountApi.h"
#include "views/RoomEntryController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The session's command layer on scripted transports, the web APIs on a fake HTTP server, the
// native side on the fake context, the store in a temporary folder.
class EntryTest : public ::testing::Test {
protected:
    static inline const QString kGuestPath = QStringLiteral("/orvane/api/w6_ktv/guest_api.php");
    static inline const QString kSignOnPath = QStringLiteral("/orvane/sso/sso_api.php");
    static constexpr uint32_t kRoom = 321;

    // scriptedTransport false: the chat session logs in over its real WebSocket transport.
    explicit EntryTest(bool scriptedTransport = true) {
        ViewNavigator::setDefaultTransitionMs(0);
        LocalStore::setDirectoryForTesting(dir.path());
        SecretStore::install(std::make_unique<MemorySecretStore>());
        hosts::setForTesting({http.address(), QStringLiteral("127.0.0.1"), {}});
        ServiceExtension::setContextFactory([this] {
            auto c = std::make_unique<FakeNativeContext>();
            native = c.get();
            return c;
        });
        (void)ServiceExtension::getInstance();
        // A fresh account record, as at the start of a run (when cases share a process).
        my()._Uin = 0;
        my()._Nick = QString();
        my()._SessionKey = QString();
        my()._M5Dpass = QString();
        my()._PassPort = QString();
        my()._bVisitor = true;
        if (!scriptedTransport)
            return;
        realTransports = chat().commandLayer().transportFactory();
        chat().commandLayer().setTransportFactory([this](const ktv_ws_ex::StartArgs& a) {
            auto t = std::make_unique<FakeRoomTransport>(a);
            transports.push_back(t.get());
            return t;
        });
    }
    ~EntryTest() override {
        entry.reset();
        chat().logout();
        // The session outlives this fixture (when cases share a process).
        if (realTransports)
            chat().commandLayer().setTransportFactory(realTransports);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServiceExtension::resetForTesting();
        hosts::resetForTesting();
        LocalStore::setDirectoryForTesting({});
    }

    static ktv_Chat& chat() { return ktv_Chat::getInstance(); }
    static MyInfo& my() { return chat().myInfo(); }

    static void storeMember(const QString& key, const QString& passport = {}) {
        StoredUser u;
        u.uin = 7;
        u.nick = QStringLiteral("nick");
        u.MD5pass = QStringLiteral("0cc175b9c0f578b6a0ac8bbba1c5e4b0");
        u.PassPort = passport;
        u.SessionKey = key;
        u.isGuest = false;
        ASSERT_TRUE(StoredUser::write(u));
        // The hall has already taken these two from the record.
        my()._PassPort = passport;
        my()._bVisitor = false;
    }
    static void storeGuest(const QString& nick) {
        StoredUser u;
        u.uin = 900001;
        u.nick = nick;
        u.SessionKey = QStringLiteral("gk");
        u.isGuest = true;
        ASSERT_TRUE(StoredUser::write(u));
        my()._bVisitor = true;
    }

    // Answers for the guest API and the sign-on API, until replaced.
    void answerGuest(const char* json) {
        http.route(kGuestPath, FakeHttpServer::Reply::json(QByteArray(json)));
    }
    void answerSignOn(const char* json) {
        http.route(kSignOnPath, FakeHttpServer::Reply::json(QByteArray(json)));
    }

    void create(uint32_t room = kRoom) {
        entry = std::make_unique<RoomEntryController>(room);
        QObject::connect(entry.get(), &RoomEntryController::leave,
                         [this](ScreenId next) { left.push_back(next); });
        entry->start();
    }

    // The request records the web APIs received, in order.
    [[nodiscard]] std::vector<Json> webCalls() const {
        std::vector<Json> out;
        for (const auto& r : http.requests())
            if (auto j = json::parse(r.queryValue(QStringLiteral("parameter"))))
                out.push_back(*j);
        return out;
    }
    [[nodiscard]] QStringList webTags() const {
        QStringList tags;
        for (const Json& j : webCalls())
            tags << toText(j, "Tag");
        return tags;
    }
    // Waits until n requests were answered and the answers reached the screen.
    bool waitWebCalls(int n) {
        return http.waitForRequests(n) &&
               http.waitFor([this] { return http.openConnections() == 0; }) && settle();
    }
    static bool settle() {
        fixtures::spin(40);
        return true;
    }
    [[nodiscard]] FakeRoomTransport* transport() const {
        return transports.empty() ? nullptr : transports.back().data();
    }
    [[nodiscard]] int logins() const { return static_cast<int>(transports.size()); }
    [[nodiscard]] QString stateName() const {
        return RoomEntryController::stateName(entry->state());
    }

    void fail(const char* flag, const char* msg = "m") {
        transport()->deliver(Json{{"cmd", "LOGIN_FAIL"}, {"flag", flag}, {"msg", msg}});
    }
    void closed(bool dispath = true, uint32_t server = 3) {
        transport()->deliver(
            Json{{"cmd", "HANDLE_CLOSE"}, {"dispath", dispath}, {"server", server}});
    }
    void errored(bool dispath = true, uint32_t server = 3) {
        transport()->deliver(
            Json{{"cmd", "HANDLE_ERROR"}, {"dispath", dispath}, {"server", server}});
    }
    void succeed(uint32_t uin) {
        transport()->deliver(Json{{"cmd", "LOGIN_SUCESS"}, {"uin", uin}, {"nick", "server-nick"}});
    }

    QTemporaryDir dir;
    FakeHttpServer http;
    FakeNativeContext* native = nullptr;
    std::vector<QPointer<FakeRoomTransport>> transports;
    std::unique_ptr<RoomEntryController> entry;
    std::vector<ScreenId> left;
    ktv_ws_ex::TransportFactory realTransports;
};
