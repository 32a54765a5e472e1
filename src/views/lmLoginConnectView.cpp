/*
 * Shows the progress of entering a room as one of five stacked pages. The view holds no entry
 * logic: addedToStage() builds the pages, creates a RoomEntryController for the room id in the
 * navigation data and wires the two together. Input goes to the controller's slots, and its
 * stateChanged, userNameChanged and leave signals come back to pick the page, fill the nick field
 * or change the screen. The controller lives from addedToStage() to removedFromStage(), and may
 * end the view's stay from within its own start().
 */
#include "views/lmLoginConnectView.h"

#include "panel/TitledPanel.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/Stage.h"
#include "platform/ui/ViewNavigator.h"
#include "views/EntryWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// Design units; each is multiplied by the stage scale before use.
constexpr double kTopBar = 64;
constexpr double kStatusLine = 40;
constexpr double kFieldWidth = 320;
constexpr double kFieldHeight = 60;

QString fieldStyle(int fontPx, int radius) {
    // The radius serves twice, as corner and as side padding, so text starts clear of the rounded
    // corner. At scale 1 the fields get radius 12, padding 12 and font size 22.
    return QStringLiteral("QLineEdit { color: #3b2a63; background: #ffffff; border: 2px solid "
                          "#c9b8ee; border-radius: %1px; padding: 0 %2px; font-size: %3px; }"
                          "QLineEdit:focus { border-color: #8d4cf0; }")
        .arg(radius)
        .arg(radius)
        .arg(fontPx);
}

} // namespace

// Builds nothing. The scale and the navigation data are read in addedToStage(), where the controls
// are made as well.
lmLoginConnectView::lmLoginConnectView(QWidget* parent)
    : View(parent) {}

lmLoginConnectView::~lmLoginConnectView() = default;

// The order matters: the scale before build(), which sizes everything by it; build() before the
// naming and the connections, which use its widgets; and all connections before start(), so that
// no early signal is lost.
void lmLoginConnectView::addedToStage() {
    m_scale = stage::scale();
    build();
    // The names the test driver finds the controls by: the members' own.
    for (const auto& [widget, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {userName, "userName"},
             {sexSwitch, "sexSwitch"},
             {changeNameButton, "changeNameButton"},
             {enterButton, "enterButton"},
             {retryButton, "retryButton"},
             {passText, "passText"},
             {passEnterButton, "passEnterButton"},
             {backButton, "backButton"}})
        widget->setObjectName(QLatin1String(name));
    // Data that is missing or no number gives room id 0.
    m_controller = new RoomEntryController(data().toUInt(), this);
    m_roomLabel->setText(QStringLiteral("房间 %1").arg(m_controller->roomID()));
    connect(m_controller, &RoomEntryController::stateChanged, this, &lmLoginConnectView::showState);
    connect(m_controller, &RoomEntryController::userNameChanged, this,
            [this](const QString& nick) { userName->setText(nick); });
    connect(m_controller, &RoomEntryController::leave, this, &lmLoginConnectView::onLeave);
    // textChanged also fires for setText(), so a nick sent by the controller comes back to it
    // through setUserName(). The loop ends there, since setting the same text again emits nothing.
    // A nick over 32 characters is cut by the field, and the cut text is what comes back.
    connect(userName, &QLineEdit::textChanged, m_controller, &RoomEntryController::setUserName);
    connect(passText, &QLineEdit::textChanged, m_controller, &RoomEntryController::setPassText);
    connect(sexSwitch, &QAbstractButton::toggled, m_controller, &RoomEntryController::setMale);
    connect(changeNameButton, &QPushButton::clicked, m_controller,
            &RoomEntryController::changeNameHandle);
    connect(enterButton, &QPushButton::clicked, m_controller,
            &RoomEntryController::enterRoomHandle);
    connect(retryButton, &QPushButton::clicked, m_controller,
            &RoomEntryController::reEnterRoomHandle);
    connect(passEnterButton, &QPushButton::clicked, m_controller,
            &RoomEntryController::passEnterRoomHandle);
    connect(passText, &QLineEdit::returnPressed, m_controller,
            &RoomEntryController::passEnterRoomHandle);
    connect(backButton, &QPushButton::clicked, m_controller, &RoomEntryController::btBackHandle);
    // The device Back key leaves for the hall; its default action is suppressed.
    KeyRouter::instance().addBackListener(this, [this] {
        // Checked because removedFromStage() sets the pointer to null.
        if (m_controller)
            m_controller->btBackHandle();
        return true;
    });
    // Shows the starting page directly, as the controller's initial state was set before the
    // connection existed.
    showState(m_controller->state());
    m_controller->start();
    // start() can emit leave, and onLeave() then pops this view and clears m_controller before
    // start() returns. Hence the second test of a pointer that was used one step earlier.
    if (m_controller && !m_controller->hasLeft())
        userName->setText(m_controller->userName());
}

