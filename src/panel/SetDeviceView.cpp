/*
 * Shows a centred card in which the user picks the camera, and stores the pick in the chat's
 * device record. The constructor builds the widgets and ends with completeHandle(), which fills
 * the list and marks the stored camera. A choice in the list goes to deviceList_changeHandler(),
 * which writes the record and updates the caption through showChoice(). cardRect() is the one
 * source of the card's place, both for resizing and for the slide-in on first show.
 */
#include "panel/SetDeviceView.h"

#include "chat/ktv_Chat.h"
#include "chat/model/DeviceInfo.h"
#include "component/CustomCalloutButton.h"
#include "component/CustomImageButton.h"
#include "event/PanelEvent.h"
#include "platform/av/CaptureDevices.h"
#include "platform/ui/Tween.h"
#include "skins/SkinPainter.h"
#include "utils/ScreenScale.h"

#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr int kCardWidth = 460;
constexpr int kCardHeight = 224;
constexpr int kBarHeight = 56;
constexpr int kInEffectMs = 260;

// The panel's body: a rounded dark card with its title bar.
class Card : public QWidget {
public:
    Card(int barHeight, QWidget* parent)
        : QWidget(parent)
        , m_barHeight(barHeight) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, so that the one pixel outline falls on whole pixels and isn't cut
        // off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A quarter of the bar's height: a bar of 56 gives corners of 14.
        const qreal radius = m_barHeight / 4.0;
        QPainterPath body;
        body.addRoundedRect(r, radius, radius);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, QColor(0x2a, 0x2d, 0x4a));
        fill.setColorAt(1, QColor(0x1a, 0x1b, 0x2e));
        p.fillPath(body, fill);
        // The clip gives the square title strip the card's rounded top corners. It is lifted again
        // before the outline, which would otherwise lose its outer half.
        p.save();
        p.setClipPath(body);
        QLinearGradient bar(0, 0, 0, m_barHeight);
        bar.setColorAt(0, QColor(0x3b, 0x6f, 0xe0));
        bar.setColorAt(1, QColor(0x2d, 0x55, 0xb8));
        p.fillRect(QRectF(0, 0, width(), m_barHeight), bar);
        p.restore();
        p.setPen(QPen(QColor(255, 255, 255, 50), 1));
        p.drawPath(body);
    }

private:
    int m_barHeight;
};
} // namespace

SetDeviceView::SetDeviceView(QWidget* parent, ktv_Chat* chat, double scaleUI)
    : QWidget(parent)
    , _chatInstance(chat ? *chat : ktv_Chat::getInstance())
    , _scaleUI(scaleUI > 0 ? scaleUI : screenscale::current()) {
    setFocusPolicy(Qt::StrongFocus);
    m_card = new Card(scaled(kBarHeight), this);
    m_actionBar = new QWidget(m_card);
    m_back = new CustomImageButton(m_actionBar, _scaleUI);
    m_back->setImage(QStringLiteral(":/camera/back.svg"));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QAbstractButton::clicked, this, &SetDeviceView::backClickHandle);
    m_title = new QLabel(QStringLiteral("摄像头设置"), m_actionBar);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(skinpaint::font(scaled(20), true));
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    m_label = new QLabel(QStringLiteral("视频摄像头"), m_card);
    m_label->setFont(skinpaint::font(scaled(15)));
    m_label->setStyleSheet(QStringLiteral("color: #c9cde6; background: transparent;"));
    m_deviceSet = new CustomCalloutButton(m_card, _scaleUI);
    m_deviceSet->setFont(skinpaint::font(scaled(15)));
    m_fontColorList = new QListWidget();
    m_fontColorList->setFont(skinpaint::font(scaled(15)));
    m_fontColorList->setFrameShape(QFrame::NoFrame);
    m_fontColorList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fontColorList->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; color: #e6e8f5; outline: none; }"
                       "QListWidget::item { padding-left: %1px; border: none; }"
                       "QListWidget::item:selected { background: #3b6fe0; color: white; }")
            .arg(scaled(10)));
    m_deviceSet->setCalloutContent(m_fontColorList);
    // Only the user's own choice writes the record; setting the selection here never does.
    connect(m_fontColorList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        deviceList_changeHandler(m_fontColorList->row(item));
    });
    // Covers a choice made with the keyboard. Where the platform also activates an item on a
    // click, the handler runs twice for one choice, and the second run repeats the same
    // assignments.
    connect(m_fontColorList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        deviceList_changeHandler(m_fontColorList->row(item));
    });
    m_hint = new QLabel(m_card);
    m_hint->setWordWrap(true);
    m_hint->setFont(skinpaint::font(scaled(13)));
    m_hint->setStyleSheet(QStringLiteral("color: #8d93b5; background: transparent;"));

    // Has to stay last: it fills the list, the callout button and the hint made above.
    completeHandle();
}

SetDeviceView::~SetDeviceView() = default;

// Rounds to the nearest pixel: at scale 1.25, 56 gives 70 and 15 gives 19 (from 18.75).
int SetDeviceView::scaled(int design) const {
    return static_cast<int>(std::lround(design * _scaleUI));
}

