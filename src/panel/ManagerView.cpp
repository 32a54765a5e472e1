/*
 * Lays out the title bar above the menu and the pages, and ties the panel to the chat's user list.
 * Entering the stage attaches the right view and starts listening; leaving it undoes both. A tap
 * on the back control and a lost manager right take the same path: backClickHandle() dispatches a
 * close request and changes nothing in the panel itself.
 */
#include "panel/ManagerView.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "chat/model/UserInfo.h"
#include "component/CustomImageButton.h"
#include "component/ManagerLeftView.h"
#include "component/ManagerRightView.h"
#include "event/PanelEvent.h"
#include "skins/SkinPainter.h"
#include "utils/ScreenScale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kBarHeight = 56;
constexpr int kMenuWidth = 200;

// The back control's tappable area: the arrow and its caption.
class TapGroup : public QWidget {
public:
    TapGroup(std::function<void()> tap, QWidget* parent)
        : QWidget(parent)
        , m_tap(std::move(tap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, not on press, so sliding off the area before letting go cancels the tap.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_tap();
    }

private:
    std::function<void()> m_tap;
};
} // namespace

ManagerView::ManagerView(QWidget* parent, ktv_Chat* chat, double scale)
    : StageWidget(parent)
    , m_chat(chat ? *chat : ktv_Chat::getInstance())
    , m_scale(scale > 0 ? scale : screenscale::current()) {
    m_actionBar = new QWidget(this);
    m_actionBar->setObjectName(QStringLiteral("actionBar"));
    m_backGroup = new TapGroup([this] { backClickHandle(); }, m_actionBar);
    auto* back = new QHBoxLayout(m_backGroup);
    back->setContentsMargins(px(12), 0, px(12), 0);
    back->setSpacing(px(4));
    m_btBack = new CustomImageButton(m_backGroup, m_scale);
    m_btBack->setObjectName(QStringLiteral("btBack"));
    m_btBack->setImage(QStringLiteral(":/camera/back.svg"));
    m_btBack->setFixedSize(px(34), px(34));
    // The arrow is a button of its own inside the group, so its click is wired separately to the
    // handler the group's tap uses.
    connect(m_btBack, &QAbstractButton::clicked, this, &ManagerView::backClickHandle);
    auto* backText = new QLabel(QStringLiteral("返回房间"), m_backGroup);
    backText->setFont(skinpaint::font(px(15)));
    backText->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Lets a tap on the caption reach the group instead of ending at the label.
    backText->setAttribute(Qt::WA_TransparentForMouseEvents);
    back->addWidget(m_btBack);
    back->addWidget(backText);
    m_title = new QLabel(QStringLiteral("房间管理"), m_actionBar);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(skinpaint::font(px(20), true));
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_svn = new QWidget(this);
    m_svn->setObjectName(QStringLiteral("svn"));
    auto* split = new QHBoxLayout(m_svn);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    m_left = new ManagerLeftView(m_scale, m_svn);
    m_left->setObjectName(QStringLiteral("leftNav"));
    m_left->setFixedWidth(px(kMenuWidth));
    m_right = new ManagerRightView(m_chat, m_scale, this, m_svn);
    m_right->setObjectName(QStringLiteral("rightNav"));
    split->addWidget(m_left);
    split->addWidget(m_right, 1);
}

// Also covers a view destroyed without leaving the stage first: the USERLIST listener captures
// this and must not outlive it.
ManagerView::~ManagerView() {
    m_chat.removeOwner(this);
}

// Rounds to the nearest pixel, halves away from zero: at scale 1.5, 56 gives 84 and 15 gives 23
// (from 22.5).
int ManagerView::px(double design) const {
    return static_cast<int>(std::lround(design * m_scale));
}

void ManagerView::backClickHandle() {
    PanelEvent e(PanelEvent::PANEL_EVENT, PanelEvent::OP_CLOSE, PanelEvent::PANEL_MANAGER);
    PanelEvent::panelDispatcher().dispatchEvent(e);
}

void ManagerView::addedToStage() {
    m_right->attach();
    m_chat.listen<ktv_ChatEvent>(ktv_ChatEvent::USERLIST, this,
                                 [this](ktv_ChatEvent&) { checkManagerRight(); });
}

void ManagerView::removedFromStage() {
    m_chat.removeOwner(this);
    m_right->release();
}

// Runs on each USERLIST event. An own row that is not found counts like a manager value of 0: both
// close the panel.
void ManagerView::checkManagerRight() {
    const UserInfoPtr me = m_chat.getuserInfo(m_chat.myInfo()._Uin);
    if (me && me->_manager.get() != 0)
        return;
    // The open callout goes first, because the close request below may take the whole panel off
    // the stage.
    m_right->closeCallout();
    backClickHandle();
}

void ManagerView::resizeEvent(QResizeEvent*) {
    const int bar = px(kBarHeight);
    m_actionBar->setGeometry(0, 0, width(), bar);
    m_backGroup->setGeometry(0, 0, px(150), bar);
    m_title->setGeometry(0, 0, width(), bar);
    // The title spans the whole bar so that its text is centred on the full width. It was created
    // after the back group and would lie over it without this raise.
    m_backGroup->raise();
    m_svn->setGeometry(0, bar, width(), height() - bar);
}

void ManagerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xee, 0xf1, 0xf7));
    // Has to be the same height resizeEvent() uses, or the painted strip and the widgets of the
    // bar would drift apart.
    const int bar = px(kBarHeight);
    QLinearGradient g(0, 0, 0, bar);
    g.setColorAt(0, QColor(0x2d, 0x3f, 0x72));
    g.setColorAt(1, QColor(0x1c, 0x27, 0x4a));
    p.fillRect(QRect(0, 0, width(), bar), g);
}