void lmLoginConnectView::removedFromStage() {
    KeyRouter::instance().removeOwner(this);
    if (m_controller) {
        // Cuts the controller's signals to this view, so nothing it still emits can change the
        // pages.
        m_controller->disconnect(this);
        // Deleted later and not at once, because this can run inside one of the controller's own
        // signals, with its method still on the call stack.
        m_controller->deleteLater();
        m_controller = nullptr;
    }
}

void lmLoginConnectView::onLeave(ScreenId next) {
    // Removed first, so a Back press during the change of screens cannot reach the controller
    // again.
    KeyRouter::instance().removeOwner(this);
    ViewNavigator* nav = navigator();
    if (!nav)
        return;
    // popAll() takes this view off the stack, so only the local nav and the by-value next are used
    // after it.
    nav->popAll();
    nav->pushView(next);
}

// The indexes are the order in which build() adds the pages. Moving or inserting a page there
// means changing the numbers here. The status text is set before its page comes up, so the old one
// is not seen.
void lmLoginConnectView::showState(RoomEntryController::State state) {
    using S = RoomEntryController::State;
    const QString status = m_controller ? m_controller->_loginStatus : QString();
    switch (state) {
    case S::visitorLogin:
        m_pages->setCurrentIndex(0);
        break;
    // Despite the state's name this page holds no form, only the picture, the busy sign and a
    // waiting text.
    case S::userLogin:
        m_pages->setCurrentIndex(1);
        break;
    case S::loginFail:
        loginStatusLabel->setText(status);
        m_pages->setCurrentIndex(2);
        break;
    case S::loginPass:
        passLabel->setText(status);
        // Removes the last attempt. If there was one, textChanged also passes the empty text on to
        // the controller through setPassText().
        passText->clear();
        m_pages->setCurrentIndex(3);
        // Asked for after page 3 has become current, so the user can type the password without
        // tapping the field.
        passText->setFocus();
        break;
    case S::loginNetError:
        loginNetErrorLabel->setText(status);
        m_pages->setCurrentIndex(4);
        break;
    }
}

void lmLoginConnectView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x3a, 0x24, 0x6e));
    g.setColorAt(0.6, QColor(0x22, 0x16, 0x45));
    g.setColorAt(1, QColor(0x15, 0x0e, 0x2b));
    p.fillRect(rect(), g);
    // Soft lights, as on a stage.
    for (const auto& [x, y, r, c] : {std::tuple{0.15, 0.85, 0.35, QColor(0xf0, 0x55, 0x9f, 40)},
                                     std::tuple{0.85, 0.25, 0.30, QColor(0x4f, 0x8c, 0xf7, 40)}}) {
        // The centre is a fraction of width and height, the radius a fraction of the width alone,
        // so the lights stay round. At 1280 by 720 the first has its centre at (192, 612) and a
        // radius of 448.
        QRadialGradient light(width() * x, height() * y, width() * r);
        light.setColorAt(0, c);
        light.setColorAt(1, Qt::transparent);
        p.fillRect(rect(), light);
    }
    // Rounded in the same way as px(kTopBar) in build(), so the painted strip ends exactly where
    // the top bar widget does.
    const int bar = static_cast<int>(std::lround(kTopBar * m_scale));
    p.fillRect(QRect(0, 0, width(), bar), QColor(0, 0, 0, 70));
    p.fillRect(QRect(0, bar - 1, width(), 1), QColor(255, 255, 255, 30));
}

