/*
 * Builds the bar from the kUnits table: each entry gets a TapArea that holds its button and calls
 * unitClickHandle() with the entry's number. Taps leave as events on shared dispatchers.
 * Construction leaves management disabled; the queued setUp() then reads the session, listens for
 * user-list changes and finds the stage widget whose leaving ends that listening. The manager
 * right is not stored: isManager() looks it up for the button's look and again for each tap.
 */
#include "ui/UnitFrame.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "component/CustomImageButton.h"
#include "component/DiceButton.h"
#include "event/ShakeEvent.h"
#include "event/SystemMsgEvent.h"
#include "event/UnitEvent.h"
#include "platform/ui/Stage.h"
#include "platform/ui/StageWidget.h"
#include "skins/SkinPainter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

constexpr quint32 kCaptionColor = 0xFFFFFF;
constexpr quint32 kCaptionDisabled = 0xA99BC8;
constexpr quint32 kCaptionSize = 12;

struct Unit {
    quint32 unit;
    const char* caption;
    const char* picture; // under :/unit/, with _off for the disabled look
};
// The order here is the order on screen and also the index into m_areas, which tapArea() counts
// out again. The table must keep as many entries as that array has places.
constexpr Unit kUnits[] = {
    {UnitEvent::UNIT_GAME, "游戏", "game"},
    {UnitEvent::UNIT_DICE, "骰子", "dice"},
    {UnitEvent::UNIT_SET, "设置", "set"},
    {UnitEvent::UNIT_MANAGER, "管理", "manager"},
};

} // namespace

// One unit's tap area: its control above, its caption in the lowest third (the dice button
// draws its own). The whole area takes the pointer; the controls inside only show.
class UnitFrame::TapArea : public QWidget {
public:
    TapArea(QWidget* parent, QWidget* control, QLabel* caption, std::function<void()> tapped)
        : QWidget(parent)
        , m_control(control)
        , m_caption(caption)
        , m_tapped(std::move(tapped)) {
        // The area becomes the parent of both controls, and presses on them fall through to it. A
        // tap on a greyed button therefore still reaches m_tapped, which is what lets a refusal be
        // published.
        control->setParent(this);
        control->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (caption) {
            caption->setParent(this);
            caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

    // With h = 60 the picture takes 0 to 40 and the caption 40 to 60. The caption gets h - top, so
    // no pixel is left over when h does not divide by 3. Without a caption the control fills the
    // area.
    void layout() {
        const int w = width();
        const int h = height();
        if (!m_caption) {
            m_control->setGeometry(0, 0, w, h);
            return;
        }
        // The same places as the dice button's: picture in the upper two thirds.
        const int top = static_cast<int>(std::floor(2.0 * h / 3));
        m_control->setGeometry(0, 0, w, top);
        m_caption->setGeometry(0, top, w, h - top);
    }

protected:
    void resizeEvent(QResizeEvent*) override { layout(); }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return e->ignore();
        m_pressed = true;
        setDown(true);
        e->accept();
    }
    // Qt keeps sending moves to the pressed widget after the pointer has left it, so the button
    // comes up when the pointer slides off and goes down again when it returns.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (m_pressed)
            setDown(rect().contains(e->position().toPoint()));
    }
    // A tap needs a left press that began here and a release inside the area. The pressed state is
    // cleared before m_tapped runs, so the handler finds the area at rest.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !m_pressed)
            return e->ignore();
        m_pressed = false;
        setDown(false);
        e->accept();
        if (rect().contains(e->position().toPoint()))
            m_tapped();
    }

private:
    // A disabled button, or a control that is not a CustomImageButton, keeps its look while
    // pressed.
    void setDown(bool down) {
        if (auto* b = qobject_cast<CustomImageButton*>(m_control); b && b->isEnabled())
            b->setDown(down);
    }

    QWidget* m_control;
    QLabel* m_caption;
    std::function<void()> m_tapped;
    bool m_pressed = false;
};

