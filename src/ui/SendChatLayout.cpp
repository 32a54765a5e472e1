/*
 * Builds the chat input bar, keeps its pickers in step with the session's format, and turns a
 * typed line or a chosen emotion into a message. Construction makes the controls, then fills them
 * from the session and registers on the shared dispatchers. A target picked here or announced
 * elsewhere goes through chooseTarget, and text and emotions meet in sendChat, which refuses, or
 * sends and shows the own line. The more bar is a separate widget, a sibling when the bar has a
 * parent, so it must be placed again on every move and resize. After release the handlers return
 * early.
 */
#include "ui/SendChatLayout.h"

#include "chat/ChatUserList.h"
#include "chat/ktv_Chat.h"
#include "chat/model/ChatFormatInfo.h"
#include "chat/model/MyInfo.h"
#include "component/CustomCalloutButton.h"
#include "event/ChatMsgEvent.h"
#include "event/EmotionClickEvent.h"
#include "event/SystemMsgEvent.h"
#include "event/UserSelectEvent.h"
#include "item/ColorItem.h"
#include "model/ChatSegment.h"
#include "platform/ui/SpinnerList.h"
#include "platform/ui/Tween.h"
#include "skins/ColorCalloutButtonSkin.h"
#include "skins/CustomCalloutSkin.h"
#include "skins/EmotionCalloutButtonSkin.h"
#include "skins/ImageCheckBoxSkin.h"
#include "ui/EmotionPanel.h"
#include "utils/ScreenScale.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSvgRenderer>

#include <cmath>

namespace {
constexpr int kRotateMs = 500;
constexpr int kFadeMs = 200;
// In degrees, clockwise as QPainter turns; closing the more bar runs the angle back to 0.
constexpr qreal kOpenAngle = 135;
const QString kMorePicture = QStringLiteral(":/room/more.svg");
} // namespace

// ---- more button ----------------------------------------------------------------------------

MoreButton::MoreButton(QWidget* parent)
    : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

// The rotation tween writes here through the property named "rotation", so that name must match
// the one in more_clickHandler. Each step only schedules a repaint.
void MoreButton::setRotation(qreal degrees) {
    m_rotation = degrees;
    update();
}

void MoreButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_rotation);
    // The picture sits at (-12, -12) so that it turns about its centre.
    const int half = SendChatLayout::MORE_BTN_WIDTH / 2;
    QSvgRenderer(kMorePicture).render(&p, QRectF(-half, -half, 2 * half, 2 * half));
}

// Only a left release inside the widget counts, so a press dragged off the button is cancelled.
void MoreButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

// ---- bar ------------------------------------------------------------------------------------

SendChatLayout::SendChatLayout(QWidget* parent, double scaleUI, ktv_Chat* chat)
    : QWidget(parent)
    , _scaleUI(scaleUI > 0 ? scaleUI : screenscale::current())
    , _chatInstance(chat ? chat : &ktv_Chat::getInstance()) {
    // The order is fixed: completeHandle fills lists and sets texts on widgets that buildControls
    // has to create first.
    buildControls();
    completeHandle();
}

SendChatLayout::~SendChatLayout() {
    // Listeners that capture this must be gone before the object is. The more bar may belong to
    // the parent widget, so it is deleted by hand; its QPointer is null, and the delete harmless,
    // if the parent destroyed it earlier.
    release();
    delete m_moreBar.data();
}

// Turns design units into whole pixels, never less than 1: at scale 1.5, 10 gives 15, and at scale
// 0.02 it would round to 0 but gives 1.
int SendChatLayout::px(double design) const {
    return std::max(1, static_cast<int>(std::lround(design * _scaleUI)));
}

// Pads to two digits so that the joined colour text keeps its length: 0 gives "00", 63 gives "3f".
// Levels are expected in 0 to 255.
QString SendChatLayout::systemChange(int level) {
    QString hex = QString::number(level, 16);
    return hex.size() == 1 ? QLatin1Char('0') + hex : hex;
}

QStringList SendChatLayout::getColors() {
    QStringList levels;
    // The levels come out as 0, 63, 127, 191 and 255; the max lifts the first one from -1 to 0.
    for (int k = 0; k <= 4; ++k)
        levels << systemChange(std::max(0, 64 * k - 1));
    QStringList out;
    // An entry's index is 25 * red + 5 * green + blue, each counted as a level from 0 to 4: index
    // 1 is "0x00003f", 5 is "0x003f00" and 124 is "0xffffff".
    for (const QString& r : levels)
        for (const QString& g : levels)
            for (const QString& b : levels)
                out << QStringLiteral("0x") + r + g + b;
    return out;
}

