/*
 * Checks the custom buttons, their skins, the drop-down button, the tab bar and the up/down toggle
 * in three ways. State rules are read from currentState() and the skins' look() results; behaviour
 * is tested with simulated mouse and key input; appearance is saved as pictures at scales 1 and
 * 0.75, of which the tests check only that the file exists. Two helpers serve both the state tests
 * and the pictures: one builds a button on image files in a temporary folder, which has to stay as
 * long as the buttons use it, and one puts a button into a wanted state.
 */
#include "StateSheet.h"

#include "component/ActionControlGroup.h"
#include "component/ButtonBar.h"
#include "component/Callout.h"
#include "component/CustomButtonBarButton.h"
#include "component/CustomCalloutButton.h"
#include "component/CustomImageButton.h"
#include "event/ActionControlEvent.h"
#include "skins/ColorCalloutButtonSkin.h"
#include "skins/CustomButtonBarButtonSkin.h"
#include "skins/CustomCalloutButtonSkin.h"
#include "skins/CustomImageButtonSkin.h"
#include "skins/EmotionCalloutButtonSkin.h"
#include "skins/SkinPainter.h"

#include "fixtures/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A round picture button face in three looks, drawn for these tests.
QString writePicture(const QTemporaryDir& dir, const QString& name, const char* top,
                     const char* bottom, const char* glyph) {
    const QString path = dir.filePath(name + QStringLiteral(".svg"));
    QFile f(path);
    // An empty path is the failure result. On success the file is closed, and so written out, when
    // the QFile goes out of scope.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // The raw string needs its own delimiter, because the drawing contains a bracket followed by a
    // quote after url(#g), which would end a plain one. The three colours are filled in by one
    // arg() call, which replaces a marker wherever it stands: %2 is both the lower gradient colour
    // and the colour of the small circles.
    static const char* const svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="%1"/><stop offset="1" stop-color="%2"/></linearGradient></defs>
<circle cx="32" cy="32" r="29" fill="url(#g)" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="2"/>
<ellipse cx="32" cy="17" rx="18" ry="8" fill="#FFFFFF" fill-opacity="0.3"/>
<rect x="17" y="27" width="30" height="16" rx="8" fill="%3"/>
<circle cx="25" cy="35" r="3" fill="%2"/><circle cx="40" cy="33" r="2" fill="%2"/>
<circle cx="44" cy="37" r="2" fill="%2"/></svg>)svg";
    f.write(QString::fromLatin1(svg)
                .arg(QLatin1String(top), QLatin1String(bottom), QLatin1String(glyph))
                .toUtf8());
    return path;
}

// The order of the members matters: the three pictures are written by their initialisers into dir,
// which has to exist by then. The folder and its files are removed with the object, so it has to
// outlive the buttons that load them.
struct Pictures {
    QTemporaryDir dir;
    QString up = writePicture(dir, "up", "#B46CFF", "#6A24C8", "#FFFFFF");
    QString down = writePicture(dir, "down", "#5A1BAE", "#8D4CE8", "#F2E4FF");
    QString off = writePicture(dir, "off", "#B8B3C0", "#8A8494", "#E8E8E8");
};

// The three label colours differ from one another, so a test can tell which field a state was read
// from. No picture is set for the hover state. The button has no parent: the caller owns it or
// adds it to a sheet.
CustomImageButton* pictureButton(const Pictures& pics, double scale) {
    auto* b = new CustomImageButton(nullptr, scale);
    b->setImage(pics.up);
    b->setSelectimage(pics.down);
    b->setDisableimage(pics.off);
    b->setLabelcolor(0x112233);
    b->setLabeldowncolor(0x445566);
    b->setLabeldisable(0x778899);
    return b;
}

enum class Drive { Up, Over, Down, Disabled };