UnitFrame::UnitFrame(QWidget* parent, double scale, ktv_Chat* chat)
    : QWidget(parent)
    , m_chat(chat ? chat : &ktv_Chat::getInstance())
    , _scaleUI(scale > 0 ? scale : stage::scale()) {
    size_t i = 0;
    for (const Unit& u : kUnits) {
        const QString caption = QString::fromUtf8(u.caption);
        const QString picture = QStringLiteral(":/unit/%1.svg").arg(QLatin1String(u.picture));
        QWidget* control = nullptr;
        QLabel* label = nullptr;
        if (u.unit == UnitEvent::UNIT_DICE) {
            diceBT = new DiceButton(this, _scaleUI, m_chat);
            diceBT->set_diceLable(caption);
            diceBT->set_diceLableSize(kCaptionSize);
            diceBT->set_labelcolor(kCaptionColor);
            diceBT->set_labeldisable(kCaptionDisabled);
            control = diceBT;
        } else {
            auto* b = new CustomImageButton(this, _scaleUI);
            b->setFocusPolicy(Qt::NoFocus);
            b->setImage(picture);
            b->setSelectimage(QStringLiteral(":/unit/%1_down.svg").arg(QLatin1String(u.picture)));
            b->setDisableimage(QStringLiteral(":/unit/%1_off.svg").arg(QLatin1String(u.picture)));
            b->setBdistance(true);
            label = new QLabel(caption, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->setFont(skinpaint::font(kCaptionSize * _scaleUI, true));
            control = b;
            if (u.unit == UnitEvent::UNIT_GAME)
                gameBT = b;
            else if (u.unit == UnitEvent::UNIT_SET)
                setBT = b;
            else {
                manaBT = b;
                m_manaCaption = label;
            }
        }
        // The number is copied into the callback, which is called long after the loop has ended.
        const quint32 unit = u.unit;
        m_areas[i++] = new TapArea(this, control, label, [this, unit] { unitClickHandle(unit); });
    }
    manaBT->setEnabled(false);
    m_manaCaption->setEnabled(false);
    // The search is recursive and so finds the captions already moved into their tap areas.
    // Setting the disabled colour as well lets setEnabled() alone grey a caption. Labels directly
    // under the dice button are left out, as their colours were given to the button above.
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->parentWidget() == diceBT)
            continue;
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, skinpaint::rgb(kCaptionColor));
        pal.setColor(QPalette::Disabled, QPalette::WindowText, skinpaint::rgb(kCaptionDisabled));
        l->setPalette(pal);
    }
    // Creation is complete once the owner has placed the bar: the set-up waits one turn.
    QMetaObject::invokeMethod(this, &UnitFrame::setUp, Qt::QueuedConnection);
}

// The user-list listener captures this, so it must not outlast the bar.
UnitFrame::~UnitFrame() {
    if (m_chat)
        m_chat->removeOwner(this);
}

void UnitFrame::setUp() {
    if (m_setUp || m_left)
        return;
    m_setUp = true;
    _myInfo = &m_chat->myInfo();
    // The direct call covers a user list that arrived before this turn; the listener below covers
    // the later changes.
    showManagerRight();
    m_chat->listen<ktv_ChatEvent>(ktv_ChatEvent::USERLIST, this,
                                  [this](ktv_ChatEvent&) { showManagerRight(); });
    // The search goes by where the bar has been placed, one more reason to wait for the queued
    // turn. If no stage widget holds the bar, the listening ends in the destructor.
    if (StageWidget* stageWidget = StageWidget::holding(this))
        connect(stageWidget, &StageWidget::leftStage, this, &UnitFrame::leaveStage);
    if (!_myInfo->_bTourists.get()) {
        diceBT->set_diceEnable(true);
        diceBT->startShake();
    }
}

// Runs its body once. The management button's look stops following the list from here on, while a
// tap still reads the right itself.
void UnitFrame::leaveStage() {
    if (m_left)
        return;
    m_left = true;
    m_chat->removeOwner(this);
}

