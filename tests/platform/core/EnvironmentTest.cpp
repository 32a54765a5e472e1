/*
 * Checks the ground other tests stand on: a 980 by 640 screen, a font that really holds a Chinese
 * glyph, and a fake clock that fires timers as a test advances it.
 */
#include "fixtures/FakeTime.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace {

TEST(TestEnvironment, ScreenIsTheFixedLandscapeSizeAndChineseHasAFont) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->size(), QSize(980, 640));
    const auto families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    ASSERT_FALSE(families.isEmpty()) << "no font covers Chinese: install fonts-wqy-microhei";
    QFontMetrics fm(QFont(families.first()));
    EXPECT_TRUE(fm.inFont(QChar(0x6240))); // 所
}

TEST(FakeTime, FiresTimersInDueOrderAndHonoursReArming) {
    FakeTime time;
    QObject ctx;
    std::vector<int> order;
    auto repeat = Time::source().createTimer(&ctx);
    repeat->start(100);
    QObject::connect(repeat.get(), &Timer::timeout,
                     [&] { order.push_back(static_cast<int>(time.monotonicMs())); });
    // Falls between the repeats at 200 and 300 ms, so one advance over several due times must run
    // them in time order, with the repeating timer reading its own due time from the clock.
    Time::source().singleShot(250, &ctx, [&] { order.push_back(-250); });
    time.advance(300);
    EXPECT_EQ(order, (std::vector<int>{100, 200, -250, 300}));
    repeat->stop();
    time.advance(1000);
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(time.wallMs(), 1767170000000 + 1300);
}

} // namespace