bool SendChatLayout::isEmptyString(const QString& text) {
    // all_of is true for an empty range, which covers the empty text. Tabs and other white space
    // count as content.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

QString SendChatLayout::peopleLabelFunction(const Target& row) const {
    // Number 0 stands for everyone and shows the bare name. The test for me != 0 keeps that row
    // from being labelled as the user while the own number is still 0. With own number 1001, that
    // row reads "自己(1001)", and a user Ann with 2002 reads "Ann(2002)".
    const uint32_t me = _chatInstance ? static_cast<uint32_t>(_chatInstance->myInfo()._Uin) : 0;
    if (row._uin == me && me != 0)
        return SELF + QLatin1Char('(') + QString::number(row._uin) + QLatin1Char(')');
    if (row._uin > 0)
        return row._nick + QLatin1Char('(') + QString::number(row._uin) + QLatin1Char(')');
    return row._nick;
}

void SendChatLayout::buildControls() {
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("sendTextInput"));
    m_input->setPlaceholderText(QStringLiteral("说点什么吧…"));
    m_input->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; border: 1px solid #C8CFD8; border-radius: 4px;"
        " padding: 0 6px; color: #222222; }"));
    connect(m_input, &QLineEdit::returnPressed, this, &SendChatLayout::sendChatClick);

    m_send = new QPushButton(QStringLiteral("发送"), this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2A9BC9; color: white; border: none; border-radius: 4px; }"
        "QPushButton:pressed { background: #1E7CA3; }"));
    connect(m_send, &QPushButton::clicked, this, &SendChatLayout::sendChatClick);

    m_toPeople = new CustomCalloutButton(this, _scaleUI);
    m_toPeople->setObjectName(QStringLiteral("toPeople"));
    m_toPeopleList = new SpinnerList(nullptr, _scaleUI);
    m_toPeopleList->setObjectName(QStringLiteral("toPeopleList"));
    // The label is looked up by row with at(), which throws past the end, so an entry must be in
    // _selectUserList before the row count is raised to include it.
    m_toPeopleList->setLabelFunction(
        [this](int row) { return peopleLabelFunction(_selectUserList.at(size_t(row))); });
    m_toPeople->setCalloutContent(m_toPeopleList);
    connect(m_toPeopleList, &SpinnerList::selectedIndexChanged, this, [this](int i) {
        toPeopleList_changeHandler(i);
        m_toPeople->closeDropDown();
    });

    m_emotion = new CustomCalloutButton(this, _scaleUI);
    m_emotion->setSkin(std::make_unique<EmotionCalloutButtonSkin>());
    m_emotion->setObjectName(QStringLiteral("emotionSelect"));
    // The size comes from the static preferredSize because no panel exists yet to be measured.
    m_emotion->dropDown()->setFixedSize(
        EmotionPanel::preferredSize(_scaleUI).grownBy(CustomCalloutSkin::chrome(_scaleUI, true)));
    // The picker needs the emotion API's address, which the room server sends after log-in:
    // it is made when its pop-over first opens.
    connect(m_emotion, &CustomCalloutButton::dropDownOpened, this, [this] {
        // Later openings find the panel already made. A released bar makes none, since release
        // would not run again to release it.
        if (m_emotionPanel || m_released)
            return;
        m_emotionPanel = new EmotionPanel(nullptr, _scaleUI, _chatInstance);
        m_emotion->setCalloutContent(m_emotionPanel);
    });

    m_moreBtn = new MoreButton(this);
    m_moreBtn->setObjectName(QStringLiteral("rotaionMoreBtn"));
    connect(m_moreBtn, &MoreButton::clicked, this, &SendChatLayout::more_clickHandler);

    // The more bar lies over the foot of the chat list, just above the bar.
    QWidget* host = parentWidget() ? parentWidget() : this;
    // Qt clips a child to its parent's area, so the strip above this bar has to be a child of the
    // parent widget. Without a parent it lies inside this bar.
    m_moreBar = new QWidget(host);
    m_moreBar->setObjectName(QStringLiteral("moreBarContainer"));
    m_moreBar->setAutoFillBackground(true);
    // The effect fades the strip together with the controls on it, so one opacity value drives the
    // whole more bar.
    m_moreAlpha = new QGraphicsOpacityEffect(m_moreBar);
    m_moreBar->setGraphicsEffect(m_moreAlpha);

    m_private = new QCheckBox(QStringLiteral("私聊"), m_moreBar);
    m_private->setObjectName(QStringLiteral("privateCheck"));
    ImageCheckBoxSkin::attach(m_private, _scaleUI);
    // The clicked signal comes only from the user, so the setChecked in completeHandle does not
    // write back to the session.
    connect(m_private, &QCheckBox::clicked, this, &SendChatLayout::privateClick);

    m_fontSize = new CustomCalloutButton(m_moreBar, _scaleUI);
    m_fontSize->setObjectName(QStringLiteral("fontSize"));
    m_fontSizeList = new SpinnerList(nullptr, _scaleUI);
    m_fontSizeList->setObjectName(QStringLiteral("fontSizeList"));
    m_fontSizeList->setLabelFunction(
        [this](int row) { return _fontSizeList.at(size_t(row)).name; });
    m_fontSize->setCalloutContent(m_fontSizeList);
    connect(m_fontSizeList, &SpinnerList::selectedIndexChanged, this, [this](int i) {
        fontSizeList_changeHandler(i);
        m_fontSize->closeDropDown();
    });

    m_fontColor = new CustomCalloutButton(m_moreBar, _scaleUI);
    m_fontColor->setObjectName(QStringLiteral("fontColor"));
    m_fontColor->setSkin(std::make_unique<ColorCalloutButtonSkin>());
    m_fontColorList = new SpinnerList(nullptr, _scaleUI);
    m_fontColorList->setObjectName(QStringLiteral("fontColorList"));
    m_fontColorList->setItemDelegate(new ColorItem(m_fontColorList, _scaleUI));
    m_fontColorList->setLabelFunction([this](int row) { return _fontColorList.at(row); });
    m_fontColor->setCalloutContent(m_fontColorList);
    connect(m_fontColorList, &SpinnerList::selectedIndexChanged, this, [this](int i) {
        fontColorList_changeHandler(i);
        m_fontColor->closeDropDown();
    });
}

