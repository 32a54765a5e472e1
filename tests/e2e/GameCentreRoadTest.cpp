// The road of one room game, with the client's own parts inside the test program: a stored
// guest enters a room on the fake room server, whose catalogue and game list (on the HTTP
// fixture) offer one game that is not installed. The game unit opens the game centre; a tap
// has the desktop stand-in of the native service download the package (built here from the
// test module EchoGame, signed with a key made for this run), unpack it and swap it in; the
// next tap loads the module, which is authorised on the room connection, created by the room
// server's first game message, and echoes every round back. Back and yes close the game, and
// the plug-in goes on a later turn.
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "component/CustomImageButton.h"
#include "event/GamePluginClickEvent.h"
#include "event/NotifyEvent.h"
#include "event/SystemMsgEvent.h"
#include "event/VideoWindowsEvent.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeRoom.h"
#include "fixtures/LogCapture.h"
#include "fixtures/ModuleSigning.h"
#include "fixtures/PackageArchive.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TestStage.h"
#include "item/FnGameItemRenderer.h"
#include "native/DesktopNativeContext.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/core/Json.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/SecretStore.h"
#include "platform/store/StoredUser.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"
#include "plugin/GamePluginInnerPanel.h"
#include "plugin/NGamePluginPanel.h"
#include "standin/Pictures.h"
#include "standin/driver/Driver.h"
#include "ui/UnitFrame.h"
#include "utils/FileHelper.h"
#include "views/LorimoView.h"
#include "views/Screens.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr quint32 kRoom = 2601;
constexpr quint32 kGuest = 900026;
const char* const kProxy = "127.0.26.1";
const QString kGame = QStringLiteral("回声游戏");
const QString kGiftPath = QStringLiteral("/giftlist/props_api.php");
const QString kGamePath = QStringLiteral("/lorimo/lorimo/lorimo_api.php");
const QString kPackagePath = QStringLiteral("/pk/EchoGame.zip");

QString moduleFile() {
    return QStringLiteral(TEST_MODULE_DIR "/EchoGame.main.so");
}

// The identifier the test module EchoGame gives itself, as the log lines show it.
QString echoGameId() {
    const QByteArray h = QCryptographicHash::hash("EchoGame", QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(h.mid(0, 8) + '-' + h.mid(8, 4) + '-' + h.mid(12, 4) + '-' +
                               h.mid(16, 4) + '-' + h.mid(20, 12))
        .toUpper();
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}

// The game's catalogue picture: waves going out from a point.
QByteArray gameIcon() {
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 160, 160);
    fill.setColorAt(0, QColor(0xff, 0x9a, 0x3c));
    fill.setColorAt(1, QColor(0xe0, 0x3a, 0x6a));
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(6, 6, 148, 148), 30, 30);
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int r : {22, 44, 66})
        p.drawArc(QRectF(80 - r, 80 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(80, 80), 9, 9);
    p.end();
    return png(image);
}

class GameCentreRoad : public ::testing::Test {
protected:
    GameCentreRoad() {
        ViewNavigator::setDefaultTransitionMs(0);
        LocalStore::setDirectoryForTesting(store.path());
        FileHelper::setUserDirectory(home.path());
        SecretStore::install(std::make_unique<MemorySecretStore>());
        ServiceExtension::resetForTesting();
        ServiceExtension::setContextFactory(
            [] { return std::make_unique<DesktopNativeContext>(); });
        (void)ServiceExtension::getInstance();
        hosts::setForTesting({http.address(), QString::fromLatin1(kProxy), http.address()});
        listening = room.server.listenOn(QHostAddress(QString::fromLatin1(kProxy)), 8165);
        screens::registerAll();
        listen();
    }
    void SetUp() override { serveRoom(); }
    ~GameCentreRoad() override {
        if (nav)
            nav->popAll();
        chat().logout();
        PopUpManager::setStage(nullptr);
        stageWidget.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VideoWindowsEvent::videoWindowsDispatcher().removeOwner(&owner);
        NotifyEvent::dispatcher().removeOwner(&owner);
        GamePluginClickEvent::dispatcher().removeOwner(&owner);
        SystemMsgEvent::systemMsgDispatcher().removeOwner(&owner);
        ServiceExtension::resetForTesting();
        hosts::resetForTesting();
        FileHelper::setUserDirectory({});
        LocalStore::setDirectoryForTesting({});
    }
    static ktv_Chat& chat() { return ktv_Chat::getInstance(); }

