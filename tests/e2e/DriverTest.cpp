#include "standin/driver/Driver.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The driver against a small window: found by name or class, waited for while hidden, tapped,
// typed into; hidden and disabled widgets are not tapped.
TEST(Driver, FindsWaitsTapsAndTypesByName) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* enter = new QPushButton(QStringLiteral("进入"), &window);
    enter->setObjectName(QStringLiteral("enterButton"));
    auto* nick = new QLineEdit(QStringLiteral("游客男123"), &window);
    nick->setObjectName(QStringLiteral("nickInput"));
    auto* off = new QPushButton(QStringLiteral("off"), &window);
    off->setObjectName(QStringLiteral("offButton"));
    off->setEnabled(false);
    layout->addWidget(enter);
    layout->addWidget(nick);
    layout->addWidget(off);
    enter->hide();
    window.resize(300, 200);
    window.show();

    int taps = 0;
    QObject::connect(enter, &QPushButton::clicked, [&] { ++taps; });
    const driver::Driver d;
    EXPECT_EQ(d.find(QStringLiteral("enterButton")), nullptr);
    EXPECT_FALSE(d.tap(QStringLiteral("enterButton"), 0, 50));
    QTimer::singleShot(100, enter, [enter] { enter->show(); });
    EXPECT_TRUE(d.tap(QStringLiteral("enterButton")));
    EXPECT_EQ(taps, 1);

    EXPECT_EQ(d.findAll(QStringLiteral("QPushButton")).size(), 2);
    EXPECT_EQ(d.findAll(QStringLiteral("QAbstractButton")).size(), 2); // a subclass is found
    EXPECT_EQ(d.find(QStringLiteral("QPushButton"), 1), off);
    EXPECT_FALSE(d.tap(QStringLiteral("offButton"), 0, 50));

    // A pop-up is a window of its own and a child of the window: found once.
    QWidget popUp(&window, Qt::Popup);
    auto* city = new QPushButton(QStringLiteral("临川市"), &popUp);
    city->setObjectName(QStringLiteral("cityRow"));
    popUp.show();
    EXPECT_EQ(d.findAll(QStringLiteral("cityRow")).size(), 1);
    EXPECT_EQ(d.visibleNames().count(QStringLiteral("cityRow")), 1);
    popUp.hide();

    EXPECT_TRUE(d.type(QStringLiteral("nickInput"), QStringLiteral("小猫")));
    EXPECT_EQ(nick->text(), QStringLiteral("小猫"));
    EXPECT_TRUE(d.visibleNames().contains(QStringLiteral("nickInput")));
}

// A widget below the visible part of a scroll area is scrolled into view, so the tap lands on
// it and not on whatever the window shows at that place.
TEST(Driver, ScrollsAWidgetIntoViewBeforeTappingIt) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* area = new QScrollArea(&window);
    layout->addWidget(area);
    auto* content = new QWidget;
    content->resize(260, 1000);
    auto* far = new QPushButton(QStringLiteral("远处"), content);
    far->setObjectName(QStringLiteral("farButton"));
    far->setGeometry(10, 900, 100, 40);
    area->setWidget(content);
    window.resize(300, 200);
    window.show();

    int taps = 0;
    QObject::connect(far, &QPushButton::clicked, [&] { ++taps; });
    EXPECT_TRUE(driver::Driver().tap(QStringLiteral("farButton")));
    EXPECT_EQ(taps, 1);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
}

} // namespace