// Expects a fresh button, since it does not undo an earlier hover, press or disabling. setDown()
// gives the pressed look without a click, so no clicked handler runs.
void drive(QAbstractButton* b, Drive d, bool selected = false) {
    b->setChecked(selected);
    if (d == Drive::Over)
        statesheet::hover(b);
    if (d == Drive::Down)
        b->setDown(true);
    if (d == Drive::Disabled)
        b->setEnabled(false);
}

} // namespace

// State -> picture, label colour and shadow distance, as the skin reads them from the host.
TEST(CustomImageButtonSkin, StateTableFollowsTheHostFields) {
    Pictures pics;
    struct Case {
        Drive drive;
        ButtonState state;
        QString picture;
        quint32 label;
        qreal distance;
    };
    // Hovering keeps the up picture and label colour and changes only which shadow distance is
    // used. Down and Disabled have their own picture, label colour and distance.
    const Case cases[] = {
        {Drive::Up, ButtonState::Up, pics.up, 0x112233, CustomImageButtonSkin::BASE_DISTANCE},
        {Drive::Over, ButtonState::Over, pics.up, 0x112233, CustomImageButtonSkin::OVER_DISTANCE},
        {Drive::Down, ButtonState::Down, pics.down, 0x445566, CustomImageButtonSkin::DOWN_DISTANCE},
        {Drive::Disabled, ButtonState::Disabled, pics.off, 0x778899,
         CustomImageButtonSkin::DISABLED_DISTANCE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(buttonstate::name(c.state).toStdString());
        std::unique_ptr<CustomImageButton> b(pictureButton(pics, 1));
        b->setBdistance(true);
        drive(b.get(), c.drive);
        // look() is given the state as an argument, so the widget first has to be shown to reach
        // that state by itself.
        ASSERT_EQ(b->currentState(), c.state);
        const auto look = CustomImageButtonSkin::look(*b, c.state);
        EXPECT_EQ(look.picture, c.picture);
        EXPECT_EQ(look.labelColor, c.label);
        EXPECT_EQ(look.shadowDistance, c.distance);
        // Without bdistance nothing casts a shadow.
        b->setBdistance(false);
        EXPECT_EQ(CustomImageButtonSkin::look(*b, c.state).shadowDistance, 0);
    }

    // A disabled button that is also pressed shows the disabled look; leaving the hover ends
    // "over"; a state without its own picture falls back to the up picture.
    CustomImageButton b(nullptr, 1);
    b.setImage(pics.up);
    b.setDown(true);
    b.setEnabled(false);
    EXPECT_EQ(b.currentState(), ButtonState::Disabled);
    EXPECT_EQ(CustomImageButtonSkin::look(b, ButtonState::Disabled).picture, pics.up);
    b.setEnabled(true);
    b.setDown(false);
    statesheet::hover(&b);
    EXPECT_EQ(b.currentState(), ButtonState::Over);
    // Sent directly, so the hover ends at once and does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.currentState(), ButtonState::Up);
}

TEST(CustomButtons, TipNewSetsTheMarkForGood) {
    CustomImageButton image(nullptr, 1);
    CustomButtonBarButton tab(QStringLiteral("礼物"), nullptr, 1);
    QSignalSpy imageSpy(&image, &CustomImageButton::bTipNewChanged);
    EXPECT_FALSE(image.bTipNew());
    EXPECT_FALSE(tab.bTipNew());
    // The second call finds the mark already set and emits no further change signal, hence a count
    // of 1.
    image.tipNew();
    image.tipNew();
    tab.tipNew();
    EXPECT_TRUE(image.bTipNew());
    EXPECT_TRUE(tab.bTipNew());
    EXPECT_EQ(imageSpy.count(), 1);
    // Presses, disabling and property changes leave it on.
    image.setEnabled(false);
    image.setImage(QString());
    image.setEnabled(true);
    QTest::mouseClick(&image, Qt::LeftButton);
    EXPECT_TRUE(image.bTipNew());
}

TEST(CustomButtonBarButtonSkin, DisabledTabsKeepFullStrengthAndTheSelectedOneTurnsGreen) {
    // Walks the enum by number up to DisabledAndSelected, so a state added after that one would
    // not be covered here.
    for (int i = 0; i <= static_cast<int>(ButtonState::DisabledAndSelected); ++i) {
        const auto state = static_cast<ButtonState>(i);
        EXPECT_EQ(CustomButtonBarButtonSkin::look(state).alpha, 1)
            << buttonstate::name(state).toStdString();
    }
    // A ButtonBar disables its selected tab, so this state is how the chosen tab looks in use.
    const auto selected = CustomButtonBarButtonSkin::look(ButtonState::DisabledAndSelected);
    EXPECT_EQ(selected.solidFill, QColor(0xFFFFFF));
    EXPECT_EQ(selected.gradientTop, QColor(0x9AE179));
    EXPECT_EQ(selected.gradientBottom, QColor(0x3FCC2C));
    // An unselected disabled tab looks like an up one, not dimmed.
    const auto up = CustomButtonBarButtonSkin::look(ButtonState::Up);
    const auto disabled = CustomButtonBarButtonSkin::look(ButtonState::Disabled);
    EXPECT_EQ(disabled.gradientTop, up.gradientTop);
    EXPECT_EQ(disabled.solidFill, up.solidFill);

    CustomButtonBarButton tab(QStringLiteral("管理"), nullptr, 0.75);
    tab.setChecked(true);
    tab.setEnabled(false);
    EXPECT_EQ(tab.currentState(), ButtonState::DisabledAndSelected);
    EXPECT_EQ(tab.minimumSizeHint(), QSize(16, 16));
    EXPECT_EQ(tab.cursor().shape(), Qt::PointingHandCursor);
}

TEST(CustomCalloutButton, OpensItsDropDownHoldsTheContentAndClosesOnChoice) {
    QWidget window;
    window.resize(600, 400);
    auto* button = new CustomCalloutButton(&window, 1);
    button->setText(QStringLiteral("北京"));
    button->setGeometry(40, 40, 120, 30);
    auto* list = new QListWidget();
    list->addItems({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")});
    button->setCalloutContent(list);
    // The choice is applied here, in the test: the handler sets the text and closes the drop-down.
    // With the button as context object, the connection ends when the button is destroyed.
    QObject::connect(list, &QListWidget::itemClicked, button, [button](QListWidgetItem* item) {
        button->setText(item->text());
        button->closeDropDown();
    });
    window.show();
    QSignalSpy opened(button, &CustomCalloutButton::dropDownOpened);
    QSignalSpy closed(button, &CustomCalloutButton::dropDownClosed);

    EXPECT_FALSE(button->isDropDownOpen());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isDropDownOpen());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(list->parentWidget(), button->dropDown());
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(button->dropDown()->windowFlags().testFlag(Qt::Popup));
    // Below the button, its arrow pointing at it.
    const QPoint anchor = button->mapToGlobal(QPoint(button->width() / 2, button->height()));
    // The drop-down's rectangle may start at or above the foot of the button, but the list has to
    // begin below it. The anchor is the middle of the button's lower edge, and the point 12 pixels
    // under it has to lie inside the drop-down.
    EXPECT_LE(button->dropDown()->geometry().top(), anchor.y());
    EXPECT_GT(list->mapToGlobal(QPoint(0, 0)).y(), anchor.y());
    EXPECT_TRUE(button->dropDown()->geometry().contains(anchor.x(), anchor.y() + 12));

    // Choosing closes it.
    QListWidgetItem* shanghai = list->item(1);
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(shanghai).center());
    EXPECT_FALSE(button->isDropDownOpen());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(button->text(), QStringLiteral("上海"));

    // Escape closes it too; a disabled button does not open.
    button->openDropDown();
    ASSERT_TRUE(button->isDropDownOpen());
    QTest::keyClick(button->dropDown(), Qt::Key_Escape);
    EXPECT_FALSE(button->isDropDownOpen());
    EXPECT_EQ(closed.count(), 2);
    button->setEnabled(false);
    button->openDropDown();
    EXPECT_FALSE(button->isDropDownOpen());
}

// A button at the foot of the screen, as the chat input bar's: the drop-down opens above it,
// on the screen, and without the arrow; near the top it opens below again with its arrow.
TEST(CustomCalloutButton, AtTheFootOfTheScreenTheDropDownOpensAbove) {
    QWidget window;
    window.setGeometry(0, 0, 980, 640);
    auto* button = new CustomCalloutButton(&window, 1);
    // The button ends at y = 630 in a window 640 high, placed at the top of the screen. Content
    // 150 high would reach down to 780 or more, so it has to go above.
    button->setGeometry(40, 600, 120, 30);
    auto* content = new QWidget();
    content->setFixedSize(200, 150);
    button->setCalloutContent(content);
    window.show();
    button->openDropDown();
    ASSERT_TRUE(button->isDropDownOpen());
    const QRect above = button->dropDown()->geometry();
    const int buttonTop = button->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_TRUE(button->dropDown()->isAbove());
    EXPECT_LE(content->mapToGlobal(QPoint(0, content->height())).y(), buttonTop);
    // Rows 0 to 639 are the height the test expects to have, and the whole drop-down has to be
    // inside it.
    EXPECT_GE(above.top(), 0);
    EXPECT_LE(above.bottom(), 639);
    button->closeDropDown();

    button->move(40, 40);
    button->openDropDown();
    EXPECT_FALSE(button->dropDown()->isAbove());
    EXPECT_GT(content->mapToGlobal(QPoint(0, 0)).y(),
              button->mapToGlobal(QPoint(0, button->height())).y());
}

TEST(CustomCalloutButton, SkinsWithoutLabelWorkAndKeepTheContent) {
    CustomCalloutButton button(nullptr, 1);
    auto* content = new QLabel(QStringLiteral("表情"));
    // The content is set once and then has to survive two changes of skin: after each, its parent
    // is the drop-down the button has at that time. The emotion skin brings a drop-down class of
    // its own.
    button.setCalloutContent(content);
    button.setSkin(std::make_unique<EmotionCalloutButtonSkin>());
    EXPECT_FALSE(button.skin().hasLabel());
    EXPECT_EQ(button.sizeHint(), QSize(30, 30));
    EXPECT_NE(dynamic_cast<EmotionCalloutButtonSkinInnerClass0*>(button.dropDown()), nullptr);
    button.resize(button.sizeHint());
    EXPECT_FALSE(button.grab().isNull());
    button.show();
    button.openDropDown();
    EXPECT_EQ(content->parentWidget(), button.dropDown());
    EXPECT_TRUE(button.isDropDownOpen());
    button.closeDropDown();

    // The colour skin follows the chosen colour, read from the chrome colour style.
    button.setSkin(std::make_unique<ColorCalloutButtonSkin>());
    EXPECT_EQ(content->parentWidget(), button.dropDown());
    button.setChromeColor(QColor(0xFF0000));
    button.resize(button.sizeHint());
    const QImage shot = button.grab().toImage();
    // One pixel, a third of the way across at half height, has to be exactly the chosen colour,
    // with no blend or shading.
    EXPECT_EQ(shot.pixelColor(shot.width() / 3, shot.height() / 2), QColor(0xFF0000));
}

// Screenshots: every button in each of its states, at scale 1 and 0.75.
class ButtonScreens : public ::testing::TestWithParam<double> {};

TEST_P(ButtonScreens, ImageButtons) {
    const double s = GetParam();
    // Declared before the sheet, so the picture files are still there while the sheet and its
    // buttons exist.
    Pictures pics;
    StateSheet sheet(QStringLiteral("CustomImageButton"), s, 5);
    const QList<std::pair<Drive, QString>> states = {{Drive::Up, QStringLiteral("up")},
                                                     {Drive::Over, QStringLiteral("over")},
                                                     {Drive::Down, QStringLiteral("down")},
                                                     {Drive::Disabled, QStringLiteral("disabled")}};
    for (const auto& [d, name] : states) {
        auto* b = new CustomImageButton(nullptr, s);
        b->setText(QStringLiteral("登录"));
        b->setFontSize(15);
        b->setBdistance(true);
        // Sizes are given at scale 1 and multiplied: 96 x 36 becomes 72 x 27 at 0.75.
        b->setFixedSize(QSize(96, 36) * s);
        sheet.add(b, QStringLiteral("face ") + name);
        drive(b, d);
    }
    auto* marked = new CustomImageButton(nullptr, s);
    marked->setText(QStringLiteral("注册"));
    marked->setFixedSize(QSize(96, 36) * s);
    marked->tipNew();
    sheet.add(marked, QStringLiteral("face up + new"));
    for (const auto& [d, name] : states) {
        auto* b = pictureButton(pics, s);
        b->setLabelcolor(0xFFFFFF);
        b->setLabeldowncolor(0xFFE9A8);
        b->setLabeldisable(0xDDDDDD);
        b->setBdistance(true);
        b->setFixedSize(QSize(64, 64) * s);
        sheet.add(b, QStringLiteral("picture ") + name);
        drive(b, d);
    }
    auto* game = pictureButton(pics, s);
    game->setFixedSize(QSize(64, 64) * s);
    game->tipNew();
    sheet.add(game, QStringLiteral("picture + new"));
    EXPECT_TRUE(QFile::exists(sheet.save(QStringLiteral("controls_imagebutton_states"))));
}

TEST_P(ButtonScreens, ButtonBarButtons) {
    const double s = GetParam();
    StateSheet sheet(QStringLiteral("CustomButtonBarButton"), s, 4, QColor(0xF4F4F6),
                     QColor(0xE2E3E8));
    for (bool selected : {false, true}) {
        for (Drive d : {Drive::Up, Drive::Over, Drive::Down, Drive::Disabled}) {
            auto* tab = new CustomButtonBarButton(QStringLiteral("在线用户"), nullptr, s);
            tab->setFixedSize(QSize(100, 32) * s);
            // The state is set before the tab is added, because the caption is read from
            // currentState().
            drive(tab, d, selected);
            sheet.add(tab, buttonstate::name(tab->currentState()));
        }
    }
    auto* marked = new CustomButtonBarButton(QStringLiteral("管理员"), nullptr, s);
    marked->setFixedSize(QSize(100, 32) * s);
    marked->tipNew();
    sheet.add(marked, QStringLiteral("up + new"));
    EXPECT_TRUE(QFile::exists(sheet.save(QStringLiteral("controls_barbutton_states"))));
}

TEST_P(ButtonScreens, CalloutButtons) {
    const double s = GetParam();
    StateSheet sheet(QStringLiteral("CustomCalloutButton"), s, 4, QColor(0xF4F4F6),
                     QColor(0xE2E3E8));
    const QList<std::pair<Drive, QString>> states = {{Drive::Up, QStringLiteral("up")},
                                                     {Drive::Over, QStringLiteral("over")},
                                                     {Drive::Down, QStringLiteral("down")},
                                                     {Drive::Disabled, QStringLiteral("disabled")}};
    // Kind 0 is the default skin with a text, 1 the colour skin and 2 the emotion skin.
    for (int kind = 0; kind < 3; ++kind) {
        for (const auto& [d, name] : states) {
            auto* b = new CustomCalloutButton(nullptr, s);
            QString what = QStringLiteral("text ");
            if (kind == 0) {
                b->setText(QStringLiteral("所有人"));
                b->setFixedSize(QSize(120, 30) * s);
            } else if (kind == 1) {
                b->setSkin(std::make_unique<ColorCalloutButtonSkin>());
                b->setChromeColor(QColor(0xE8305A));
                // The size hint depends on the skin, so the skin is set before the hint is read.
                b->setFixedSize(b->sizeHint());
                what = QStringLiteral("colour ");
            } else {
                b->setSkin(std::make_unique<EmotionCalloutButtonSkin>());
                b->setFixedSize(b->sizeHint());
                what = QStringLiteral("emotion ");
            }
            sheet.add(b, what + name);
            drive(b, d);
        }
    }
    EXPECT_TRUE(QFile::exists(sheet.save(QStringLiteral("controls_calloutbutton_states"))));
}

TEST_P(ButtonScreens, OpenCallout) {
    const double s = GetParam();
    QWidget window;
    window.setStyleSheet("background:#E9E9EE");
    window.setAttribute(Qt::WA_StyledBackground);
    window.resize(QSize(320, 240) * s);
    auto* button = new CustomCalloutButton(&window, s);
    button->setText(QStringLiteral("上海"));
    button->setGeometry(QRect(QPoint(30, 20) * s, QSize(120, 30) * s));
    auto* list = new QListWidget();
    list->setStyleSheet("QListWidget{background:transparent;border:none;color:#FFFFFF;}"
                        "QListWidget::item{padding:4px;}"
                        "QListWidget::item:selected{background:#3FCC2C;color:#FFFFFF;}");
    list->setFont(skinpaint::font(14 * s));
    list->addItems({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                    QStringLiteral("深圳")});
    list->setCurrentRow(1);
    list->setFixedSize(QSize(150, 118) * s);
    button->setCalloutContent(list);
    window.show();
    button->openDropDown();
    // Lets the pending show and layout events run before the two windows are drawn.
    QApplication::processEvents();
    // The pop-over is a window of its own: draw it over its button as the user sees it.
    QImage composed(window.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; the window first draws its background over the whole of
    // it, and the drop-down goes on top.
    window.render(&composed);
    {
        // The block ends the painter before the image is read for the pixmap.
        QPainter p(&composed);
        // The drop-down's position is in screen coordinates and is turned into window coordinates.
        // With DrawChildren alone the popup's window background is not painted, so what lies
        // behind it can show through.
        button->dropDown()->render(&p, window.mapFromGlobal(button->dropDown()->pos()), QRegion(),
                                   QWidget::DrawChildren);
    }
    QLabel shot;
    shot.setPixmap(QPixmap::fromImage(composed));
    shot.resize(composed.size());
    EXPECT_TRUE(QFile::exists(testing_support::saveScreenshot(
        &shot, QStringLiteral("controls_callout_open") + StateSheet::suffix(s))));
    button->closeDropDown();
}

TEST(ActionControlGroup, EachTapFlipsTheFlagThenPublishes) {
    ActionControlGroup toggle(nullptr, 1);
    toggle.resize(44, 44);
    QObject owner;
    std::vector<std::pair<quint32, bool>> heard; // kind, flag as the listener reads it
    // The listener reads the flag during the dispatch, so each recorded pair shows whether the
    // flip came before the event.
    ActionControlEvent::dispatcher().listen<ActionControlEvent>(
        ActionControlEvent::ACTIONCONTROL_EVENT, &owner,
        [&](ActionControlEvent& e) { heard.emplace_back(e._controlKind, toggle.controldown()); });
    EXPECT_FALSE(toggle.controldown());
    EXPECT_EQ(toggle.currentPicture(), toggle.upClass());
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(20, 30));
    // The published kind names the position that is left, not the one reached: the first tap takes
    // the flag from false to true and publishes ACTION_UP, the second takes it back and publishes
    // ACTION_DOWN. After three taps the flag is true and the down picture is shown.
    const std::vector<std::pair<quint32, bool>> expected = {
        {ActionControlEvent::ACTION_UP, true},
        {ActionControlEvent::ACTION_DOWN, false},
        {ActionControlEvent::ACTION_UP, true},
    };
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(toggle.currentPicture(), toggle.downClass());
    // A press that ends outside the group is no tap.
    QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(20, 20));
    // The group is 44 pixels wide, so x = 90 is outside and the count stays at 3.
    QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(90, 20));
    EXPECT_EQ(heard.size(), 3u);
}