    // The room's log-in answer and snapshot, its catalogue (three gifts and the one game), the
    // game list naming the game, the pictures, and the package signed with this run's key.
    void serveRoom() {
        Json services = Json::array({{{"name", "giftlist"},
                                      {"addr", http.url(kGiftPath).toString().toStdString()},
                                      {"port", 80}}});
        room.snapshot = {
            Json{{"cmd", "SEND_SVRADDRINFO"},
                 {"svrInfo", services},
                 {"main", 7},
                 {"mng1", 8},
                 {"mng2", 9}}
                .dump()
                .c_str(),
            Json{
                {"cmd", "LOGIN_SUCESS"}, {"uin", kGuest}, {"nick", "游客小鱼"}, {"bTourists", true}}
                .dump()
                .c_str(),
            R"({"cmd":"SEND_ROOMINFO","status":1,"id":2601,"name":"回声小屋","passwd":"",)"
            R"("salutatory":"欢迎来到回声小屋"})",
            Json{{"cmd", "USERLIST"},
                 {"op", "LIST"},
                 {"curNum", 2},
                 {"list", Json::array({{{"uin", kGuest}, {"nick", "游客小鱼"}},
                                       {{"uin", 3001}, {"nick", "歌手小王"}}})}}
                .dump()
                .c_str()};
        // Three gifts beside the game, with the stand-in's pictures.
        const std::pair<const char*, int> gifts[] = {{"玫瑰", 10}, {"掌声", 20}, {"蛋糕", 50}};
        Json giftList = Json::array();
        for (int i = 0; i < 3; ++i) {
            const QString path = QStringLiteral("/pic/gift%1.gif").arg(i);
            http.route(path,
                       FakeHttpServer::Reply::bytes(
                           standin::pictures::icon(standin::pictures::Icon::Gift, i), "image/gif"));
            giftList.push_back({{"Cmd", "gift" + std::to_string(i)},
                                {"PropsName", gifts[i].first},
                                {"PropsMoney", gifts[i].second},
                                {"PropsIco", http.url(path).toString().toStdString()}});
        }
        const Json catalogue = Json::array(
            {{{"TypeID", "1"}, {"List", giftList}},
             {{"TypeID", "3"},
              {"List",
               Json::array(
                   {{{"Cmd", "ECHO_GAME"},
                     {"PropsName", kGame.toStdString()},
                     {"PropsIco",
                      http.url(QStringLiteral("/pic/echo.png")).toString().toStdString()}}})}}});
        http.route(kGiftPath,
                   FakeHttpServer::Reply::json(QByteArray::fromStdString(catalogue.dump())));
        http.route(kGamePath,
                   FakeHttpServer::Reply::json(
                       R"({"Flag":100,"GameList":[{"game_name":"ECHO_GAME","down_addr":")" +
                       http.url(kPackagePath).toString().toUtf8() +
                       R"(","game_type":2,"current_v":"1.0"}]})"));
        http.route(QStringLiteral("/pic/echo.png"),
                   FakeHttpServer::Reply::bytes(gameIcon(), "image/png"));

        QFile module(moduleFile());
        ASSERT_TRUE(module.open(QIODevice::ReadOnly)) << moduleFile().toStdString();
        const QByteArray bytes = module.readAll();
        const QByteArray signature = signer.sign(bytes);
        ASSERT_FALSE(signature.isEmpty());
        using E = fixtures::ArchiveEntry;
        auto package = FakeHttpServer::Reply::bytes(
            fixtures::makeArchive({{"META-INF/", {}, E::Folder},
                                   {"META-INF/application.xml",
                                    fixtures::packageDescriptor("1.0", "EchoGame.main.so")},
                                   {"EchoGame.main.so", bytes},
                                   {"EchoGame.main.so.sig", signature}}),
            "application/zip");
        // In parts, so the tile counts up on the way.
        package.slowChunk = 64 * 1024;
        package.slowIntervalMs = 15;
        http.route(kPackagePath, package);
    }

    void listen() {
        VideoWindowsEvent::videoWindowsDispatcher().listen<VideoWindowsEvent>(
            VideoWindowsEvent::VIDEOWINDOWS_EVENT, &owner, [this](VideoWindowsEvent& e) {
                windows << e._windowsOP;
                if (e._windowsOP == VideoWindowsEvent::WINDOWS_OPEN)
                    unloadedAtOpen = unloaded();
            });
        NotifyEvent::dispatcher().listen<NotifyEvent>(NotifyEvent::SHOW_NOTIFY_EVENT, &owner,
                                                      [this](NotifyEvent&) { ++notices; });
        SystemMsgEvent::systemMsgDispatcher().listen<SystemMsgEvent>(
            SystemMsgEvent::SYSTEMMSG_EVENT, &owner,
            [this](SystemMsgEvent& e) { systemLines << e._msg; });
    }

    // A guest stored by an earlier visit goes straight in.
    void storeGuest() {
        StoredUser u;
        u.uin = kGuest;
        u.nick = QStringLiteral("游客小鱼");
        u.SessionKey = QStringLiteral("gk-26");
        u.isGuest = true;
        ASSERT_TRUE(StoredUser::write(u));
        chat().myInfo()._Uin = 0;
        chat().myInfo()._SessionKey = QString();
        chat().myInfo()._bVisitor = true;
    }

    [[nodiscard]] LorimoView* roomScreen() const {
        return nav && nav->activeView() && nav->activeView()->screenId() == ScreenId::Room
                   ? qobject_cast<LorimoView*>(nav->activeView())
                   : nullptr;
    }
    [[nodiscard]] GamePluginInnerPanel* gameList() const {
        return centre ? centre->selector() : nullptr;
    }
    [[nodiscard]] FnGameItemRenderer* tile() const {
        GamePluginInnerPanel* list = gameList();
        return list && !list->tiles().empty() ? list->tiles().front() : nullptr;
    }
    // The game messages the room server received, as JSON values.
    [[nodiscard]] std::vector<Json> gameTexts() const {
        std::vector<Json> out;
        for (const QByteArray& t : room.receivedCmd("CMD_GAME"))
            if (auto j = json::parse(t))
                out.push_back(*j);
        return out;
    }
    [[nodiscard]] bool unloaded() const {
        return console.contains(QLatin1Char('[') + echoGameId() + QStringLiteral("] OnUnload"));
    }
    [[nodiscard]] QString packageFolder() const { return home.filePath("halvex/EchoGame"); }

    void shot(const QString& step) {
        QCoreApplication::processEvents();
        testing_support::saveScreenshot(stageWidget.get(), QStringLiteral("game_road_") + step);
    }

    LogCapture console;
    QTemporaryDir home;
    QTemporaryDir store;
    ModuleSigner signer;
    FakeHttpServer http;
    fixtures::FakeRoom room;
    bool listening = false;
    std::unique_ptr<QWidget> stageWidget;
    ViewNavigator* nav = nullptr;
    QPointer<NGamePluginPanel> centre;
    driver::Driver d;
    QObject owner;
    QList<quint32> windows;
    QStringList systemLines;
    int notices = 0;
    bool unloadedAtOpen = true;
};

