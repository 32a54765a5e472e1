// The camera settings panel: the cameras it lists, the choice it marks when it opens, what a
// user's choice writes and what the tiles then publish, and its back control.
#include "tiles/TileRig.h"

#include "component/CustomCalloutButton.h"
#include "component/CustomImageButton.h"
#include "event/PanelEvent.h"
#include "fixtures/Screenshot.h"
#include "panel/SetDeviceView.h"
#include "platform/av/VideoSurface.h"
#include "ui/LeftVideoFrame.h"
#include "ui/MainVideoFrame.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QTest>

namespace {

// Media connections that record nothing and never connect.
TileMediaFactory quietMedia() {
    return [](const TileMediaArgs&) -> std::unique_ptr<TileMedia> {
        static QStringList calls;
        static QStringList order;
        calls.clear();
        order.clear();
        return std::make_unique<FakeTileMedia>(calls, order);
    };
}

// A room-sized stage with the video frames under the panel, as the room screen shows it.
struct Stage {
    std::unique_ptr<QWidget> room;
    QPointer<SetDeviceView> panel;

    Stage(ktv_Chat& chat, double scale, bool withFrames, const TileMediaFactory& factory) {
        room = std::make_unique<QWidget>();
        // The small screen is 800 x 480, laid out at the 0.75 of its height.
        room->resize(scale < 1 ? QSize(800, 480) : QSize(980, 640));
        QPalette dark = room->palette();
        dark.setColor(QPalette::Window, QColor(0x0b, 0x0c, 0x16));
        room->setPalette(dark);
        room->setAutoFillBackground(true);
        if (withFrames) {
            auto* left = new LeftVideoFrame(room.get(), &chat, scale, factory);
            auto* main = new MainVideoFrame(room.get(), &chat, scale, factory);
            left->move(static_cast<int>(10 * scale), static_cast<int>(10 * scale));
            main->move(left->geometry().right() + static_cast<int>(10 * scale), left->y());
        }
        room->show();
        panel = new SetDeviceView(room.get(), &chat, scale);
        panel->setGeometry(room->rect());
        panel->show();
        // Past the panel's entrance.
        QTest::qWait(400);
    }
    // The stage with the open drop-down drawn where it floats.
    void shoot(const QString& name) {
        QPixmap shot = room->grab();
        CustomCalloutButton* chooser = panel->deviceSet();
        if (chooser->isDropDownOpen()) {
            QWidget* drop = chooser->dropDown();
            QPainter p(&shot);
            p.drawPixmap(room->mapFromGlobal(drop->mapToGlobal(QPoint(0, 0))), drop->grab());
        }
        shot.save(testing_support::screensDir() + u'/' + name + QStringLiteral(".png"), "PNG");
    }
};

QStringList labels(const SetDeviceView& v) {
    QStringList out;
    for (const auto& item : v.cameraList())
        out << item.label + u'#' + QString::number(item.id);
    return out;
}

} // namespace

// The list is built from the platform's cameras and marks the one the device record names,
// or nothing when it names none of them; building it writes nothing.
TEST_F(TileTest, CameraPanelListsTheCamerasAndMarksTheChoice) {
    const struct {
        int cameras;
        quint32 camId;
        QStringList list;
        quint32 selectIndex;
        std::optional<QString> camName;
        int markedRow;
    } cases[] = {
        {0, 0, {}, 0, std::nullopt, -1},
        {1, 1, {"cam0#0"}, 0, std::nullopt, -1},
        {3, 2, {"cam0#0", "cam1#1", "cam2#2"}, 2, "cam2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cameras);
        SyntheticDevices devices(c.cameras, 0);
        chat.deviceInfo()._camID = c.camId;
        SetDeviceView panel(nullptr, &chat, 1);
        EXPECT_EQ(labels(panel), c.list);
        EXPECT_EQ(panel.selectIndex(), c.selectIndex);
        EXPECT_EQ(panel.camName(), c.camName);
        EXPECT_EQ(panel.fontColorList()->count(), c.cameras);
        EXPECT_EQ(panel.fontColorList()->currentRow(), c.markedRow);
        EXPECT_EQ(panel.fontColorList()->selectedItems().size(), c.markedRow < 0 ? 0 : 1);
        EXPECT_EQ(chat.deviceInfo()._camID.get(), c.camId);
        EXPECT_EQ(panel.deviceSet()->isEnabled(), c.cameras > 0);
    }
}

// A user's choice writes the device record (a selection set by code does not); the next
// opening marks it, and the next publication and its preview use that camera.
TEST_F(TileTest, CameraPanelChoiceReachesTheNextPublication) {
    SyntheticDevices devices(2, 1);
    for (double scale : {1.0, 0.75}) {
        SCOPED_TRACE(scale);
        chat.deviceInfo()._camID = 0;
        Stage stage(chat, scale, true, quietMedia());
        const QString suffix = scale < 1 ? QStringLiteral("_800x480") : QString();
        stage.shoot("camera_settings_open" + suffix);

        SetDeviceView& panel = *stage.panel;
        QTest::mouseClick(panel.deviceSet(), Qt::LeftButton);
        ASSERT_TRUE(panel.deviceSet()->isDropDownOpen());
        stage.shoot("camera_settings_list" + suffix);
        panel.fontColorList()->setCurrentRow(1);
        EXPECT_EQ(chat.deviceInfo()._camID.get(), 0u) << "only the user's choice counts";
        QListWidget* list = panel.fontColorList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(chat.deviceInfo()._camID.get(), 1u);
        EXPECT_EQ(panel.camName(), QString("cam1"));
        EXPECT_EQ(panel.selectIndex(), 1u);
        EXPECT_EQ(panel.deviceSet()->text(), "cam1");
        EXPECT_FALSE(panel.deviceSet()->isDropDownOpen());
        stage.shoot("camera_settings_chosen" + suffix);
        SetDeviceView again(nullptr, &chat, scale);
        EXPECT_EQ(again.fontColorList()->currentRow(), 1);
        EXPECT_EQ(again.camName(), QString("cam1"));
    }

    TileRig& r = rig(VideoTileController::Kind::Up);
    r.connect();
    smallMics(kOwn, std::nullopt);
    EXPECT_EQ(r.take(), (QStringList{"camera:1", "publish"}));
    EXPECT_EQ(r.tile->surface()->source(), devices.cameras[1].get());
    EXPECT_FALSE(devices.cameras[0]->isCapturing());
}

// Back asks the room screen, once, to close the panel; the panel stays where it is.
TEST_F(TileTest, CameraPanelBackAsksToClose) {
    SyntheticDevices devices(0, 0);
    std::vector<std::pair<QString, quint32>> heard;
    PanelEvent::panelDispatcher().listen<PanelEvent>(
        PanelEvent::PANEL_EVENT, &owner,
        [&](PanelEvent& e) { heard.emplace_back(e._op, e._panelKind); });
    for (double scale : {1.0, 0.75}) {
        heard.clear();
        Stage stage(chat, scale, false, quietMedia());
        stage.shoot(scale < 1 ? "camera_settings_nocamera_800x480" : "camera_settings_nocamera");
        QTest::mouseClick(stage.panel->backButton(), Qt::LeftButton);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].first, "op_close");
        EXPECT_EQ(heard[0].second, PanelEvent::PANEL_SET);
        ASSERT_TRUE(stage.panel);
        EXPECT_TRUE(stage.panel->isVisible());
        EXPECT_EQ(stage.panel->parentWidget(), stage.room.get());
    }
    PanelEvent::panelDispatcher().removeOwner(&owner);
}