TEST(ButtonBar, TheSelectedTabIsDisabledAndADisabledBarDrawsAtHalfAlpha) {
    ButtonBar bar(nullptr, 1);
    bar.setLabels({QStringLiteral("在线"), QStringLiteral("管理"), QStringLiteral("黑名单")});
    bar.resize(300, 32);
    bar.setSelectedIndex(0);
    QSignalSpy changed(&bar, &ButtonBar::changed);
    EXPECT_EQ(bar.button(0)->currentState(), ButtonState::DisabledAndSelected);
    EXPECT_EQ(bar.button(1)->currentState(), ButtonState::Up);
    bar.show();
    QTest::mouseClick(bar.button(2), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(bar.selectedIndex(), 2);
    // The tab that loses the selection has to be enabled and unchecked again, otherwise the user
    // could not tap it to return to it.
    EXPECT_TRUE(bar.button(0)->isEnabled());
    EXPECT_FALSE(bar.button(0)->isChecked());
    EXPECT_EQ(bar.button(2)->currentState(), ButtonState::DisabledAndSelected);
    // Tapping the selected tab again changes nothing.
    QTest::mouseClick(bar.button(2), Qt::LeftButton);
    // The selected tab is disabled, and Qt gives a disabled button no clicks, so the bar has
    // nothing to report.
    EXPECT_EQ(changed.count(), 1);

    EXPECT_EQ(bar.drawnAlpha(), 1.0);
    bar.setEnabled(false);
    EXPECT_EQ(bar.skinState(), CustomButtonBarSkin::State::Disabled);
    EXPECT_EQ(bar.drawnAlpha(), 0.5);
    // The half strength is applied once, by the bar: the tab's own look keeps alpha 1. Were the
    // tabs dimmed as well, the two would multiply to 0.25.
    EXPECT_EQ(CustomButtonBarButtonSkin::look(bar.button(1)->currentState()).alpha, 1.0);
    bar.setEnabled(true);
    EXPECT_EQ(bar.drawnAlpha(), 1.0);
    EXPECT_TRUE(bar.button(1)->isEnabled());
    // Enabling the bar must not make the selected tab tappable: Qt keeps a child disabled if it
    // was disabled by its own call.
    EXPECT_FALSE(bar.button(2)->isEnabled());
}

TEST_P(ButtonScreens, ButtonBarsAndToggle) {
    const double s = GetParam();
    StateSheet sheet(QStringLiteral("ButtonBar / ActionControlGroup"), s, 2, QColor(0xF4F4F6),
                     QColor(0xE2E3E8));
    for (bool enabled : {true, false}) {
        auto* bar = new ButtonBar(nullptr, s);
        bar->setLabels(
            {QStringLiteral("在线用户"), QStringLiteral("管理员"), QStringLiteral("黑名单")});
        bar->setSelectedIndex(1);
        bar->setFixedSize(QSize(300, 32) * s);
        bar->setEnabled(enabled);
        sheet.add(bar, enabled ? QStringLiteral("bar normal") : QStringLiteral("bar disabled"));
    }
    for (bool down : {false, true}) {
        auto* toggle = new ActionControlGroup(nullptr, s);
        toggle->setFixedSize(toggle->sizeHint());
        if (down)
            toggle->toggle();
        sheet.add(toggle, down ? QStringLiteral("toggle down") : QStringLiteral("toggle up"));
    }
    EXPECT_TRUE(QFile::exists(sheet.save(QStringLiteral("controls_buttonbar_states"))));
}

// The name suffix may hold only letters, digits and underscores, so the scale is spelled s075 or
// s100 and not 0.75.
INSTANTIATE_TEST_SUITE_P(Scales, ButtonScreens, ::testing::Values(1.0, 0.75),
                         [](const auto& info) { return info.param < 1 ? "s075" : "s100"; });