// The right comes from the user's own row in the session's user list, not from MyInfo. While that
// list has no such row, for example before it has loaded, the answer is false.
bool UnitFrame::isManager() const {
    const UserInfoPtr own = m_chat->getuserInfo(m_chat->myInfo()._Uin.get());
    return own && own->_manager.get() > 0;
}

void UnitFrame::showManagerRight() {
    const bool manager = isManager();
    manaBT->setEnabled(manager);
    // The caption greys with its button.
    m_manaCaption->setEnabled(manager);
}

void UnitFrame::publishRefusal(const QString& text) {
    SystemMsgEvent e(SystemMsgEvent::SYSTEMMSG_EVENT, text);
    SystemMsgEvent::systemMsgDispatcher().dispatchEvent(e);
}

// Cases that break share the UnitEvent at the end; those that return have published their own
// event or refusal. An unknown number publishes nothing.
void UnitFrame::unitClickHandle(quint32 unit) {
    switch (unit) {
    case UnitEvent::UNIT_DICE:
        if (m_chat->myInfo()._bTourists.get()) {
            publishRefusal(TOURIST_DICE_REFUSAL);
        } else {
            ShakeEvent e(ShakeEvent::SHAKE, ShakeEvent::OPTCLICK);
            ShakeEvent::shakeDispatcher().dispatchEvent(e);
        }
        return;
    case UnitEvent::UNIT_MANAGER:
        // Read now: a right granted or withdrawn since the last list change counts.
        if (!isManager()) {
            // The button may still look enabled from the last list change, so its look is
            // corrected along with the refusal.
            showManagerRight();
            publishRefusal(NOT_MANAGER_REFUSAL);
            return;
        }
        break;
    case UnitEvent::UNIT_GAME:
    case UnitEvent::UNIT_SET:
        break;
    default:
        return;
    }
    UnitEvent e(UnitEvent::UNIT_EVENT, unit);
    UnitEvent::unitDispatcher().dispatchEvent(e);
}

void UnitFrame::gameNew() {
    gameBT->tipNew();
}

bool UnitFrame::gameMarkedNew() const {
    return gameBT->bTipNew();
}

// Gives null for a number that is not in kUnits.
QWidget* UnitFrame::tapArea(quint32 unit) const {
    size_t i = 0;
    for (const Unit& u : kUnits) {
        if (u.unit == unit)
            return m_areas[i];
        ++i;
    }
    return nullptr;
}

void UnitFrame::resizeEvent(QResizeEvent*) {
    const auto px = [this](double d) { return static_cast<int>(std::lround(d * _scaleUI)); };
    const int pad = px(4);
    const int n = static_cast<int>(m_areas.size());
    const int inner = height() - 2 * pad;
    for (int i = 0; i < n; ++i) {
        // Each edge is computed from the whole height, so one area's bottom is the next one's top
        // and rounding never adds up. With inner = 102 and pad = 4 the tops are 4, 29, 55 and 80,
        // and the last bottom is 106.
        const int top = pad + inner * i / n;
        const int bottom = pad + inner * (i + 1) / n;
        m_areas[static_cast<size_t>(i)]->setGeometry(pad, top, width() - 2 * pad, bottom - top);
    }
}

void UnitFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = 6 * _scaleUI;
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x4a, 0x33, 0x80));
    g.setColorAt(1, QColor(0x33, 0x22, 0x5c));
    p.fillPath(card, g);
    // Thin separators between the units.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // Starts at 1 because a line belongs to the top edge of each area but the first. The added 0.5
    // centres the one-pixel pen on a pixel row.
    for (size_t i = 1; i < m_areas.size(); ++i) {
        const qreal y = m_areas[i]->y() + 0.5;
        p.drawLine(QPointF(10 * _scaleUI, y), QPointF(width() - 10 * _scaleUI, y));
    }
}
