/*
 * Puts a real lmHallView on a ViewNavigator inside a stage widget and gives tests the data around
 * it: drawn room pictures, a filled session and a kept room list. SetUp() registers the hall
 * screen, pushHall() builds the stage on first use and shows the hall, and TearDown() takes the
 * views down before the stage. fillSession() and keepRooms() write into the shared ktv_Chat
 * instance, so they are called before pushHall() for the hall to build itself from them.
 */
#pragma once

#include "HallFixture.h"
#include "fixtures/TestStage.h"
#include "model/RoomObject.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/ViewNavigator.h"
#include "views/lmHallView.h"

#include <QPainter>
#include <QRadialGradient>

namespace hall_test {

// A room picture drawn here: a stage with lights in colours of its own.
inline QByteArray roomPicture(int id) {
    // Twice the 120 x 80 of the picture address, in the same proportions.
    QImage image(240, 160, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue moves 47 degrees per id, so neighbouring rooms look different: room 1 gets 47, room
    // 8 gets 376 % 360 = 16.
    const QColor a = QColor::fromHsv((id * 47) % 360, 170, 120);
    const QColor b = QColor::fromHsv((id * 47 + 60) % 360, 200, 40);
    QLinearGradient g(0, 0, 0, 160);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 5; ++i) {
        // Five lights stand 45 pixels apart from x = 30 to 210. The modulo keeps their height
        // between 20 and 69, in the upper part of the picture.
        QRadialGradient light(QPointF(30 + i * 45, 20 + (i * 37 + id * 13) % 50), 40);
        light.setColorAt(0, QColor::fromHsv((id * 31 + i * 70) % 360, 120, 255, 170));
        light.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(image.rect(), light);
    }
    // A singer on the stage.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 10, 25, 220));
    p.drawEllipse(QPointF(120, 78), 14, 14);
    p.drawRoundedRect(QRectF(98, 94, 44, 70), 18, 18);
    p.setBrush(QColor(30, 25, 50, 230));
    p.drawRect(QRectF(0, 140, 240, 20));
    // The painter must let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 88);
    return bytes;
}

// The hall on a real navigator inside a stage of the given size, with the other screens as
// empty ones.
class HallViewTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // With no transition time a push is finished when it returns, so pushHall() can take the
        // active view straight away.
        ViewNavigator::setDefaultTransitionMs(0);
        ViewNavigator::registerScreen(ScreenId::Hall, [] { return new lmHallView; });
    }
    void TearDown() override {
        // nav is null when the test never made a stage. The order matters: views are popped and
        // the pop-up stage is cleared first, deferred deletions then run while the stage still
        // exists, and the stage goes last.
        if (nav)
            nav->popAll();
        PopUpManager::setStage(nullptr);
        flush();
        stageWidget.reset();
        flush();
        HallTest::TearDown();
    }
    static void flush() {
        // processEvents() alone does not reliably carry out deleteLater() outside a running event
        // loop, so deferred deletions are sent by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void makeStage(QSize size = {980, 640}) {
        nav = testing_support::openStage(stageWidget, size);
    }

    lmHallView* pushHall(const QVariant& data = true, QSize size = {980, 640}) {
        // The stage is built once per test, so size has no effect on later pushes.
        if (!stageWidget)
            makeStage(size);
        nav->pushView(ScreenId::Hall, data);
        // Gives null if the active view is something other than the hall.
        auto* hall = qobject_cast<lmHallView*>(nav->activeView());
        flush();
        return hall;
    }

    // Pictures for every room, so tiles show them.
    void servePictures(int from, int to) {
        for (int id = from; id <= to; ++id)
            server.route(QStringLiteral("/orvane/pic/roomid/%1/120/80.jpg").arg(id),
                         FakeHttpServer::Reply::bytes(roomPicture(id), "image/jpeg"));
    }

    // A session as a user coming back from a room has it: cities, the current one, its
    // categories and the grid's list.
    void fillSession(const QString& city = QStringLiteral("深圳")) {
        ktv_Chat& chat = ktv_Chat::getInstance();
        // The order counts: tests pick a city by its row, with 深圳 at 0 and 北京 at 1.
        for (const auto& [name, domain] : std::vector<std::pair<QString, QString>>{
                 {"深圳", "sz"}, {"北京", "bj"}, {"上海", "sh"}, {"广州", "gz"}, {"成都", "cd"}}) {
            auto s = std::make_shared<SiteListInfo>();
            s->_mainKey = QStringLiteral("热门");
            s->_city_name = name;
            s->_domain = domain;
            chat.siteList().addItem(s);
        }
        chat.siteInfo()._city_name = city;
        chat.siteInfo()._region_id = 42;
        // An empty string fills up a shorter group. It is skipped below without using up an id, so
        // the children get 100 to 102, 103 to 104 and 105 to 107.
        const char* names[][4] = {{"K歌专区", "新人歌手", "经典老歌", "流行金曲"},
                                  {"聊天交友", "同城夜话", "情感电台", ""},
                                  {"才艺表演", "舞蹈", "乐器", "脱口秀"}};
        int32_t kind = 0;
        uint32_t nextId = 100;
        for (const auto& group : names) {
            auto c = std::make_shared<RoomCase>();
            c->name = group[0];
            // Kinds start at 1, which matches the menu, where section 0 holds the favourites.
            c->kind = ++kind;
            for (int i = 1; i < 4; ++i)
                if (*group[i])
                    c->child_menu->addItem(std::make_shared<ChildMenuObject>(
                        10u * i, nextId++, group[i], 42, kind, i - 1));
            chat.castList().addItem(c);
        }
    }

    // Leaves the hall state as if a category had been open at page 1 of 3. The default kind 1 and
    // item 0 mean the first row of the first category.
    void keepRooms(int from, int to, const QString& title, int32_t kind = 1, int32_t item = 0) {
        static const char* names[] = {"周末K歌派对", "深夜情歌电台", "粤语经典", "青春校园",
                                      "摇滚现场",    "民谣小馆",     "说唱擂台", "星光大道",
                                      "甜蜜合唱团",  "老友记",       "嗨歌不停", "午后咖啡"};
        static const char* nicks[] = {"小雨", "阿杰", "Mia",  "大鹏", "晴天", "Leo",
                                      "糖糖", "老王", "七七", "阿珍", "Kiki", "木木"};
        HallObject& hall = ktv_Chat::getInstance().hallInfoObject();
        auto list = std::make_shared<ObservableList<RoomObject>>();
        for (int id = from; id <= to; ++id) {
            const int i = (id - from) % 12;
            list->addItem(std::make_shared<RoomObject>(static_cast<uint32_t>(12 + (id * 37) % 180),
                                                       "", "", "", static_cast<uint32_t>(id), 200,
                                                       names[i], nicks[i]));
        }
        hall.setRoomArray(list);
        hall._currentTitle = title;
        hall._currentKind = kind;
        hall._currentItem = item;
        hall._curPage = 1;
        hall._totalPage = 3;
    }

    std::unique_ptr<QWidget> stageWidget;
    // Does not own the navigator and turns null by itself once that is deleted.
    QPointer<ViewNavigator> nav;
};

} // namespace hall_test
