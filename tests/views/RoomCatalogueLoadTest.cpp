// The room screen loading its catalogues from the fake HTTP server.
#include "RoomFixture.h"

#include "fixtures/UntrustedTls.h"

#include "model/GiftObject.h"
#include "ui/UnitFrame.h"
#include "utils/GamePackage.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTest>

namespace {

// The first group is deliberately out of price order: 30, "10", 20, 20. One price is text rather
// than a number, and two entries tie at 20, so a sort that is not stable or that compares text
// would show up. The two entries at 20 carry no icon at all.
const QByteArray kCatalogue = R"([
    {"TypeID":"1","List":[
        {"Cmd":"c30","PropsName":"三十","PropsMoney":30,"PropsIco":"http://h/30.lmx"},
        {"Cmd":"c10","PropsName":"十","PropsMoney":"10","PropsIco":"http://h/10.lmx"},
        {"Cmd":"c20a","PropsName":"二十甲","PropsMoney":20},
        {"Cmd":"c20b","PropsName":"二十乙","PropsMoney":20}]},
    {"TypeID":"2","List":[
        {"Cmd":"p5","PropsName":"五","PropsMoney":5},
        {"Cmd":"p1","PropsName":"一","PropsMoney":1}]},
    {"TypeID":"3","List":[
        {"Cmd":"mygame","PropsName":"我的游戏","PropsIco":"http://h/g.lmx"}]}])";

// The game_name equals the Cmd of the entry in group "3", which is how the two answers are joined.
// The display name comes from the catalogue, while address, type and version come from here.
const QByteArray kGames = R"({"Flag":100,"GameList":[
    {"game_name":"mygame","down_addr":"http://h/pk/mygame.1.2.zip","game_type":1,
     "current_v":"1.2"}]})";

QStringList names(ObservableList<GiftObject>& list) {
    QStringList out;
    for (const auto& g : list.items())
        out << g->_PropsName.get();
    return out;
}

// Two chained requests are driven through a real room screen: the catalogue first, and the game
// list once the catalogue has been read. Results are observed in the session's lists, the room's
// plugin array, the mark on the unit frame and the log.
class RoomCatalogues : public RoomTest {
protected:
    // The failure cases call this again for the same two paths, so the latest route has to replace
    // the earlier one.
    void serve(FakeHttpServer::Reply catalogue, FakeHttpServer::Reply games) {
        http.route(kGiftPath, std::move(catalogue));
        http.route(kGamePath, std::move(games));
    }
    // Entered, the transition ended and both answers (or failures) read.
    void enterAndLoad(int requests) {
        enter();
        transitionEnds();
        // A fatal assertion in a helper returns from the helper alone, so after a timeout the
        // calling test still runs on with its own checks.
        ASSERT_TRUE(waitWebCalls(requests));
    }
    // The index must exist, so check the number of requests before calling this.
    [[nodiscard]] QString parameterOf(int i) const {
        return http.requests().at(i).queryValue(QStringLiteral("parameter"));
    }
    [[nodiscard]] bool marked() const { return room->unitFrame->gameMarkedNew(); }
    // Counts the system messages in the log that carry the promotion text, so a message shown
    // twice gives 2.
    [[nodiscard]] int promotions() const {
        return log.count(QStringLiteral("systemmsg:") + LorimoView::GAME_PROMOTION_TEXT);
    }
};

TEST_F(RoomCatalogues, TheCatalogueThenTheGameListFillTheSessionAndTheGameList) {
    serve(FakeHttpServer::Reply::json(kCatalogue), FakeHttpServer::Reply::json(kGames));
    enterAndLoad(2);
    // Fatal because the lines below index both requests; their positions also prove that the
    // catalogue was asked for first.
    ASSERT_EQ(http.requests().size(), 2);
    EXPECT_EQ(http.requests()[0].method, "GET");
    EXPECT_EQ(http.requests()[0].path, kGiftPath);
    EXPECT_EQ(parameterOf(0), R"({"Tag":"PropsList"})");
    EXPECT_EQ(http.requests()[1].method, "GET");
    EXPECT_EQ(http.requests()[1].path, kGamePath);
    EXPECT_EQ(parameterOf(1), R"({"Tag":"GameInfo"})");

    // By price, equal prices in arrival order; icons of gifts rewritten.
    EXPECT_EQ(names(chat().giftList()), (QStringList{"十", "二十甲", "二十乙", "三十"}));
    // Item 0 is the cheapest gift, "十" at 10, although it came second in the answer. Its address
    // ended in .lmx.
    EXPECT_EQ(chat().giftList().items()[0]->_PropsIco.get(), "http://h/10.gif");
    EXPECT_EQ(names(chat().unitList()), (QStringList{"一", "五"}));
    EXPECT_EQ(names(chat().gameList()), QStringList{"我的游戏"});
    // A game's icon keeps its .lmx ending, unlike the gift above.
    EXPECT_EQ(chat().gameList().items()[0]->_PropsIco.get(), "http://h/g.lmx");

    ASSERT_EQ(room->gamePluginArray()->size(), 1u);
    const GamePlugin& game = *room->gamePluginArray()->front();
    // The folder comes from the last part of down_addr: mygame.1.2.zip loses its .zip and is
    // placed under halvex/.
    EXPECT_EQ(game.savepath(), "halvex/mygame.1.2/");
    EXPECT_EQ(game.type(), GamePlugin::TYPE_CMD_GIFT);
    // Nothing has been unpacked under that folder in the test's user directory, so the game counts
    // as new and the promotion is announced once.
    EXPECT_TRUE(marked());
    EXPECT_EQ(promotions(), 1);
    // Each request once per screen.
    room->onEffectEnd();
    // Both entry points are called a second time; the short spin gives a stray request time to
    // arrive before the count is compared.
    room->pluginGameInfo();
    fixtures::spin(30);
    EXPECT_EQ(http.requests().size(), 2);
}

