/*
 * Checks the skins of the callout, list, check box and toggle switch in two ways: by the plain
 * values they compute for a style or state, and by what real widgets then draw or report. Skins
 * are attached to or set on a widget, and the widget's hover, checked and enabled flags select the
 * look. The parameterised test at the end puts the same combinations on a state sheet for each
 * scale.
 */
#include "component/Callout.h"
#include "component/SkinnedListView.h"
#include "component/ToggleSwitch.h"
#include "skins/CustomCalloutSkin.h"
#include "skins/CustomListSkin.h"
#include "skins/ImageCheckBoxSkin.h"
#include "skins/ToggleSwitchSkin.h"

#include "StateSheet.h"
#include "skins/SkinPainter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QStringListModel>
#include <QTest>

TEST(CustomCalloutSkin, IsTheGreyRoundedPopOverWithShadowAndGradient) {
    const CustomCalloutSkin skin;
    const auto& s = skin.settings();
    EXPECT_EQ(s.contentBackgroundInset, 0);
    EXPECT_EQ(s.backgroundColor, 0x555555u);
    EXPECT_EQ(s.contentBackgroundAlpha, 0);
    EXPECT_TRUE(s.dropShadowVisible);
    EXPECT_TRUE(s.useBackgroundGradient);
    EXPECT_EQ(s.contentCornerRadius, 0);
    EXPECT_EQ(s.backgroundCornerRadius, 5);
    // The body is drawn in that grey: its middle pixel, below the arrow.
    Callout c(nullptr, 1);
    c.resize(120, 80);
    const QImage shot = c.grab().toImage();
    const QColor middle = shot.pixelColor(60, 50);
    // With the gradient on, the pixel need not be exactly 0x55 (85); 73 to 97 is accepted. Equal
    // red and blue show that the shading brings in no tint between those two channels.
    EXPECT_NEAR(middle.red(), 0x55, 12);
    EXPECT_EQ(middle.red(), middle.blue());
}