TEST_F(GameCentreRoad, AGuestInstallsOpensPlaysAndClosesTheRoomsGame) {
    ASSERT_TRUE(listening) << kProxy << ":8165 is taken";
    ASSERT_TRUE(QFile::exists(moduleFile()));
    storeGuest();
    nav = testing_support::openStage(stageWidget, {980, 640});

    // 1. Into the room as a guest; nothing of the room's is installed, so the promotion shows.
    nav->pushView(ScreenId::RoomEntry, QVariant::fromValue<quint32>(kRoom));
    ASSERT_TRUE(d.waitUntil([&] { return roomScreen() != nullptr; }))
        << d.visibleNames().join(QLatin1Char(' ')).toStdString();
    LorimoView* screen = roomScreen();
    EXPECT_TRUE(chat().myInfo()._bTourists.get());
    ASSERT_TRUE(d.waitUntil([&] { return screen->gamePluginArray()->size() == 1; }));
    ASSERT_TRUE(d.waitUntil([&] { return systemLines.contains(LorimoView::GAME_PROMOTION_TEXT); }))
        << systemLines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(systemLines.count(LorimoView::GAME_PROMOTION_TEXT), 1);
    EXPECT_TRUE(screen->unitFrame->gameMarkedNew());
    const GamePluginPtr game = screen->gamePluginArray()->front();
    EXPECT_EQ(game->savepath(), "halvex/EchoGame/");
    EXPECT_EQ(game->type(), GamePlugin::TYPE_CMD_GAME);
    fixtures::spin(100); // the chat line and the unit's mark drawn
    shot(QStringLiteral("01_room_promotion"));

    // 2. The game unit opens the game centre over the stopped tiles; tab 1 holds the game.
    QWidget* gameUnit = screen->unitFrame->gameBT->parentWidget();
    QTest::mouseClick(gameUnit, Qt::LeftButton, Qt::NoModifier, gameUnit->rect().center());
    centre = screen->gamePluginPanel();
    ASSERT_TRUE(centre);
    EXPECT_TRUE(PopUpManager::isPopUp(centre));
    EXPECT_EQ(windows, QList<quint32>{VideoWindowsEvent::WINDOWS_CLOSE});
    ASSERT_TRUE(d.waitUntil([&] { return gameList() && gameList()->highlight(); }))
        << "the game centre shows no game list";
    QLabel* gameTab = nullptr;
    for (QLabel* l : gameList()->tabBar()->findChildren<QLabel*>())
        if (l->text() == GamePluginInnerPanel::TAB_GAME)
            gameTab = l;
    ASSERT_TRUE(gameTab);
    QTest::mouseClick(gameTab, Qt::LeftButton, Qt::NoModifier, gameTab->rect().center());
    EXPECT_EQ(gameList()->selectedTab(), 1);
    ASSERT_TRUE(d.waitUntil([&] { return tile() && tile()->data() == game; }));
    ASSERT_TRUE(d.waitUntil([&] { return tile()->gameName() == kGame + "(未安装)"; }))
        << tile()->gameName().toStdString();
    EXPECT_TRUE(tile()->newTipVisible());
    fixtures::spin(350); // the highlight's move and the icon
    shot(QStringLiteral("02_centre_not_installed"));

    // 3. A tap installs: downloaded in parts, unpacked and swapped in by the stand-in.
    // The tile's tips as they change, and how long its last tween ran when they did.
    QStringList tips;
    int tweenMs = 0;
    QPointer<FnGameItemRenderer> watched = tile();
    QObject::connect(watched, &FnGameItemRenderer::stateChanged, &owner, [&] {
        const QString now = watched->tips();
        if (tips.isEmpty() ? !now.isEmpty() : tips.back() != now)
            tips << now;
        tweenMs = watched->tween()->duration();
    });
    ASSERT_TRUE(d.tap(QStringLiteral("FnGameItemRenderer")));
    ASSERT_TRUE(d.waitUntil([&] {
        return tile()->tips().startsWith(QStringLiteral("下载中:")) &&
               tile()->tips() != QStringLiteral("下载中:0%");
    })) << tile()->tips().toStdString();
    shot(QStringLiteral("03_downloading"));
    ASSERT_TRUE(d.waitUntil([&] { return tile()->gameName() == kGame + "(已安装)"; }, 20000))
        << tile()->gameName().toStdString() << " " << tile()->tips().toStdString();
    EXPECT_EQ(tile()->tips(), QString());
    // The count rises below 90 while the parts come, then 90 for the unpacking and 100.
    ASSERT_GE(tips.size(), 4) << tips.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tips.mid(tips.size() - 3), (QStringList{QStringLiteral("下载中:90%"),
                                                      QStringLiteral("下载中:100%"), QString()}));
    int last = -1;
    for (const QString& t : tips.mid(0, tips.size() - 3)) {
        const int percent = t.mid(4, t.size() - 5).toInt();
        EXPECT_TRUE(t.startsWith(QStringLiteral("下载中:")) && t.endsWith(QLatin1Char('%')) &&
                    percent > last && percent < 90)
            << t.toStdString();
        last = percent;
    }
    EXPECT_EQ(http.count(kPackagePath), 1);
    EXPECT_TRUE(QFile::exists(packageFolder() + "/META-INF/application.xml"));
    EXPECT_TRUE(QFile::exists(packageFolder() + "/EchoGame.main.so.sig"));
    EXPECT_EQ(QFileInfo(packageFolder() + "/EchoGame.main.so").size(),
              QFileInfo(moduleFile()).size());
    QStringList left = QDir(home.filePath("halvex"))
                           .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeAll(QStringLiteral("cache")); // the picture cache
    EXPECT_EQ(left, QStringList{QStringLiteral("EchoGame")});
    shot(QStringLiteral("03_installed"));

    // 4. A tap opens: the hop, "打开成功", then the module loads and the game is authorised.
    GamePluginPtr opened;
    QString tipsAtOpening;
    int hopMs = 0;
    GamePluginClickEvent::dispatcher().listen<GamePluginClickEvent>(
        GamePluginClickEvent::GAME_PLUGIN_SELECT_EVENT, &owner, [&](GamePluginClickEvent& e) {
            opened = e.gamePlugin;
            tipsAtOpening = tips.value(tips.size() - 1);
            hopMs = tweenMs;
        });
    QStringList states;
    QStringList statusTexts{centre->tips()};
    QObject::connect(centre, &NGamePluginPanel::stateChanged, &owner,
                     [&](const QString& state) { states << state; });
    QObject::connect(centre, &NGamePluginPanel::tipsChanged, &owner,
                     [&](const QString& text) { statusTexts << text; });
    ASSERT_TRUE(d.tap(QStringLiteral("FnGameItemRenderer")));
    ASSERT_TRUE(d.waitUntil([&] { return opened != nullptr; }));
    EXPECT_EQ(opened, game);
    EXPECT_EQ(tipsAtOpening, FnGameItemRenderer::OPENED);
    EXPECT_EQ(hopMs, 400);
    EXPECT_EQ(game->modulefile(), QStringLiteral("EchoGame.main.so"));
    ASSERT_TRUE(d.waitUntil([&] { return !gameTexts().empty(); }))
        << room.received.join(' ').toStdString();
    const Json auth = Json::parse(R"({"cmd":"CMD_GAME","msg":{"cmd":"CMD_GIFT","msg":{)"
                                  R"("cmd":"ECHO_GAME","msg":{"cmd":"CMD_AUTH"}}}})");
    EXPECT_EQ(gameTexts(), std::vector<Json>{auth});
    EXPECT_EQ(states, QStringList{NGamePluginPanel::STATE_LOGIN});
    EXPECT_EQ(statusTexts,
              (QStringList{QString(), NGamePluginPanel::TIPS_LOADING, NGamePluginPanel::TIPS_LOADED,
                           NGamePluginPanel::TIPS_PLAYING}));
    shot(QStringLiteral("04_authorised"));

    // 5, 6. The first game message creates the module, which echoes it with what it was given.
    room.send(R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GAME","msg":{"cmd":"ECHO_GAME",)"
              R"("msg":{"round":1}}}})");
    ASSERT_TRUE(d.waitUntil([&] { return gameTexts().size() == 2; }));
    // What the module was made with: the package folder's address with one "/" at the end, and
    // the guest's own number.
    const std::string base =
        (QUrl::fromLocalFile(packageFolder()).toString() + QLatin1Char('/')).toStdString();
    Json first = Json::parse(R"({"cmd":"CMD_GAME","msg":{"cmd":"CMD_GAME","msg":{)"
                             R"("cmd":"ECHO_GAME","msg":{"echo":{"round":1}}}}})");
    first["msg"]["msg"]["msg"]["created"] = {
        {"id", ""},
        {"base", base},
        {"params", {{"cmd", "ECHO_GAME"}, {"url", ""}, {"selfuin", kGuest}}}};
    EXPECT_EQ(gameTexts()[1], first) << gameTexts()[1].dump();
    EXPECT_NE(centre->gameModule(), nullptr);
    EXPECT_EQ(centre->basePath().toStdString(), base);
    QPointer<QWidget> drawing = d.waitFor(QStringLiteral("EchoGame"));
    ASSERT_TRUE(drawing) << "the module draws nothing";
    EXPECT_TRUE(centre->gameLayer()->isAncestorOf(drawing));
    shot(QStringLiteral("06_game_drawing"));

    // 7. The next round comes back echoed, without the creation.
    room.send(R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GAME","msg":{"cmd":"ECHO_GAME",)"
              R"("msg":{"round":2}}}})");
    ASSERT_TRUE(d.waitUntil([&] { return gameTexts().size() == 3; }));
    EXPECT_EQ(gameTexts()[2], Json::parse(R"({"cmd":"CMD_GAME","msg":{"cmd":"CMD_GAME","msg":{)"
                                          R"("cmd":"ECHO_GAME","msg":{"echo":{"round":2}}}}})"));
    shot(QStringLiteral("07_second_round"));

    // 8. Back asks first; yes asks the game to close, and the module answers "Esc".
    const int noticesBefore = notices;
    ASSERT_TRUE(KeyRouter::instance().dispatchBack());
    QWidget* question = d.waitFor(QStringLiteral("confirmButton"));
    ASSERT_TRUE(question);
    bool asked = false;
    for (QLabel* l : question->window()->findChildren<QLabel*>())
        asked = asked || (l->isVisible() && l->text() == LorimoView::GAME_EXIT_TEXT);
    EXPECT_TRUE(asked);
    shot(QStringLiteral("08_exit_question"));
    ASSERT_TRUE(d.tap(QStringLiteral("confirmButton")));

    // 9. The tiles play again, the centre is gone, and the room's notices may show.
    ASSERT_TRUE(d.waitUntil([&] { return windows.size() == 2; }));
    EXPECT_EQ(windows.back(), VideoWindowsEvent::WINDOWS_OPEN);
    ASSERT_TRUE(centre);
    EXPECT_TRUE(centre->isClosed());
    EXPECT_FALSE(PopUpManager::isPopUp(centre));
    EXPECT_FALSE(centre->isVisible());
    EXPECT_EQ(screen->gamePluginPanel(), nullptr);
    EXPECT_EQ(notices, noticesBefore + 1);
    EXPECT_EQ(gameTexts().size(), 3u); // nothing more went to the room server
    shot(QStringLiteral("09_back_in_the_room"));

    // 10. The plug-in is unloaded on a later turn, not inside the module's own call.
    EXPECT_FALSE(unloadedAtOpen);
    EXPECT_TRUE(d.waitUntil([&] { return unloaded(); })) << console.all().right(2000).toStdString();
    // The module's objects go with it.
    EXPECT_TRUE(d.waitUntil([&] { return drawing.isNull(); }));
}

} // namespace
