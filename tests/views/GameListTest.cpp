#include "event/GamePluginClickEvent.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeNativeService.h"
#include "fixtures/Screenshot.h"
#include "item/FnGameItemRenderer.h"
#include "native/ProcessExtensionEvent.h"
#include "native/ServiceExtension.h"
#include "platform/ui/StageWidget.h"
#include "plugin/GamePluginInnerPanel.h"
#include "utils/FileHelper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QTest>

namespace {

GamePluginPtr game(const QString& name, const QString& file, const QString& type,
                   const QString& latest = QStringLiteral("1.0"), const QString& icon = {}) {
    auto g = std::make_shared<GamePlugin>();
    g->setName(name);
    g->setFilename(file);
    g->setSavepath("halvex/" + file.left(file.lastIndexOf('.')) + "/");
    g->setUrl("http://games.example/" + file);
    g->setType(type);
    g->setCmd(name.toUpper());
    g->setIcon(icon);
    g->lasetedversion(latest);
    return g;
}

class GameListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        FileHelper::setUserDirectory(home.path());
        ServiceExtension::resetForTesting();
        ServiceExtension::setContextFactory([this] {
            auto c = std::make_unique<FakeNativeContext>();
            fake = c.get();
            return c;
        });
        (void)ServiceExtension::getInstance();
        GamePluginClickEvent::dispatcher().listen<GamePluginClickEvent>(
            GamePluginClickEvent::GAME_PLUGIN_SELECT_EVENT, &owner,
            [this](GamePluginClickEvent& e) { opened.push_back(e.gamePlugin); });
    }
    void TearDown() override {
        GamePluginClickEvent::dispatcher().removeOwner(&owner);
        ServiceExtension::resetForTesting();
        ServiceExtension::setContextFactory({});
        FileHelper::setUserDirectory({});
    }
    void install(const GamePluginPtr& g, const QByteArray& xml) {
        const QString dir = home.filePath(g->savepath() + "META-INF");
        QDir().mkpath(dir);
        QFile f(dir + "/application.xml");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    static QByteArray desc(const QByteArray& version, const QByteArray& content = "Cards.main.so") {
        return "<application><versionNumber>" + version +
               "</versionNumber><initialWindow><content>" + content +
               "</content></initialWindow></application>";
    }
    void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void native(const char* json) { fake->emitStatus("process_event", QString::fromUtf8(json)); }

    QTemporaryDir home;
    FakeNativeContext* fake = nullptr;
    QObject owner;
    std::vector<GamePluginPtr> opened;
};