TEST(CustomListSkin, InsetsFollowTheBorderAndTheBackgroundStaysAtSixTenths) {
    for (bool border : {true, false}) {
        CustomListSkin::Styles styles;
        styles.borderVisible = border;
        // layout() works on styles alone, so the insets are checked without a widget: 1 with the
        // border, 0 without, while the alpha does not depend on it.
        const auto l = CustomListSkin::layout(styles);
        EXPECT_EQ(l.borderShown, border);
        EXPECT_EQ(l.backgroundInset, border ? 1 : 0);
        EXPECT_EQ(l.viewportInset, border ? 1 : 0);
        EXPECT_EQ(l.backgroundAlpha, 0.6);
    }
    SkinnedListView list;
    // The border is on by default. Switching it off and on again must update the viewport margins
    // each time, or the rows would overlap the border or leave a gap.
    EXPECT_EQ(list.viewportInsets(), QMargins(1, 1, 1, 1));
    list.setBorderVisible(false);
    EXPECT_EQ(list.viewportInsets(), QMargins(0, 0, 0, 0));
    list.setBorderVisible(true);
    EXPECT_EQ(list.viewportInsets(), QMargins(1, 1, 1, 1));
    EXPECT_EQ(list.minimumWidth(), CustomListSkin::MIN_WIDTH);
    EXPECT_EQ(list.drawnAlpha(), 1.0);
    list.setEnabled(false);
    // Disabling halves the alpha of the whole drawing, so the list is enabled again before its
    // pixels are measured.
    EXPECT_EQ(list.drawnAlpha(), 0.5);
    // A white background at alpha 0.6 over black, inside the border.
    list.setEnabled(true);
    list.setBorderColor(QColor(0xFF0000));
    list.resize(140, 60);
    QImage canvas(140, 60, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    // DrawChildren without DrawWindowBackground keeps the widget's own backdrop from being filled
    // in first, so the black canvas shows through the translucent white.
    list.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    // White at 0.6 over black gives 255 x 0.6 = 153.
    EXPECT_NEAR(canvas.pixelColor(70, 30).red(), 153, 2);
    // Column 0 lies in the 1 pixel border, outside the inset background.
    EXPECT_EQ(canvas.pixelColor(0, 30), QColor(0xFF0000));
}

TEST(ImageCheckBoxSkin, OnlyTheUnselectedOverStateShiftsThePicture) {
    struct Case {
        ButtonState state;
        QString picture;
        QPoint offset;
    };
    // Covers four mouse states, each unselected and selected. Selection alone picks the picture;
    // the shift by (1, 1) belongs to Over and is absent from OverAndSelected.
    const Case cases[] = {
        {ButtonState::Up, ImageCheckBoxSkin::check_unselect, {0, 0}},
        {ButtonState::Over, ImageCheckBoxSkin::check_unselect, {1, 1}},
        {ButtonState::Down, ImageCheckBoxSkin::check_unselect, {0, 0}},
        {ButtonState::Disabled, ImageCheckBoxSkin::check_unselect, {0, 0}},
        {ButtonState::UpAndSelected, ImageCheckBoxSkin::check_select, {0, 0}},
        {ButtonState::OverAndSelected, ImageCheckBoxSkin::check_select, {0, 0}},
        {ButtonState::DownAndSelected, ImageCheckBoxSkin::check_select, {0, 0}},
        {ButtonState::DisabledAndSelected, ImageCheckBoxSkin::check_select, {0, 0}},
    };
    for (const auto& c : cases) {
        const auto l = ImageCheckBoxSkin::look(c.state);
        EXPECT_EQ(l.picture, c.picture) << buttonstate::name(c.state).toStdString();
        EXPECT_EQ(l.offset, c.offset) << buttonstate::name(c.state).toStdString();
    }
    // Hover and check drive the state on a real check box.
    QCheckBox box(QStringLiteral("私聊"));
    auto* skin = ImageCheckBoxSkin::attach(&box, 1);
    EXPECT_EQ(skin->currentState(), ButtonState::Up);
    statesheet::hover(&box);
    EXPECT_EQ(skin->currentState(), ButtonState::Over);
    // The pointer is still over the box, so checking it must combine with the hover and not
    // replace it.
    box.setChecked(true);
    EXPECT_EQ(skin->currentState(), ButtonState::OverAndSelected);
    QEvent leave(QEvent::Leave);
    // sendEvent() delivers before it returns, so the new state can be read on the next line.
    QApplication::sendEvent(&box, &leave);
    EXPECT_EQ(skin->currentState(), ButtonState::UpAndSelected);
    box.show();
    // Clicks near the left edge at mid height. The box was checked above, so a single click clears
    // it.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
    EXPECT_FALSE(box.isChecked());
}

TEST(CustomToggleSwitch, ReadsManWhenSelectedAndWomanWhenNot) {
    ToggleSwitch gender(nullptr, 1);
    // The switch takes over the skin through the unique_ptr.
    gender.setSkin(std::make_unique<CustomToggleSwitch>());
    EXPECT_EQ(gender.currentLabel(), QStringLiteral("女"));
    // Without a position mouseClick() hits the centre, so the switch gets its real size first.
    gender.resize(gender.sizeHint());
    gender.show();
    QTest::mouseClick(&gender, Qt::LeftButton);
    EXPECT_TRUE(gender.isChecked());
    EXPECT_EQ(gender.currentLabel(), QStringLiteral("男"));
    // The base skin still says ON, so the gender words come from the custom skin only.
    EXPECT_EQ(ToggleSwitchSkin().label(true), QStringLiteral("ON"));
}

class SkinScreens : public ::testing::TestWithParam<double> {};

TEST_P(SkinScreens, ListsCheckBoxesAndSwitches) {
    const double s = GetParam();
    StateSheet sheet(QStringLiteral("CustomListSkin / ImageCheckBoxSkin / CustomToggleSwitch"), s,
                     4, QColor(0x3A3F58), QColor(0x1F2236));
    const QStringList rows = {QStringLiteral("1 个"),   QStringLiteral("10 个"),
                              QStringLiteral("66 个"),  QStringLiteral("99 个"),
                              QStringLiteral("188 个"), QStringLiteral("520 个")};
    struct ListCase {
        bool border;
        bool enabled;
        const char* caption;
    };
    for (const ListCase c :
         {ListCase{true, true, "list border"}, ListCase{false, true, "list no border"},
          ListCase{true, false, "list disabled"}}) {
        auto* list = new SkinnedListView();
        auto* model = new QStringListModel(rows, list);
        list->setModel(model);
        list->setFont(skinpaint::font(14 * s));
        // The padding is in fixed pixels and stays the same at both scales, while the font goes
        // from 14 to 10.5.
        list->setStyleSheet("QListView{color:#222222;}"
                            "QListView::item{padding:3px 6px;}"
                            "QListView::item:selected{background:#3FCC2C;color:#FFFFFF;}");
        list->setBorderVisible(c.border);
        // Row 2, "66 个", is made current so that the sheet also shows the selected row's colours.
        list->setCurrentIndex(model->index(2, 0));
        list->setFixedSize(QSize(130, 130) * s);
        list->setEnabled(c.enabled);
        sheet.add(list, QString::fromLatin1(c.caption));
    }
    // A blank entry that brings the three lists up to four, the size of each group after it: four
    // boxes unselected, four selected and four switches.
    auto* filler = new QWidget();
    filler->setFixedSize(QSize(10, 10));
    sheet.add(filler, QString());
    for (bool selected : {false, true}) {
        // d selects the mouse state: 0 up, 1 over, 2 down, 3 disabled. With the outer loop this
        // gives the same eight states as the table above.
        for (int d = 0; d < 4; ++d) {
            auto* box = new QCheckBox(QStringLiteral("私聊"));
            auto* skin = ImageCheckBoxSkin::attach(box, s);
            skin->setLabelColor(QColor(0xF1F1F6));
            box->setChecked(selected);
            if (d == 1)
                statesheet::hover(box);
            if (d == 2)
                box->setDown(true);
            if (d == 3)
                box->setEnabled(false);
            box->setFixedSize(box->minimumSize() + QSize(4, 4));
            // The caption is read back from the skin after the flags are set, so a wrongly derived
            // state would show on the sheet.
            sheet.add(box, buttonstate::name(skin->currentState()));
        }
    }
    for (bool selected : {false, true}) {
        for (bool enabled : {true, false}) {
            auto* t = new ToggleSwitch(nullptr, s);
            t->setSkin(std::make_unique<CustomToggleSwitch>());
            t->setChecked(selected);
            t->setEnabled(enabled);
            t->setFixedSize(t->sizeHint());
            sheet.add(t, QStringLiteral("gender ") + buttonstate::name(t->currentState()));
        }
    }
    EXPECT_TRUE(QFile::exists(sheet.save(QStringLiteral("controls_skins_states"))));
}

// The suffixes avoid the decimal point, which is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Scales, SkinScreens, ::testing::Values(1.0, 0.75),
                         [](const auto& info) { return info.param < 1 ? "s075" : "s100"; });