void SendChatLayout::completeHandle() {
    _fontColorList = getColors();

    UserSelectEvent::userSelectDispatcher().listen<UserSelectEvent>(
        UserSelectEvent::USERSELECT_EVENT, this,
        [this](UserSelectEvent& e) { userSelectHandle(e); });
    EmotionClickEvent::dispatcher().listen<EmotionClickEvent>(
        EmotionClickEvent::EMOTION_SELECT, this,
        [this](EmotionClickEvent& e) { emotionClickHandle(e); });

    // The format belongs to the session and outlives this bar, so a target left by an earlier bar
    // is overwritten before anything reads it.
    _chatFormat = &_chatInstance->chatFormat();
    _chatFormat->_selectNick = EVERYONE;
    _chatFormat->_selectUser = 0;

    _userList = &_chatInstance->userList();
    // These two rows are fixed at the front; userSelectHandle appends others as they are chosen.
    _selectUserList = {{0, EVERYONE},
                       {static_cast<uint32_t>(_chatInstance->myInfo()._Uin), SELF}};
    m_toPeopleList->setRowCount(int(_selectUserList.size()));
    m_toPeopleList->setSelectedIndex(0);
    m_toPeople->setText(_toPeopleString);

    // A size sits at index size - 6, so 14 is at index 8. If the session's size lies outside 6 to
    // 20, nothing matches and the member defaults stay: 9 at index 3.
    for (uint32_t size = 6; size <= 20; ++size) {
        _fontSizeList.push_back({QLatin1Char(' ') + QString::number(size), size});
        if (_chatFormat->_fontSize == size) {
            _fontSizeString = QStringLiteral("字号:") + QString::number(size);
            _fontSizeIndex = int(size - 6);
        }
    }
    m_fontSizeList->setRowCount(int(_fontSizeList.size()));
    m_fontSizeList->setSelectedIndex(_fontSizeIndex);
    m_fontSize->setText(_fontSizeString);

    m_private->setChecked(_chatFormat->_privteChat);

    // The lookup is an exact, case-sensitive match against the lower-case texts. A colour that is
    // not among them leaves the picker on black at index 0.
    const int colour = _fontColorList.indexOf(QString(_chatFormat->_fontColor));
    if (colour >= 0) {
        _fontColorString = _fontColorList.at(colour);
        _fontColorIndex = colour;
    }
    m_fontColorList->setRowCount(int(_fontColorList.size()));
    m_fontColorList->setSelectedIndex(_fontColorIndex);
    m_fontColor->setChromeColor(ColorItem::colorOf(_fontColorString));

    initMoreBar();
}