TEST_F(GameListTest, InstallStateFollowsTheDescriptorAndTheLatestVersion) {
    struct Case {
        const char* installed; // nullptr: no descriptor
        const char* latest;
        int status;
        const char* label;
        bool mark;
    };
    const std::vector<Case> cases{
        {nullptr, "1.0", 0, "(未安装)", true},    {"1.2.9", "1.3", 1, "(已安装)", false},
        {"1.2", "1.2.0", 0, "(有更新)", true},    {"1.2.0", "1.2", 1, "(已安装)", false},
        {"1.3.7", "1.3.7", 1, "(已安装)", false}, {"", "1.0", 0, "(有更新)", true},
        {"1.0", "", 1, "(已安装)", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        auto g = game("牌" + QString::number(n), "G" + QString::number(n) + ".zip", "CMD_GAME",
                      c.latest);
        ++n;
        if (c.installed != nullptr) {
            install(g, QByteArray(c.installed).isEmpty()
                           ? QByteArray("<application><initialWindow><content>M.so</content>"
                                        "</initialWindow></application>")
                           : desc(c.installed));
        }
        FnGameItemRenderer tile(nullptr, 1.0);
        tile.setData(g);
        settle();
        EXPECT_EQ(tile.currentStatus(), c.status);
        EXPECT_EQ(tile.gameName(), g->name() + c.label);
        EXPECT_EQ(tile.newTipVisible(), c.mark);
        if (c.installed != nullptr) {
            EXPECT_FALSE(g->modulefile().isEmpty());
        }
    }
}

TEST_F(GameListTest, UnreadableDescriptorKeepsTheStateAndRunsNoContinuation) {
    fake->setAnswer("setupPlugin", true);
    for (const QByteArray& bad : {QByteArray("not xml <"), desc("1.0") + QByteArray(70'000, ' ')}) {
        auto g = game("坏", "Bad.zip", "CMD_GAME");
        install(g, bad);
        FnGameItemRenderer tile(nullptr, 1.0);
        tile.setData(g);
        settle();
        EXPECT_EQ(tile.currentStatus(), -1);
        EXPECT_EQ(tile.gameName(), "");
        tile.tap();
        settle();
        EXPECT_TRUE(fake->callsOf("setupPlugin").empty());
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(GameListTest, TapsActOnTheStateJustFound) {
    fake->setAnswer("setupPlugin", true);
    auto g = game("骰子", "Dice.pack", "CMD_GAME", "1.0");
    FnGameItemRenderer tile(nullptr, 1.0);
    tile.setData(g);
    tile.show();
    settle();
    tile.tap();
    settle();
    ASSERT_EQ(fake->callsOf("setupPlugin").size(), 1u);
    EXPECT_EQ(fake->callsOf("setupPlugin")[0].args,
              (QVariantList{"http://games.example/Dice.pack", "halvex/Dice/", "Dice.pack"}));

    // Installed meanwhile: the tap opens, after the hop.
    install(g, desc("1.0", "Dice.main.so"));
    tile.tap();
    settle();
    EXPECT_EQ(tile.currentStatus(), 1);
    EXPECT_EQ(g->modulefile(), "Dice.main.so");
    EXPECT_EQ(tile.tween()->duration(), 400);
    EXPECT_EQ(tile.tween()->startValue().toPointF(), QPointF(10, -5));
    EXPECT_EQ(tile.tween()->easingCurve().type(), QEasingCurve::InOutBack);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(tile.tips(), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 3000));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], g);
    EXPECT_EQ(tile.tips(), "打开成功");
    EXPECT_EQ(fake->callsOf("setupPlugin").size(), 1u);

    // Taps during the hop restart it: one opening in all. A shake ends a hop without opening.
    tile.tap();
    settle();
    tile.tap();
    settle();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tile.tween()->state() == QAbstractAnimation::Stopped; }, 3000));
    EXPECT_EQ(opened.size(), 2u);
    tile.tap();
    settle();
    native(R"({"cmd":"PLUGIN_ERROR","msg":"x","tag":"Dice.pack"})");
    QTest::qWait(600);
    EXPECT_EQ(opened.size(), 2u);

    // Removed meanwhile: the label says installed, the tap installs.
    QDir(home.filePath("halvex/Dice")).removeRecursively();
    tile.tap();
    settle();
    EXPECT_EQ(fake->callsOf("setupPlugin").size(), 2u);
    EXPECT_EQ(tile.gameName(), "骰子(未安装)");
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(GameListTest, NativeProgressReachesTheTilesOfThatFileWhileShown) {
    auto g = game("飞镖", "Darts.zip", "CMD_GAME");
    FnGameItemRenderer a(nullptr, 1.0), b(nullptr, 1.0), hidden(nullptr, 1.0);
    for (auto* t : {&a, &b, &hidden})
        t->setData(g);
    a.show();
    b.show();
    settle();
    struct Case {
        const char* json;
        const char* tips;
    };
    const std::vector<Case> cases{
        {R"({"cmd":"PLUGIN_PROGRESS","percent":37,"tag":"Darts.zip"})", "下载中:37%"},
        {R"({"cmd":"PLUGIN_SETUP","tag":"Darts.zip"})", "下载中:90%"},
        {R"({"cmd":"PLUGIN_STARTED","tag":"Darts.zip"})", "下载中:90%"},
        {R"({"cmd":"PLUGIN_PROGRESS","percent":50,"tag":"Other.zip"})", "下载中:90%"},
        {R"({"cmd":"PLUGIN_ERROR","msg":"x","tag":"Darts.zip"})", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        native(c.json);
        EXPECT_EQ(a.tips(), c.tips);
        EXPECT_EQ(b.tips(), c.tips);
        EXPECT_EQ(hidden.tips(), "");
    }
    EXPECT_EQ(a.tween()->startValue().toPointF(), QPointF(15, 0)); // the error shake
    EXPECT_EQ(a.tween()->duration(), 200);

    install(g, desc("1.0"));
    native(R"({"cmd":"PLUGIN_COMPLETE","tag":"Darts.zip"})");
    EXPECT_EQ(a.tips(), ""); // the check starts at once and clears the line
    settle();
    EXPECT_EQ(a.gameName(), "飞镖(已安装)");
    EXPECT_EQ(b.gameName(), "飞镖(已安装)");
    EXPECT_EQ(a.tips(), "");
    a.hide();
    native(R"({"cmd":"PLUGIN_PROGRESS","percent":5,"tag":"Darts.zip"})");
    EXPECT_EQ(a.tips(), "");
    EXPECT_EQ(b.tips(), "下载中:5%");
}

TEST_F(GameListTest, ErrorsShakeAndKeepTheState) {
    auto g = game("骰子", "Dice.pack", "CMD_GAME");
    FnGameItemRenderer tile(nullptr, 1.0);
    tile.setData(g);
    settle();
    tile.tap(); // setupPlugin answers false
    settle();
    EXPECT_EQ(tile.tips(), "安装程序打开失败");
    EXPECT_EQ(tile.currentStatus(), 0);

    FileHelper::setUserDirectory(home.filePath("gone"));
    tile.tap();
    settle();
    EXPECT_EQ(tile.tips(), "无法sd读取");
    EXPECT_EQ(tile.tween()->startValue().toPointF(), QPointF(15, 0));
    EXPECT_EQ(tile.currentStatus(), 0);
    EXPECT_EQ(tile.gameName(), "骰子(未安装)");
    EXPECT_EQ(fake->callsOf("setupPlugin").size(), 1u);
    EXPECT_TRUE(opened.empty());

    // After an error, a tap checks again.
    FileHelper::setUserDirectory(home.path());
    install(g, desc("1.0"));
    tile.tap();
    settle();
    EXPECT_EQ(tile.gameName(), "骰子(已安装)");
}

TEST_F(GameListTest, AReadAppliesToTheGameItWasStartedFor) {
    auto a = game("甲", "A.zip", "CMD_GAME", "1.0");
    auto b = game("乙", "B.zip", "CMD_GAME", "1.0");
    install(a, desc("1.0", "A.main.so"));
    FnGameItemRenderer tile(nullptr, 1.0);
    tile.setData(a); // A's read is pending
    tile.setData(b);
    settle();
    EXPECT_EQ(a->modulefile(), "A.main.so");
    EXPECT_EQ(b->modulefile(), "");
    EXPECT_EQ(tile.gameName(), "乙(未安装)");
    EXPECT_EQ(tile.currentStatus(), 0);
}

TEST_F(GameListTest, TabsSplitByTypeAndKeepOneHighlight) {
    GamePluginInnerPanel panel(nullptr, 1.0);
    std::vector<GamePluginPtr> list{game("甲", "A.zip", "CMD_GAME"),
                                    game("乙", "B.zip", "CMD_GAME")};
    panel.bindData(&list); // before the bar has a width: nothing shows yet
    EXPECT_FALSE(panel.isBusyShown());
    EXPECT_TRUE(panel.tiles().empty());
    EXPECT_TRUE(panel.giftGames().empty());
    EXPECT_EQ(panel.interactiveGames().size(), 2u);

    panel.resize(900, 500);
    panel.show();
    settle();
    ASSERT_NE(panel.highlight(), nullptr);
    EXPECT_TRUE(panel.tiles().empty()); // tab 0
    panel.selectTab(1);
    EXPECT_EQ(panel.tiles().size(), 2u);
    EXPECT_EQ(panel.highlightTween()->duration(), 300);
    EXPECT_EQ(panel.highlightTween()->endValue().toPoint(), QPoint(450, 0));
    panel.bindData(&list);
    EXPECT_EQ(panel.selectedTab(), 0);
    EXPECT_EQ(panel.highlightTween()->endValue().toPoint(), QPoint(0, 0));

    for (int w : {700, 800, 950})
        panel.resize(w, 500);
    settle();
    int highlights = 0;
    for (QWidget* child : panel.tabBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        highlights += qobject_cast<QLabel*>(child) == nullptr;
    EXPECT_EQ(highlights, 1);

    // Leaving the stage empties both tabs and leaves the room's list alone.
    StageWidget stage;
    auto* staged = new GamePluginInnerPanel(&stage, 1.0);
    staged->bindData(&list);
    stage.resize(600, 400);
    staged->resize(600, 400);
    stage.show();
    stage.enterStage();
    settle();
    EXPECT_EQ(staged->interactiveGames().size(), 2u);
    stage.leaveStage();
    EXPECT_TRUE(staged->interactiveGames().empty());
    EXPECT_TRUE(staged->tiles().empty());
    EXPECT_EQ(list.size(), 2u);

    GamePluginInnerPanel busy(nullptr, 1.0);
    busy.bindData(nullptr);
    EXPECT_TRUE(busy.isBusyShown());
    std::vector<GamePluginPtr> none;
    busy.bindData(&none);
    EXPECT_FALSE(busy.isBusyShown());
}

QByteArray iconPng(const QColor& a, const QColor& b, const QString& glyph) {
    QImage img(160, 160, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 160, 160);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 160, 160), 24, 24);
    QFont f;
    f.setPixelSize(84);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(img.rect(), Qt::AlignCenter, glyph);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

TEST_F(GameListTest, Screenshots) {
    FakeHttpServer server;
    const std::vector<std::tuple<QString, QColor, QColor, QString>> icons{
        {"/dice.png", QColor(0xF5, 0x7C, 0x3B), QColor(0xC2, 0x3A, 0x1E), "🎲"},
        {"/cards.png", QColor(0x4C, 0xB8, 0x6A), QColor(0x1E, 0x7A, 0x45), "🃏"},
        {"/darts.png", QColor(0x8E, 0x6C, 0xE8), QColor(0x4B, 0x2F, 0xA8), "🎯"},
        {"/wheel.png", QColor(0xF2, 0xC1, 0x3A), QColor(0xC8, 0x84, 0x10), "🎡"},
        {"/fish.png", QColor(0x3B, 0xB4, 0xE5), QColor(0x17, 0x6A, 0xB0), "🐟"},
    };
    for (const auto& [path, a, b, glyph] : icons)
        server.route(path, FakeHttpServer::Reply::bytes(iconPng(a, b, glyph), "image/png"));
    const auto url = [&](const char* p) { return server.url(p).toString(); };
    std::vector<GamePluginPtr> list{
        game("幸运骰子", "Dice.zip", "CMD_GIFT", "1.0", url("/dice.png")),
        game("欢乐斗牌", "Cards.zip", "CMD_GIFT", "1.3", url("/cards.png")),
        game("飞镖达人", "Darts.zip", "CMD_GIFT", "1.0", url("/darts.png")),
        game("幸运转盘", "Wheel.zip", "CMD_GAME", "1.0", url("/wheel.png")),
        game("捕鱼达人", "Fish.zip", "CMD_GAME", "2.0", url("/fish.png")),
    };
    install(list[1], desc("1.3"));
    install(list[2], desc("1.0"));
    install(list[4], desc("1.0"));
    for (const QSize size : {QSize(980, 640), QSize(800, 480)}) {
        const QString suffix = size.width() == 980 ? "" : "_800x480";
        const double scale = size.width() == 980 ? 1.0 : 0.8;
        QWidget frame;
        frame.resize(size);
        frame.setAutoFillBackground(true);
        frame.setPalette(QPalette(QColor(0x12, 0x3a, 0x5c)));
        GamePluginInnerPanel panel(&frame, scale);
        panel.setGeometry(frame.rect().adjusted(0, 0, 0, 0));
        frame.show();
        panel.bindData(&list);
        settle();
        QTest::qWait(500); // the icons (fetched once, then from the loader's memory)
        ASSERT_EQ(panel.tiles().size(), 3u);
        panel.tiles()[0]->setPressedLook(true);
        native(R"({"cmd":"PLUGIN_PROGRESS","percent":37,"tag":"Dice.zip"})");
        QTest::qWait(100);
        testing_support::saveScreenshot(&frame, "game_list_gift" + suffix);
        panel.tiles()[0]->setPressedLook(false);
        panel.selectTab(1);
        QTest::qWait(400);
        native(R"({"cmd":"PLUGIN_ERROR","msg":"下载失败","tag":"Wheel.zip"})");
        QTest::qWait(300);
        testing_support::saveScreenshot(&frame, "game_list_interactive" + suffix);
        server.clearLog();
    }
}

} // namespace
