// The tiles' widgets over a recording media connection: what a user sees in each state and
// what a tap does, with screenshots at 980 x 640 and 800 x 480.
#include "tiles/TileRig.h"

#include "component/Main_VideoDisplay.h"
#include "component/Small_VideoDisplay.h"
#include "fixtures/Screenshot.h"
#include "platform/av/VideoSurface.h"
#include "ui/LeftVideoFrame.h"
#include "ui/MainVideoFrame.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPalette>
#include <QTest>

namespace {

// The two frames side by side, as the room screen places them.
struct Frames {
    std::unique_ptr<QWidget> host;
    LeftVideoFrame* left = nullptr;
    MainVideoFrame* main = nullptr;
};

} // namespace

class TileViewTest : public TileTest {
protected:
    Frames frames(double scale) {
        Frames f;
        f.host = std::make_unique<QWidget>();
        QPalette dark = f.host->palette();
        dark.setColor(QPalette::Window, QColor(0x0b, 0x0c, 0x16));
        f.host->setPalette(dark);
        f.host->setAutoFillBackground(true);
        f.left = new LeftVideoFrame(f.host.get(), &chat, scale, factory());
        f.main = new MainVideoFrame(f.host.get(), &chat, scale, factory());
        const int gap = static_cast<int>(6 * scale);
        f.left->move(gap, gap);
        f.main->move(f.left->width() + 2 * gap, gap);
        f.host->resize(f.left->width() + f.main->width() + 3 * gap,
                       std::max(f.left->height(), f.main->height()) + 2 * gap);
        f.host->show();
        return f;
    }
    TileMediaFactory factory() {
        return [this](const TileMediaArgs& a) {
            args.push_back(a);
            auto m = std::make_unique<FakeTileMedia>(calls, order);
            made.push_back(m.get());
            return m;
        };
    }
    void connectAll() {
        for (const auto& m : made)
            m->connected();
    }
    void shoot(Frames& f, const QString& what, double scale) {
        QCoreApplication::processEvents();
        const QString name =
            QStringLiteral("tile_") + what + (scale < 1 ? QStringLiteral("_800x480") : QString());
        testing_support::saveScreenshot(f.host.get(), name);
    }

    std::vector<QPointer<FakeTileMedia>> made;
    std::vector<TileMediaArgs> args;
    QStringList calls;
};

// Each state a user sees: connecting, every mic free, the overlay on a held and a free mic,
// the user's own camera on the main mic, and a named holder while the game centre is open.
TEST_F(TileViewTest, ShowsEachState) {
    SyntheticDevices devices(2, 1);
    for (double scale : {1.0, 0.75}) {
        SCOPED_TRACE(scale);
        Frames f = frames(scale);
        ASSERT_EQ(made.size(), 3u);
        Main_VideoDisplay* main = f.main->mainVideo;
        EXPECT_TRUE(main->mediaStatusGroup()->isVisible());
        EXPECT_EQ(main->statusLabel()->text(), "正在连接媒体服务器......");
        shoot(f, "frames_connecting", scale);

        connectAll();
        EXPECT_FALSE(main->mediaStatusGroup()->isVisible());
        shoot(f, "frames_free", scale);

        mainMic(7);
        smallMics(6, std::nullopt);
        EXPECT_EQ(main->nameText(), nickOf(7));
        EXPECT_EQ(f.left->VideoDisplayUp->nameText(), nickOf(6));
        // No picture has come yet: the holder's place covers the black surface.
        EXPECT_TRUE(main->waitLayer()->isVisible());
        QTest::mouseClick(main, Qt::LeftButton, {}, main->rect().center());
        QTest::mouseClick(f.left->VideoDisplayDown, Qt::LeftButton, {},
                          f.left->VideoDisplayDown->rect().topLeft() + QPoint(5, 5));
        EXPECT_TRUE(main->functionGroup()->isVisible());
        EXPECT_TRUE(main->downMic()->isVisible());
        EXPECT_TRUE(main->upMicButton()->isVisible());
        EXPECT_FALSE(main->camGroup()->isVisible());
        EXPECT_TRUE(f.left->VideoDisplayDown->upMicButton()->isVisible());
        EXPECT_FALSE(f.left->VideoDisplayDown->downMic()->isVisible());
        shoot(f, "frames_overlay", scale);

        // A press on a control is the control's: the overlay closes once and stays closed.
        micCommands();
        QTest::mouseClick(main->downMic(), Qt::LeftButton);
        EXPECT_FALSE(main->functionGroup()->isVisible());
        EXPECT_EQ(micCommands(), QStringList{R"({"cmd":"MAINVIDEO","op":"DOWN","desuin":7})"});
        QTest::mouseClick(f.left->VideoDisplayDown->upMicButton(), Qt::LeftButton);
        EXPECT_EQ(micCommands(),
                  QStringList{R"({"cmd":"SMALLVIDEO","op":"UP","index":2,"desuin":42})"});
        EXPECT_FALSE(f.left->VideoDisplayDown->functionGroup()->isVisible());

        mainMic(kOwn);
        time.advance(500);
        EXPECT_EQ(main->nameText(), QStringLiteral("星辰(自己)"));
        ASSERT_TRUE(main->controller().surface());
        EXPECT_TRUE(main->controller().surface()->isVisible());
        EXPECT_EQ(main->controller().surface()->source(), devices.cameras[0].get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return main->waitLayer()->isHidden(); }, 5000))
            << "the preview's first picture uncovers it";
        QTest::mouseClick(main, Qt::LeftButton, {}, main->rect().center());
        EXPECT_TRUE(main->camGroup()->isVisible());
        shoot(f, "main_own_camera", scale);
        QTest::mouseClick(main->camGroup(), Qt::LeftButton);
        time.advance(500);
        EXPECT_EQ(main->controller().surface()->source(), devices.cameras[1].get());
        chat.deviceInfo()._camID = 0;

        windows(VideoWindowsEvent::WINDOWS_CLOSE);
        mainMic(7);
        smallMics(6, 9);
        EXPECT_FALSE(main->controller().surface());
        shoot(f, "frames_windows_closed", scale);

        // A disabled frame takes no taps.
        f.main->setEnabled(false);
        QTest::mouseClick(main, Qt::LeftButton, {}, main->rect().center());
        EXPECT_FALSE(main->functionGroup()->isVisible());

        f.main->release();
        f.left->release();
        windows(VideoWindowsEvent::WINDOWS_OPEN);
        made.clear();
        mainMic(std::nullopt);
        smallMics(std::nullopt, std::nullopt);
    }
}