// Puts the strip in the state that _isMoreBarOpen == false stands for: invisible, hidden and deaf
// to the mouse. The palette colour shows because buildControls turned on the background fill.
void SendChatLayout::initMoreBar() {
    QPalette pal = m_moreBar->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(INPUT_BG_COLOR));
    m_moreBar->setPalette(pal);
    m_moreAlpha->setOpacity(0);
    m_moreBar->hide();
    m_moreBar->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

EmotionPanel* SendChatLayout::emotionPanel() const {
    return m_emotionPanel;
}

qreal SendChatLayout::moreBarAlpha() const {
    return m_moreAlpha->opacity();
}

// ---- arrangement ----------------------------------------------------------------------------

void SendChatLayout::resizeEvent(QResizeEvent*) {
    // Target and emotion buttons are laid from the left, send and more from the right, and the
    // input takes what remains. At scale 1, 400 by 50, with a target button of 90: target at 10,
    // emotion at 105, input at 152 with width 129, send at 286, more at 356.
    const int h = height();
    const int sp = px(SPACE_X);
    // Controls keep at least two pixels free above and below when the bar is lower than their
    // scaled height.
    const int ctrlH = std::min(h - 4, px(SEND_HEIGHT));
    const int y = (h - ctrlH) / 2;
    int x = sp;
    const int toW = std::max(px(90), m_toPeople->sizeHint().width());
    m_toPeople->setGeometry(x, y, toW, ctrlH);
    x += toW + sp / 2;
    const int emoW = ctrlH + px(12);
    m_emotion->setGeometry(x, y, emoW, ctrlH);
    x += emoW + sp / 2;
    // MoreButton draws its picture at a fixed 24 pixels whatever the scale, so its cell must not
    // shrink below 30. At scale 0.5 the scaled sum is only 12 + 5 = 17.
    const int moreW = std::max(px(MORE_BTN_WIDTH) + sp, MORE_BTN_WIDTH + 6);
    const int sendW = px(SEND_WIDTH);
    const int right = width() - sp - moreW;
    m_send->setGeometry(right - sendW, y, sendW, ctrlH);
    // On a narrow bar the remainder turns negative, and the input is then given width 0.
    m_input->setGeometry(x, y, std::max(0, right - sendW - sp / 2 - x), ctrlH);
    m_moreBtn->setGeometry(right, 0, moreW + sp, h);

    m_toPeople->dropDown()->setFixedSize(px(CALLOUT_WIDTH) / 2 + px(40), px(32) * 5);
    m_fontSize->dropDown()->setFixedSize(px(96), px(32) * 5);
    m_fontColor->dropDown()->setFixedSize(px(96), px(32) * 5);
    placeMoreBar();
}

void SendChatLayout::moveEvent(QMoveEvent*) {
    placeMoreBar();
}

void SendChatLayout::placeMoreBar() {
    // The parent may have destroyed the strip already; the QPointer is null then.
    if (!m_moreBar)
        return;
    const int h = px(40);
    const int sp = px(SPACE_X);
    // As a sibling the strip is placed in the parent's coordinates, directly above this bar. As a
    // child it starts at this bar's own corner.
    if (m_moreBar->parentWidget() == parentWidget() && parentWidget())
        m_moreBar->setGeometry(x(), y() - h, width(), h);
    else
        m_moreBar->setGeometry(0, 0, width(), h);
    const int ctrlH = px(SEND_HEIGHT);
    const int cy = (h - ctrlH) / 2;
    // At scale 1 the private box starts at 10, the size button at 90 and the colour button at 190.
    int cx = sp;
    m_private->setGeometry(cx, cy, px(70), ctrlH);
    cx += px(70) + sp;
    m_fontSize->setGeometry(cx, cy, px(90), ctrlH);
    cx += px(90) + sp;
    m_fontColor->setGeometry(cx, cy, px(ColorCalloutButtonSkin::WIDTH), ctrlH);
    m_moreBar->raise();
}

void SendChatLayout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xEE, 0xF1, 0xF5));
    p.setPen(QColor(0xC8, 0xCF, 0xD8));
    p.drawLine(rect().topLeft(), rect().topRight());
}

// ---- handlers -------------------------------------------------------------------------------