TEST_F(RoomCatalogues, ThePriceOrderIsInForceBeforeTheFirstEntry) {
    FakeHttpServer::Reply held = FakeHttpServer::Reply::json(kCatalogue);
    // A held reply keeps the request open without an answer, so the list below is filled by the
    // test and not by the catalogue.
    held.hold = true;
    serve(held, FakeHttpServer::Reply::json(kGames));
    enter();
    transitionEnds();
    ASSERT_TRUE(http.waitFor([&] { return http.heldCount() == 1; }));
    // Added as 9 then 3 and read back as 3 then 9: the list sorts on insertion, even with no
    // catalogue read yet.
    chat().giftList().addItem(std::make_shared<GiftObject>("a", "", 0, "", 9, "九", 0, 1));
    chat().giftList().addItem(std::make_shared<GiftObject>("b", "", 0, "", 3, "三", 0, 1));
    EXPECT_EQ(names(chat().giftList()), (QStringList{"三", "九"}));
}

TEST_F(RoomCatalogues, AGameCentreOpenedEarlyGetsTheEmptyListThenTheFilledOne) {
    FakeHttpServer::Reply heldGames = FakeHttpServer::Reply::json(kGames);
    heldGames.hold = true;
    serve(FakeHttpServer::Reply::json(kCatalogue), heldGames);
    enter();
    transitionEnds();
    // The catalogue is answered at once, so the one held request is the game list. From here the
    // plugin array is known to be still empty.
    ASSERT_TRUE(http.waitFor([&] { return http.heldCount() == 1; }));
    // Opening the centre now binds 0 games; releasing the answer must bind the open popup again
    // with 1.
    unit(UnitEvent::UNIT_GAME);
    http.releaseHeld();
    ASSERT_TRUE(http.waitFor([&] { return log.count("centre:bindData 1 popup=1") == 1; }));
    EXPECT_EQ(logFrom("centre:bindData"),
              (QStringList{"centre:bindData 0 popup=1", "centre:bindData 1 popup=1"}));
}

TEST_F(RoomCatalogues, AnInstalledGameOfTheRoomShowsNoMark) {
    ASSERT_TRUE(QDir(userDir.path()).mkpath(QStringLiteral("halvex/mygame.1.2/META-INF")));
    QFile descriptor(userDir.path() + QStringLiteral("/halvex/mygame.1.2/") +
                     gamepackage::CONFIG_XML_PATH);
    // An empty descriptor is enough, since its presence decides and not its content. Opening a
    // file creates no folders, hence the mkpath before it.
    ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly));
    descriptor.close();
    // A descriptor of a game the catalogue lacks changes nothing.
    ASSERT_TRUE(QDir(userDir.path()).mkpath(QStringLiteral("halvex/other/META-INF")));
    serve(FakeHttpServer::Reply::json(kCatalogue), FakeHttpServer::Reply::json(kGames));
    enterAndLoad(2);
    // An installed game still gets its record; what disappears is the mark and the promotion.
    EXPECT_EQ(room->gamePluginArray()->size(), 1u);
    EXPECT_FALSE(marked());
    EXPECT_EQ(promotions(), 0);
}

