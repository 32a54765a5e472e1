/*
 * Common ground for the hall tests: fakes take the place of the web root, the stores, the native
 * service and the clock, and helpers program API answers and read back the requests. Setup
 * redirects process-wide state before a test runs, and teardown stops the directory, lets open
 * transfers end and then undoes the redirection. The request helpers build on each other: a
 * request becomes a JSON record, records are picked by path, and counting their tags drives the
 * waits.
 */
#pragma once

#include "chat/ktv_Chat.h"
#include "chat/model/HallObject.h"
#include "chat/model/MyInfo.h"
#include "chat/model/SiteInfo.h"
#include "chat/model/SiteListInfo.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeNativeService.h"
#include "fixtures/FakeTime.h"
#include "model/RoomCase.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/SecretStore.h"
#include "platform/ui/Stage.h"
#include "ui/HallDirectory.h"
#include "utils/FileHelper.h"
#include "utils/HallContext.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace hall_test {

inline const QString kRegions = QStringLiteral("/orvane/regions/regions_api.php");
inline const QString kRooms = QStringLiteral("/orvane/api/w6_ktv/rooms_api.php");

// The request record of a web call, as an unordered value: key order carries no meaning.
inline nlohmann::json recordOf(const FakeHttpServer::Request& r) {
    // The last argument turns exceptions off, so unreadable text gives a discarded value instead
    // of a throw. Such a value is not an object, and countTag passes over it.
    return nlohmann::json::parse(r.queryValue(QStringLiteral("parameter")).toStdString(), nullptr,
                                 false);
}

// Unlike recordOf this throws on malformed text, so a typing error in an expected value fails the
// test at once.
inline nlohmann::json value(const char* text) {
    return nlohmann::json::parse(text);
}