// Creates every control the rest of the class uses and adds the five pages in the order
// showState() expects. Pages are made without a parent, because m_pages takes ownership when they
// are added.
void lmLoginConnectView::build() {
    // Rounds to the nearest pixel: at scale 1.5 the top bar is 96 high, and a gap of 22 becomes
    // 33.
    const auto px = [this](double d) { return static_cast<int>(std::lround(d * m_scale)); };
    using panelstyle::Button;
    using panelstyle::makeButton;
    using panelstyle::makeLabel;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Top bar: back, title, room.
    auto* top = new QWidget(this);
    top->setFixedHeight(px(kTopBar));
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(px(16), 0, px(24), 0);
    backButton = makeButton(QStringLiteral("‹ 返回"), Button::Secondary, px(42), top);
    backButton->setMinimumWidth(px(110));
    topRow->addWidget(backButton);
    topRow->addStretch(1);
    auto* title = makeLabel(QStringLiteral("进入房间"), px(24), QStringLiteral("#ffffff"), top);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    topRow->addWidget(title);
    topRow->addStretch(1);
    m_roomLabel = makeLabel({}, px(18), QStringLiteral("#d9ccff"), top);
    // The same minimum as the back button. With equal stretches on both sides, this keeps the
    // title near the middle even for a short room number.
    m_roomLabel->setMinimumWidth(px(110));
    m_roomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topRow->addWidget(m_roomLabel);
    root->addWidget(top);

    m_pages = new QStackedWidget(this);
    // The stretch of 1 gives the pages all the height the fixed top bar leaves.
    root->addWidget(m_pages, 1);
    const QString light = QStringLiteral("#f3edff");
    // A text field of the forms, and the button beside it.
    const auto makeField = [&](const QString& placeholder, int maxLength, QWidget* parent) {
        auto* field = new QLineEdit(parent);
        field->setFixedSize(px(kFieldWidth), px(kFieldHeight));
        field->setMaxLength(maxLength);
        field->setPlaceholderText(placeholder);
        field->setStyleSheet(fieldStyle(px(22), px(12)));
        return field;
    };
    const auto makeFieldButton = [&](const QString& caption, Button kind, double minWidth,
                                     QWidget* parent) {
        QPushButton* b = makeButton(caption, kind, px(kFieldHeight), parent);
        b->setMinimumWidth(px(minWidth));
        return b;
    };

    // 0: the guest form.
    {
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setAlignment(Qt::AlignCenter);
        col->setSpacing(px(22));
        auto* heading = makeLabel(QStringLiteral("游客快速进入"), px(28), light, page);
        QFont hf = heading->font();
        hf.setBold(true);
        heading->setFont(hf);
        heading->setAlignment(Qt::AlignCenter);
        col->addWidget(heading);
        auto* hint = makeLabel(QStringLiteral("选一个昵称和性别，马上开唱"), px(17),
                               QStringLiteral("#b9a9e0"), page);
        hint->setAlignment(Qt::AlignCenter);
        col->addWidget(hint);

        auto* form = new QWidget(page);
        form->setFixedHeight(px(90));
        auto* row = new QHBoxLayout(form);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(px(14));
        row->addStretch(1);
        auto* nickLabel = makeLabel(QStringLiteral("昵称"), px(20), light, form);
        row->addWidget(nickLabel);
        userName = makeField(QStringLiteral("输入昵称"), 32, form);
        row->addWidget(userName);
        changeNameButton = makeFieldButton(QStringLiteral("换一个"), Button::Secondary, 100, form);
        row->addWidget(changeNameButton);
        sexSwitch = new GenderSwitch(form);
        // A little lower than the field beside it: 60 - 8 = 52 at scale 1.
        sexSwitch->setFixedSize(px(130), px(kFieldHeight) - px(8));
        row->addWidget(sexSwitch);
        row->addStretch(1);
        col->addWidget(form);

        enterButton = makeButton(QStringLiteral("进入房间"), Button::Primary, px(64), page);
        enterButton->setFixedWidth(px(300));
        col->addWidget(enterButton, 0, Qt::AlignHCenter);
        m_pages->addWidget(page);
    }
    // 1: connecting.
    {
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setAlignment(Qt::AlignCenter);
        col->setSpacing(px(10));
        auto* picture = new EntryPicture(EntryPicture::Mood::Connecting, page);
        picture->setFixedSize(px(200), px(200));
        col->addWidget(picture, 0, Qt::AlignHCenter);
        auto* busy = new BusyIndicator(page);
        busy->setFixedSize(px(56), px(56));
        col->addWidget(busy, 0, Qt::AlignHCenter);
        auto* text = makeLabel(QStringLiteral("正在进入房间，请稍候…"), px(20), light, page);
        text->setFixedHeight(px(kStatusLine));
        text->setAlignment(Qt::AlignCenter);
        col->addWidget(text);
        m_pages->addWidget(page);
    }
    // A page with a picture over a status line; the state's controls go below.
    const auto statusPage = [&](EntryPicture::Mood mood, double side, QLabel*& status) {
        // status is a reference to the caller's label pointer, so this helper fills in the member
        // itself. It also adds the page to the stack, which means the order of the calls to it
        // fixes the indexes 2, 3 and 4.
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setAlignment(Qt::AlignCenter);
        col->setSpacing(px(18));
        auto* picture = new EntryPicture(mood, page);
        picture->setFixedSize(px(side), px(side));
        col->addWidget(picture, 0, Qt::AlignHCenter);
        status = makeLabel({}, px(22), light, page);
        // A minimum and not a fixed height, since the text comes from the controller and may wrap
        // to more lines.
        status->setMinimumHeight(px(kStatusLine));
        status->setAlignment(Qt::AlignCenter);
        status->setWordWrap(true);
        col->addWidget(status);
        m_pages->addWidget(page);
        // The caller gets the column so that it can append its controls under the status line, and
        // the page to use as their parent.
        return std::pair{page, col};
    };
    // 2: failed, with a retry.
    {
        auto [page, col] = statusPage(EntryPicture::Mood::Failed, 170, loginStatusLabel);
        retryButton = makeButton(QStringLiteral("重试"), Button::Primary, px(60), page);
        retryButton->setFixedWidth(px(240));
        col->addWidget(retryButton, 0, Qt::AlignHCenter);
    }
    // 3: the room asks for its password.
    {
        auto [page, col] = statusPage(EntryPicture::Mood::Password, 150, passLabel);
        auto* row = new QHBoxLayout;
        row->setSpacing(px(14));
        row->addStretch(1);
        passText = makeField(QStringLiteral("房间密码"), 64, page);
        // Hides the characters on screen only; textChanged still carries the real text to the
        // controller.
        passText->setEchoMode(QLineEdit::Password);
        row->addWidget(passText);
        passEnterButton = makeFieldButton(QStringLiteral("进入"), Button::Primary, 130, page);
        row->addWidget(passEnterButton);
        row->addStretch(1);
        col->addLayout(row);
    }
    // 4: no network before the dispatch answer; only Back is left.
    {
        auto [page, col] = statusPage(EntryPicture::Mood::Failed, 170, loginNetErrorLabel);
        auto* hint = makeLabel(QStringLiteral("返回大厅后再试一次"), px(17),
                               QStringLiteral("#b9a9e0"), page);
        hint->setAlignment(Qt::AlignCenter);
        col->addWidget(hint);
    }
}