TEST_F(RoomCatalogues, FailuresAreSilentAndStopTheChain) {
    FakeHttpServer::Reply dropped;
    dropped.close = true;
    const struct {
        const char* name;
        FakeHttpServer::Reply catalogue;
        FakeHttpServer::Reply games;
        // How many of the two chained requests are expected: 1 when the catalogue fails, 2 when
        // the game list fails.
        int requests;
        // Stays 4 when the second request fails: the gifts already read are kept.
        int gifts;
        bool mark;
    } cases[] = {
        {"catalogue HTTP 500", FakeHttpServer::Reply::json(kCatalogue, 500),
         FakeHttpServer::Reply::json(kGames), 1, 0, false},
        {"catalogue connection closed", dropped, FakeHttpServer::Reply::json(kGames), 1, 0, false},
        {"catalogue not JSON", FakeHttpServer::Reply::bytes("<html/>", "text/html"),
         FakeHttpServer::Reply::json(kGames), 1, 0, false},
        {"game list HTTP 500", FakeHttpServer::Reply::json(kCatalogue),
         FakeHttpServer::Reply::json(kGames, 500), 2, 4, false},
        {"game list not JSON", FakeHttpServer::Reply::json(kCatalogue),
         FakeHttpServer::Reply::bytes("busy", "text/plain"), 2, 4, false},
        {"game list flag 101", FakeHttpServer::Reply::json(kCatalogue),
         FakeHttpServer::Reply::json(R"({"Flag":101})"), 2, 4, true},
        {"game list without games", FakeHttpServer::Reply::json(kCatalogue),
         FakeHttpServer::Reply::json(R"({"Flag":100})"), 2, 4, false},
    };
    // The cases share one fixture, so the logs are cleared, a new room is entered and the old one
    // is destroyed on each pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http.clearLog();
        log.lines.clear();
        serve(c.catalogue, c.games);
        enterAndLoad(c.requests);
        fixtures::spin(30);
        // (Qt may send a GET again once when the connection closes unanswered.)
        EXPECT_EQ(http.count(kGamePath), c.requests - 1);
        EXPECT_EQ(chat().giftList().length(), c.gifts);
        EXPECT_TRUE(room->gamePluginArray()->empty());
        EXPECT_EQ(marked(), c.mark);
        EXPECT_EQ(promotions(), c.mark ? 1 : 0);
        room->btBack->click();
        // Runs the pending deleteLater calls, so the old room is gone before the next pass enters
        // a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RoomCatalogues, ATlsRefusalOfTheCatalogueIsAFailure) {
    // A server whose certificate no system authority vouches for.
    QSslServer tls;
    ASSERT_TRUE(fixtures::listenWithTestCertificate(tls));
    // Entering with false leaves the catalogue address out, so that the https one can be delivered
    // before the transition ends.
    enter(false);
    deliverGiftEntry(QStringLiteral("https://127.0.0.1:%1/giftlist.php").arg(tls.serverPort()));
    transitionEnds();
    ASSERT_TRUE(room->giftLoader());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !room->giftLoader()->isRunning(); }, 5000));
    fixtures::spin(30);
    EXPECT_EQ(chat().giftList().length(), 0);
    // With no catalogue read, the loader of the game list is never created.
    EXPECT_FALSE(room->pluginGameLoader());
}

TEST_F(RoomCatalogues, NoUsableCatalogueAddressSendsNothing) {
    serve(FakeHttpServer::Reply::json(kCatalogue), FakeHttpServer::Reply::json(kGames));
    for (const QString& addr :
         {QString(), QStringLiteral("file:///etc/passwd"), QStringLiteral("qrc:/room/logo.svg")}) {
        SCOPED_TRACE(addr.toStdString());
        enter(false);
        // For the empty string nothing is delivered, which covers a room that was never told an
        // address.
        if (!addr.isEmpty())
            deliverGiftEntry(addr);
        transitionEnds();
        // A request that must not happen cannot be waited for, so the loop runs for a fixed time
        // first.
        fixtures::spin(50);
        EXPECT_TRUE(http.requests().isEmpty());
        EXPECT_FALSE(room->giftLoader());
        EXPECT_FALSE(marked());
        room->btBack->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RoomCatalogues, AnswersArrivingAfterLeavingChangeNothing) {
    for (const bool holdCatalogue : {true, false}) {
        SCOPED_TRACE(holdCatalogue ? "catalogue pending" : "game list pending");
        http.clearLog();
        FakeHttpServer::Reply catalogue = FakeHttpServer::Reply::json(kCatalogue);
        FakeHttpServer::Reply games = FakeHttpServer::Reply::json(kGames);
        (holdCatalogue ? catalogue : games).hold = true;
        serve(catalogue, games);
        enter();
        transitionEnds();
        ASSERT_TRUE(http.waitFor([&] { return http.heldCount() == 1; }));
        // Taken before leaving, so the same array can be examined after the late answer.
        auto plugins = room->gamePluginArray();
        room->btBack->click();
        // Leaving stops the loader within the click itself, before the held answer is released.
        EXPECT_FALSE(room->giftLoader()->isRunning());
        // While the catalogue is pending, the second loader need not exist yet.
        if (room->pluginGameLoader()) {
            EXPECT_FALSE(room->pluginGameLoader()->isRunning());
        }
        http.releaseHeld();
        // Closed connections mean the server is done with the released answer, so the checks below
        // do not run too early.
        ASSERT_TRUE(http.waitFor([&] { return http.openConnections() == 0; }));
        fixtures::spin(50);
        // In the second pass the four gifts had already been read, so leaving must also have
        // emptied the list.
        EXPECT_EQ(chat().giftList().length(), 0);
        EXPECT_TRUE(plugins->empty());
        EXPECT_EQ(promotions(), 0);
        EXPECT_EQ(http.requests().size(), holdCatalogue ? 1 : 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