// Call once: it appends to _cameraList and to the list widget without clearing them. A camera's id
// is its position in the names, so list row, _cameraList index and id are the same number, which
// the change handler relies on.
void SetDeviceView::completeHandle() {
    const QStringList names = CaptureDevices::instance().cameraNames();
    const quint32 camId = _chatInstance.deviceInfo()._camID.get();
    bool marked = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto id = static_cast<quint32>(i);
        _cameraList.push_back({names.at(i), id});
        auto* item = new QListWidgetItem(names.at(i), m_fontColorList);
        item->setSizeHint(QSize(scaled(240), scaled(SELECT_HEIGHT)));
        // With three cameras, a stored id of 1 marks the second row. A stored id of 7 matches
        // none, so _camName stays unset and showChoice() asks the user to choose.
        if (camId == id) {
            _camName = names.at(i);
            _selectIndex = id;
            marked = true;
        }
    }
    if (marked)
        m_fontColorList->setCurrentRow(static_cast<int>(_selectIndex));
    // Keeps one to five rows visible: no camera still gives a list one row high, and with eight
    // the last three are reached by scrolling.
    const int rows = std::clamp(static_cast<int>(names.size()), 1, 5);
    // Multiplies the already rounded row height, the same value as the items' size hint, so
    // rounding can't cut into a row. The width is only a start value; layoutCard() matches it to
    // the button.
    m_fontColorList->setFixedSize(scaled(240), rows * scaled(SELECT_HEIGHT) + scaled(4));
    m_deviceSet->setEnabled(!names.isEmpty());
    m_hint->setText(names.isEmpty() ? QStringLiteral("没有找到可用的摄像头，上麦时只发送声音。")
                                    : QStringLiteral("上麦时将使用所选摄像头发送视频。"));
    showChoice();
}

// Three cases: the chosen camera's name, a notice that none was detected, or a prompt when there
// are cameras but none is chosen.
void SetDeviceView::showChoice() {
    if (_camName)
        m_deviceSet->setText(*_camName);
    else
        m_deviceSet->setText(_cameraList.empty() ? QStringLiteral("未检测到摄像头")
                                                 : QStringLiteral("请选择摄像头"));
}

void SetDeviceView::deviceList_changeHandler(int index) {
    // QListWidget::row() answers -1 for an item it doesn't hold.
    if (index < 0 || static_cast<size_t>(index) >= _cameraList.size())
        return;
    const CameraItem& item = _cameraList[static_cast<size_t>(index)];
    // Stored at once, so the back control has nothing left to confirm or undo.
    _chatInstance.deviceInfo()._camID = item.id;
    _selectIndex = item.id;
    _camName = item.label;
    showChoice();
    m_deviceSet->closeDropDown();
}

void SetDeviceView::backClickHandle() {
    PanelEvent e(PanelEvent::PANEL_EVENT, PanelEvent::OP_CLOSE, PanelEvent::PANEL_SET);
    PanelEvent::panelDispatcher().dispatchEvent(e);
}

// Centres the card and never makes it larger than the view. At scale 1, a view of 1000 x 700 gives
// 460 x 224 at (270, 238); a view 400 wide gives a card 400 wide at x = 0.
QRect SetDeviceView::cardRect() const {
    const QSize size(std::min(width(), scaled(kCardWidth)),
                     std::min(height(), scaled(kCardHeight)));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

// Sizes the card and places its children, but leaves the card's own position to resizeEvent() and
// showEvent().
void SetDeviceView::layoutCard() {
    const QRect card = cardRect();
    m_card->resize(card.size());
    const int bar = scaled(kBarHeight);
    const int x = scaled(TITLE_X);
    m_actionBar->setGeometry(0, 0, card.width(), bar);
    // Whole-number division: a bar of 56 gives a button of 33, placed 11 from the top.
    const int backSide = bar * 3 / 5;
    m_back->setGeometry(scaled(12), (bar - backSide) / 2, backSide, backSide);
    m_title->setGeometry(0, 0, card.width(), bar);
    // The title was made after the button and covers the whole bar, so without this it would take
    // the button's clicks.
    m_back->raise();
    int y = bar + scaled(24);
    m_label->setGeometry(x, y, card.width() - 2 * x, scaled(LABEL_HEIGHT));
    y += scaled(LABEL_HEIGHT) + scaled(10);
    m_deviceSet->setGeometry(x, y, card.width() - 2 * x, scaled(CALLOUT_HEIGHT) + scaled(10));
    y += m_deviceSet->height() + scaled(16);
    m_hint->setGeometry(x, y, card.width() - 2 * x, scaled(LABEL_HEIGHT) * 2);
    m_fontColorList->setFixedWidth(m_deviceSet->width());
}

void SetDeviceView::resizeEvent(QResizeEvent*) {
    layoutCard();
    m_card->move(cardRect().topLeft());
}

void SetDeviceView::showEvent(QShowEvent*) {
    // Show events come again after each hide, but the slide-in belongs to the first one.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Comes in from below.
    const QPoint target = cardRect().topLeft();
    // Adding height() - target.y() puts the card's top at the view's bottom edge, just out of
    // sight: with a height of 700 and a target y of 238, the offset is 462 and the start is 700.
    m_card->move(target + QPoint(0, height() - target.y()));
    tween::to(m_card, "pos", target, kInEffectMs);
}

void SetDeviceView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black at 77 of 255, about 30 percent, so what lies behind the card stays visible but dimmed.
    p.fillRect(rect(), QColor(0, 0, 0, 77));
}