void SendChatLayout::chooseTarget(int index) {
    // Every change of target passes here, so that the member, the session's format, the list and
    // the button text agree. Callers must pass a valid index, as at() throws otherwise.
    const Target& row = _selectUserList.at(size_t(index));
    _toPeopleString = row._nick;
    _chatFormat->_selectNick = row._nick;
    _selectUser = row._uin;
    _chatFormat->_selectUser = row._uin;
    _toPeopleIndex = index;
    m_toPeopleList->setSelectedIndex(index);
    m_toPeople->setText(_toPeopleString);
}

void SendChatLayout::toPeopleList_changeHandler(int index) {
    // Index -1, an index past the end, or a signal that comes after release is ignored.
    if (m_released || index < 0 || size_t(index) >= _selectUserList.size())
        return;
    chooseTarget(index);
    // Other listeners learn of the choice through the shared dispatcher. This bar listens there
    // too, so userSelectHandle may run for its own event; it finds the row in its first loop and
    // adds nothing.
    UserSelectEvent e(UserSelectEvent::USERSELECT_EVENT, _selectUser);
    UserSelectEvent::userSelectDispatcher().dispatchEvent(e);
}

void SendChatLayout::userSelectHandle(const UserSelectEvent& e) {
    if (m_released)
        return;
    const uint32_t u = e._selectUser;
    // Known targets are searched first, so choosing the same user twice does not add a second row.
    for (size_t i = 0; i < _selectUserList.size(); ++i) {
        if (_selectUserList[i]._uin == u) {
            chooseTarget(int(i));
            return;
        }
    }
    // A user not yet in the picker is looked up in the session's list and appended: with two rows
    // present, the new one gets index 2. A number found in neither list leaves the target as it
    // was.
    for (int i = 0; i < _userList->length(); ++i) {
        const auto row = _userList->getItemAt(i);
        const UserInfoPtr user = row ? row->_data.get() : nullptr;
        if (user && user->_uin == u) {
            // The nickname is copied, so the row keeps the name the user had when first chosen.
            _selectUserList.push_back({u, user->_nick});
            m_toPeopleList->setRowCount(int(_selectUserList.size()));
            chooseTarget(int(_selectUserList.size()) - 1);
            return;
        }
    }
}

void SendChatLayout::fontSizeList_changeHandler(int index) {
    if (m_released || index < 0 || size_t(index) >= _fontSizeList.size())
        return;
    const uint32_t size = _fontSizeList[size_t(index)].fontsize;
    // The button text is rebuilt from the number because the entry's own name carries a leading
    // space for the list.
    _fontSizeString = QStringLiteral("字号:") + QString::number(size);
    _fontSizeIndex = index;
    _chatFormat->_fontSize = size;
    m_fontSize->setText(_fontSizeString);
}

void SendChatLayout::fontColorList_changeHandler(int index) {
    if (m_released || index < 0 || index >= _fontColorList.size())
        return;
    _fontColorString = _fontColorList.at(index);
    _fontColorIndex = index;
    _chatFormat->_fontColor = _fontColorString;
    m_fontColor->setChromeColor(ColorItem::colorOf(_fontColorString));
}

void SendChatLayout::privateClick() {
    if (!m_released)
        _chatFormat->_privteChat = m_private->isChecked();
}

void SendChatLayout::sendChatClick() {
    if (m_released)
        return;
    // Size and colour are read from the session at the moment of sending, so the latest picks
    // apply.
    const ChatSegment s = ChatSegment::makeText(
        QStringLiteral("text"), m_input->text(), QString(_chatFormat->_fontColor),
        QStringLiteral("宋体"), QString::number(uint32_t(_chatFormat->_fontSize)));
    ChatSegment full = s;
    full.bold = false;
    full.italic = false;
    full.underline = false;
    sendChat(full, false);
    m_input->clear();
}

void SendChatLayout::emotionClickHandle(const EmotionClickEvent& e) {
    if (m_released)
        return;
    // An emotion goes out at once as a message of its own; text waiting in the input is neither
    // sent nor cleared.
    ChatSegment s;
    s.type = QStringLiteral("image");
    s.image = e._emotionPath;
    sendChat(s, true);
}

void SendChatLayout::refuse(const QString& text) {
    SystemMsgEvent e(SystemMsgEvent::SYSTEMMSG_EVENT, text);
    SystemMsgEvent::systemMsgDispatcher().dispatchEvent(e);
}