// A small picture as a JPEG, in a colour of its own.
inline QByteArray jpeg(QColor colour, int w = 120, int h = 80) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    // Every eighth row is darker, so the picture is not one flat colour. At the default height of
    // 80 that makes ten stripes, at rows 0, 8 and so on up to 72.
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colour.darker(130).rgb());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is lossy, so pixels read back come close to the given colour but need not equal it.
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// A fresh run for every test: the fake web root, an empty store and picture cache, a fake native
// service, the chat session's hall records emptied and no directory request running.
class HallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test works without its own
        // directory.
        ASSERT_TRUE(dir.isValid());
        hosts::setForTesting({server.address(), {}, {}});
        LocalStore::setDirectoryForTesting(dir.path());
        SecretStore::install(std::make_unique<MemorySecretStore>());
        FileHelper::setUserDirectory(dir.path());
        ServiceExtension::resetForTesting();
        // Has to be set before getInstance below, which then gets the fake context. The service
        // owns that context; the fixture keeps only a plain pointer for reading the calls.
        ServiceExtension::setContextFactory([this] {
            auto c = std::make_unique<FakeNativeContext>();
            native = c.get();
            return c;
        });
        (void)ServiceExtension::getInstance();
        stage::setSize({980, 640});
        resetSession();
    }

    void TearDown() override {
        // The directory is stopped before the wait below, so it starts nothing new while old
        // transfers run out.
        HallDirectory::instance().resetForTesting();
        HallContext::dispose();
        // Transfers that the loader gave up finish and are deleted.
        settle(100);
        // Objects given to deleteLater go only when this event is delivered. Sending it here keeps
        // them from living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetSession();
        ServiceExtension::resetForTesting();
        // The factory captures this fixture, so it must not stay registered once the fixture is
        // gone.
        ServiceExtension::setContextFactory({});
        FileHelper::setUserDirectory({});
        LocalStore::setDirectoryForTesting({});
        hosts::resetForTesting();
    }

    // Static and free of server state, so tests can also call it between the turns of a loop. It
    // leaves the request log alone; clearLog does that.
    static void resetSession() {
        ktv_Chat& chat = ktv_Chat::getInstance();
        chat.siteList().removeAll();
        chat.castList().removeAll();
        chat.siteInfo().release();
        chat.hallInfoObject().release();
        chat.myInfo().release();
        chat.setUserLoginStatus(false);
        HallDirectory::instance().resetForTesting();
    }

    // Answers the regions API for one exact request text.
    void regions(const char* request, const QByteArray& answer) {
        server.route(kRegions, QStringLiteral("parameter"), QString::fromUtf8(request),
                     FakeHttpServer::Reply::json(answer));
    }
    void rooms(const char* request, const QByteArray& answer) {
        server.route(kRooms, QStringLiteral("parameter"), QString::fromUtf8(request),
                     FakeHttpServer::Reply::json(answer));
    }

    // The requests to the path, in order, as records.
    [[nodiscard]] std::vector<nlohmann::json> records(const QString& path) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : server.requests())
            if (r.path == path)
                out.push_back(recordOf(r));
        return out;
    }
    [[nodiscard]] int countTag(const QString& path, const char* tag) const {
        int n = 0;
        // The is_object test has to come first, because value() throws on anything that is not an
        // object. A record without a Tag counts as an empty one.
        for (const auto& r : records(path))
            n += r.is_object() && r.value("Tag", "") == tag;
        return n;
    }
    // Waits for at least n requests in total, counted since the log was last cleared. A test that
    // has already seen one and expects another must pass 2.
    bool waitForTag(const QString& path, const char* tag, int n = 1) {
        return server.waitFor([&] { return countTag(path, tag) >= n; });
    }
    // Lets answers in flight arrive.
    void settle(int ms = 150) {
        // The condition is never true, so this runs for the full time. That suits checks that
        // something does not happen.
        server.waitFor([] { return false; }, ms);
    }

    // The areas reported with checkArea, in order.
    [[nodiscard]] std::vector<QString> areas() const {
        std::vector<QString> out;
        for (const auto& c : native->callsOf(QStringLiteral("checkArea"))) {
            // A call without arguments or with unreadable ones still adds an empty text, so the
            // result keeps one entry per call.
            const auto v = json::parse(c.args.isEmpty() ? QString() : c.args.front().toString());
            out.push_back(v ? toText(*v, "hall_area") : QString());
        }
        return out;
    }
    // The requests to the web APIs (pictures left out).
    [[nodiscard]] int apiRequests() const {
        return static_cast<int>(records(kRegions).size() + records(kRooms).size());
    }

    // A room list answer with rooms numbered from..to.
    static QByteArray roomPage(int from, int to, int curPage, int lastPage,
                               const char* title = nullptr) {
        Json list = Json::array();
        // Both ends are included, and from greater than to gives an empty list. The user count is
        // the id modulo 50, so rooms 49, 50 and 51 have 49, 0 and 1.
        for (int id = from; id <= to; ++id)
            list.push_back({{"id", id},
                            {"curuser", id % 50},
                            {"maxuser", 100},
                            {"name", "房间" + std::to_string(id)},
                            {"nick", "主播" + std::to_string(id)},
                            {"description", "desc"},
                            {"face", ""},
                            {"host", "127.0.0.1"},
                            {"port", 80},
                            {"rank", 1},
                            {"simple_name", "r"},
                            {"site", "s"}});
        Json data = {{"room_list", list}, {"curPage", curPage}, {"lastPage", lastPage}};
        // Without a title the key is left out altogether rather than sent as null.
        if (title)
            data["title"] = title;
        return QByteArray::fromStdString(json::write(Json{{"Flag", 100}, {"Data", data}}));
    }

    // Declared first and therefore destroyed last, so the directory outlives the server and the
    // clock.
    QTemporaryDir dir;
    FakeHttpServer server;
    FakeTime time;
    // Set by the context factory during SetUp and owned by the service, so it is never deleted
    // here.
    FakeNativeContext* native = nullptr;
};

} // namespace hall_test