void SendChatLayout::sendChat(const ChatSegment& segment, bool emotion) {
    // Both refusals return before anything reaches the session or the chat view.
    const uint32_t me = static_cast<uint32_t>(_chatInstance->myInfo()._Uin);
    const uint32_t t = _selectUser;
    if (t == me) {
        refuse(SELF_REFUSAL);
        return;
    }
    // The check reads the input field and not the segment, so an emotion has to skip it or it
    // would be refused whenever the field is empty.
    if (!emotion && isEmptyString(m_input->text())) {
        refuse(EMPTY_REFUSAL);
        return;
    }
    const ChatMessage items{segment};
    const UserInfoPtr row = _chatInstance->getuserInfo(t);
    const QString stamp = row ? _chatInstance->getStampUrl(row->_stampid) : QString();
    // A message to everyone is sent as not private even when the private box is ticked.
    if (t == 0) {
        _chatInstance->SendChatText(chatmessage::toJson(items), 0, false);
        ChatMsgEvent own(ChatMsgEvent::CHATMSG_EVENT, items, QStringLiteral("你"), EVERYONE,
                         stamp, QString(), false);
        ChatMsgEvent::chatMsgDispatcher().dispatchEvent(own);
        return;
    }
    const bool secret = m_private->isChecked();
    _chatInstance->SendChatText(chatmessage::toJson(items), t, secret);
    // The message has gone out by now. The own line is shown only if the session still has a
    // record for that number, since the line needs the receiver's nickname.
    if (row && row->_uin == t) {
        ChatMsgEvent own(ChatMsgEvent::CHATMSG_EVENT, items, QStringLiteral("你"), row->_nick,
                         stamp, QString(), secret);
        ChatMsgEvent::chatMsgDispatcher().dispatchEvent(own);
    }
}

// ---- more bar -------------------------------------------------------------------------------

void SendChatLayout::stopTweens() {
    // A replaced tween stops without its completion (DeleteWhenStopped deletes it).
    if (m_rotationTween)
        m_rotationTween->stop();
    if (m_fadeTween)
        m_fadeTween->stop();
}

void SendChatLayout::more_clickHandler() {
    if (m_released)
        return;
    // Running tweens are stopped before new ones start. Otherwise a closing fade could finish
    // during a quick reopening and hide the strip again.
    stopTweens();
    if (!_isMoreBarOpen) {
        // The opacity is set to 0 before show(), so the strip does not flash up before its
        // fade-in.
        m_moreAlpha->setOpacity(0);
        m_moreBar->show();
        // The strip is placed again and raised, so siblings that came above it in the meantime do
        // not cover it.
        placeMoreBar();
        m_rotationTween = tween::to(m_moreBtn, "rotation", kOpenAngle, kRotateMs);
        m_fadeTween = tween::to(m_moreAlpha, "opacity", 1.0, kFadeMs);
        m_moreBar->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    } else {
        m_rotationTween = tween::to(m_moreBtn, "rotation", 0.0, kRotateMs);
        // The strip can be deleted while it fades, so the completion holds a guarded pointer and
        // not this.
        QPointer<QWidget> bar = m_moreBar;
        m_fadeTween = tween::to(m_moreAlpha, "opacity", 0.0, kFadeMs, QEasingCurve::OutCubic,
                                [bar] {
                                    if (bar)
                                        bar->hide();
                                });
        // Clicks pass through at once, without waiting for the 200 ms fade to end and hide the
        // strip.
        m_moreBar->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    _isMoreBarOpen = !_isMoreBarOpen;
}

// ---- release --------------------------------------------------------------------------------

void SendChatLayout::release() {
    // The destructor calls this again after an explicit release, so a second run must do nothing.
    if (m_released)
        return;
    // The flag is set first, so a handler triggered by the steps below returns before touching the
    // lists being cleared.
    m_released = true;
    UserSelectEvent::userSelectDispatcher().removeEventListener(UserSelectEvent::USERSELECT_EVENT,
                                                                this);
    EmotionClickEvent::dispatcher().removeEventListener(EmotionClickEvent::EMOTION_SELECT, this);
    _selectUserList.clear();
    // This is the session's own list, not a copy: its filter is removed and its rows are dropped
    // for everyone who uses it.
    if (_userList) {
        _userList->clearFilter();
        _userList->refresh();
        _userList->removeAll();
    }
    // The panel exists only if its pop-over was opened at least once.
    if (m_emotionPanel)
        m_emotionPanel->release();
    // Stopping the tweens leaves the strip at whatever opacity and angle they had reached.
    stopTweens();
    _userList = nullptr;
    _fontColorList.clear();
    _fontSizeList.clear();
}
