/*
 * Draws one mic tile and turns taps into controller calls. User input goes to the controller,
 * which answers with changed(); sync() then copies its state into widget visibility, and
 * layoutParts() places whatever is left showing. The ground of the tile is painted by
 * paintPlace(), which reads the controller directly and serves both the tile itself and the layer
 * that covers a surface without a picture. The controller can be rebuilt for another kind while
 * the widgets stay, so the widgets are created first and the controller last.
 */
#include "component/VideoTileView.h"

#include "component/CustomImageButton.h"

#include "platform/av/VideoSurface.h"
#include "platform/ui/BusyIndicator.h"
#include "skins/SkinPainter.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>
#include <functional>

namespace {

const QString kIdlePicture = QStringLiteral(":/tile/mic_idle.svg");
const QString kHolderPicture = QStringLiteral(":/tile/holder.svg");

// The mic's name in the name strip.
QString badgeOf(VideoTileController::Kind kind) {
    switch (kind) {
    case VideoTileController::Kind::Main:
        return QStringLiteral("主麦");
    case VideoTileController::Kind::Up:
        return QStringLiteral("1号麦");
    case VideoTileController::Kind::Down:
        return QStringLiteral("2号麦");
    case VideoTileController::Kind::None:
        break;
    }
    // Reached for None, which a small tile may have until its kind is set, so the strip then shows
    // the general word for a mic place.
    return QStringLiteral("麦位");
}

// The strip along the tile's bottom: the mic's badge and the holder's name.
class NameStrip : public QWidget {
public:
    NameStrip(int nameX, int fontPx, QWidget* parent)
        : QWidget(parent)
        , m_nameX(nameX)
        , m_fontPx(fontPx) {
        // Taps on the strip go to the tile beneath, so the whole tile stays one tap target.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setName(const QString& name) {
        // sync() passes the name on every change of the controller, so an equal name must not cost
        // a repaint.
        if (name == m_name)
            return;
        m_name = name;
        update();
    }
    [[nodiscard]] const QString& name() const { return m_name; }
    void setBadge(const QString& badge) {
        m_badge = badge;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 40));
        shade.setColorAt(1, QColor(0, 0, 0, 190));
        p.fillRect(rect(), shade);
        const QFont badgeFont = skinpaint::font(std::max(8, m_fontPx - 3), true);
        // The extra font size leaves half of it free on each side of the text, which keeps the
        // text clear of the rounded ends.
        const int badgeW = QFontMetrics(badgeFont).horizontalAdvance(m_badge) + m_fontPx;
        const int badgeH = std::max(8, height() * 2 / 3);
        const QRectF badge(m_nameX, (height() - badgeH) / 2.0, badgeW, badgeH);
        QLinearGradient warm(badge.topLeft(), badge.bottomLeft());
        warm.setColorAt(0, QColor(0xff, 0x8a, 0x3d));
        warm.setColorAt(1, QColor(0xe8, 0x4c, 0x6a));
        p.setPen(Qt::NoPen);
        p.setBrush(warm);
        p.drawRoundedRect(badge, badgeH / 2.0, badgeH / 2.0);
        p.setPen(Qt::white);
        p.setFont(badgeFont);
        p.drawText(badge, Qt::AlignCenter, m_badge);
        const QFont nameFont = skinpaint::font(m_fontPx);
        p.setFont(nameFont);
        // The name begins half a font size after the badge and ends half a font size before the
        // strip's right edge; longer names are elided to this width.
        const QRect nameRect(static_cast<int>(badge.right()) + m_fontPx / 2, 0,
                             width() - static_cast<int>(badge.right()) - m_fontPx, height());
        const QString shown =
            m_name.isEmpty()
                ? QStringLiteral("空闲")
                : QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, nameRect.width());
        p.setPen(m_name.isEmpty() ? QColor(0xb8, 0xbc, 0xd6) : QColor(Qt::white));
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString m_badge;
    QString m_name;
    int m_nameX;
    int m_fontPx;
};

// A translucent layer; the overlay and the status pill.
class Shade : public QWidget {
public:
    Shade(QColor color, bool rounded, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
        , m_rounded(rounded) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // Half the height as radius turns the rectangle into a pill.
        const qreal r = m_rounded ? height() / 2.0 : 0;
        p.drawRoundedRect(rect(), r, r);
    }

private:
    QColor m_color;
    bool m_rounded;
};

// Over a surface that has shown no picture yet, so the tile shows the holder's place instead of
// a black box; it paints what the tile itself paints.
class WaitLayer : public QWidget {
public:
    WaitLayer(std::function<void(QPainter&)> painter, QWidget* parent)
        : QWidget(parent)
        , m_painter(std::move(painter)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_painter(p);
    }

private:
    std::function<void(QPainter&)> m_painter;
};

} // namespace

// A scale of zero or below falls back to 1. The name strip and the three controls must exist
// before makeController(), which connects the buttons and sets the badge.
VideoTileView::VideoTileView(ktv_Chat& chat, VideoTileController::Kind kind, const Metrics& metrics,
                             double scaleUI, TileMediaFactory factory, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_factory(std::move(factory))
    , m_metrics(metrics)
    , _scaleUI(scaleUI > 0 ? scaleUI : 1) {
    // Qt does not erase the background for this widget, so paintPlace() has to fill the whole
    // rectangle on each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_videoComponent = new QWidget(this);
    m_videoComponent->hide();
    // The painter looks up m_controller when it runs, so it keeps working after setKind() has
    // replaced the controller.
    m_waitLayer = new WaitLayer([this](QPainter& p) { paintPlace(p); }, this);
    m_waitLayer->hide();
    m_nameStrip = new NameStrip(scaled(m_metrics.nameX), scaled(m_metrics.labelFontSize), this);

    m_mediaStatusGroup = new Shade(QColor(0, 0, 0, 150), true, this);
    m_mediaStatusGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Created before the label on purpose: layoutParts() finds the spinner as the first direct
    // child widget of the pill, and the label would be taken for it if it came first.
    new BusyIndicator(m_mediaStatusGroup, QColor(0x5b, 0x9c, 0xf8));
    m_statusLabel = new QLabel(VideoTileController::CONNECT_STRING, m_mediaStatusGroup);
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setFont(skinpaint::font(std::max(9, scaled(m_metrics.statusHeight) * 13 / 20)));
    m_statusLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_mediaStatusGroup->hide();

    m_functionGroup = new Shade(QColor(10, 12, 24, 200), false, this);
    m_upMic = makeControl(QStringLiteral(":/tile/mic_up.svg"), QStringLiteral("上麦"));
    m_downMic = makeControl(QStringLiteral(":/tile/mic_down.svg"), QStringLiteral("下麦"));
    m_camGroup = makeControl(QStringLiteral(":/tile/cam_switch.svg"), QStringLiteral("切换镜头"));
    m_functionGroup->hide();

    makeController(kind);
}

VideoTileView::~VideoTileView() = default;

// The caption is a sibling of its button, not a child, so it neither hides nor moves with it;
// m_captions lets sync() and layoutParts() keep the two together.
QAbstractButton* VideoTileView::makeControl(const QString& picture, const QString& caption) {
    auto* button = new CustomImageButton(m_functionGroup, _scaleUI);
    button->setImage(picture);
    button->setBdistance(true);
    button->setCursor(Qt::PointingHandCursor);
    auto* label = new QLabel(caption, m_functionGroup);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFont(skinpaint::font(std::max(9, scaled(m_metrics.functionHeight) / 5), true));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_captions[button] = label;
    return button;
}

// Assigning the new controller destroys the previous one, and Qt drops that one's connections with
// it, so the buttons never drive two controllers. The factory is handed over without a move
// because a later call needs it again.
void VideoTileView::makeController(VideoTileController::Kind kind) {
    m_controller = std::make_unique<VideoTileController>(m_chat, kind, m_factory);
    m_controller->setVideoArea(m_videoComponent);
    VideoTileController* c = m_controller.get();
    connect(c, &VideoTileController::changed, this, [this]() { sync(); });
    connect(m_upMic, &QAbstractButton::clicked, c, &VideoTileController::upMicHandle);
    connect(m_downMic, &QAbstractButton::clicked, c, &VideoTileController::downMicHandle);
    connect(m_camGroup, &QAbstractButton::clicked, c, &VideoTileController::camClick);
    static_cast<NameStrip*>(m_nameStrip)->setBadge(badgeOf(kind));
}

// The replacement has not been started and knows nothing of its predecessor's state, so
// startTile() has to come afterwards.
void VideoTileView::setKind(VideoTileController::Kind kind) {
    if (kind != m_controller->kind())
        makeController(kind);
}

void VideoTileView::startTile() {
    // The sync that follows shows the starting state even if start() emitted no change.
    m_controller->start();
    sync();
}

void VideoTileView::release() {
    m_controller->release();
}

QString VideoTileView::nameText() const {
    return static_cast<NameStrip*>(m_nameStrip)->name();
}

int VideoTileView::scaled(int design) const {
    // Rounds to the nearest pixel, halves away from zero: 15 at scale 0.5 is 7.5 and gives 8.
    return static_cast<int>(std::lround(design * _scaleUI));
}

void VideoTileView::sync() {
    const VideoTileController& c = *m_controller;
    static_cast<NameStrip*>(m_nameStrip)->setName(c.nickString());
    m_videoComponent->setVisible(c.videoAreaShown());
    VideoSurface* surface = c.surface();
    // m_watched is a QPointer and turns null when its surface is deleted, so a dead surface is
    // never disconnected, and its successor is noticed here.
    if (surface != m_watched) {
        if (m_watched)
            disconnect(m_watched, nullptr, this, nullptr);
        m_watched = surface;
        // Queued: the first picture may be painted while the tile is being grabbed.
        if (surface)
            connect(
                surface, &VideoSurface::framePainted, this,
                [this]() {
                    // Every painted picture arrives here, but only the first one has to uncover
                    // the surface; later ones stop at this check.
                    if (!m_waitLayer->isHidden())
                        sync();
                },
                Qt::QueuedConnection);
    }
    // A serial of 0 means the surface has painted no picture yet.
    m_waitLayer->setVisible(surface && c.videoAreaShown() && surface->paintedSerial() == 0);
    m_mediaStatusGroup->setVisible(c.statusShown());
    m_functionGroup->setVisible(c.overlayShown());
    m_upMic->setVisible(c.upMicShown());
    m_downMic->setVisible(c.downMicShown());
    m_camGroup->setVisible(c.camGroupShown());
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // the overlay or the tile is not shown, and the captions would be lost.
    for (auto it = m_captions.cbegin(); it != m_captions.cend(); ++it)
        it.value()->setVisible(!it.key()->isHidden());
    // Must follow the visibility changes, because the row of controls is measured from the buttons
    // that are not hidden.
    layoutParts();
    update();
}

// Sets the stacking as well as the geometry. The raise() calls put the wait layer over the video,
// then the status pill, the overlay and finally the name strip on top.
void VideoTileView::layoutParts() {
    const QRect all = rect();
    m_videoComponent->setGeometry(all);
    if (VideoSurface* surface = m_controller->surface()) {
        surface->setGeometry(m_videoComponent->rect());
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        surface->show();
    }
    m_waitLayer->setGeometry(all);
    m_waitLayer->raise();
    const int nameH = scaled(m_metrics.nameHeight);
    m_nameStrip->setGeometry(0, all.height() - nameH, all.width(), nameH);

    // With a status height of 20 at scale 1 the pill is 30 high and starts at 15, so it ends at
    // 45. paintPlace() starts its content at 9/4 of the same metric, also 45; change both
    // together.
    const int statusH = scaled(m_metrics.statusHeight) * 3 / 2;
    const int labelW = m_statusLabel->sizeHint().width();
    const int pillW = std::min(all.width() - 8, labelW + statusH * 2);
    m_mediaStatusGroup->setGeometry((all.width() - pillW) / 2, statusH / 2, pillW, statusH);
    const int spin = statusH * 2 / 3;
    if (auto* spinner =
            m_mediaStatusGroup->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        spinner->setGeometry(statusH / 3, (statusH - spin) / 2, spin, spin);
    m_statusLabel->setGeometry(statusH, 0, pillW - statusH - statusH / 3, statusH);
    m_mediaStatusGroup->raise();

    m_functionGroup->setGeometry(0, 0, all.width(), all.height() - nameH);
    QList<QAbstractButton*> shown;
    for (QAbstractButton* b : {m_upMic, m_downMic, m_camGroup})
        if (!b->isHidden())
            shown << b;
    const int w = scaled(m_metrics.functionWidth);
    const int h = scaled(m_metrics.functionHeight);
    const int gap = scaled(m_metrics.functionGap);
    // Two controls of 100 with a gap of 20 make 220. The lower bound of 0 keeps an empty row from
    // getting a negative width.
    const int rowW = static_cast<int>(shown.size()) * w +
                     std::max<int>(0, static_cast<int>(shown.size()) - 1) * gap;
    // A functionX of 0 or more is a least left edge, not a fixed one. In a tile 300 wide with
    // functionX 60, one control of 100 is centred at 100, while two taking 220 would start at 40
    // and are moved to 60.
    int x = m_metrics.functionX >= 0
                ? std::max(scaled(m_metrics.functionX), (all.width() - rowW) / 2)
                : (all.width() - rowW) / 2;
    const int y = (m_functionGroup->height() - h) / 2 + scaled(m_metrics.functionY);
    // A height of 90 gives 22 to the caption and 68 to the square icon, which is centred in its
    // cell of 100 by an offset of 16.
    const int captionH = h / 4;
    const int icon = std::min(w, h - captionH);
    for (QAbstractButton* b : shown) {
        b->setGeometry(x + (w - icon) / 2, y, icon, icon);
        // Each caption takes half a gap on both sides of its cell, so long texts get more room and
        // neighbours meet without overlapping.
        m_captions.value(b)->setGeometry(x - gap / 2, y + icon, w + gap, captionH);
        x += w + gap;
    }
    m_functionGroup->raise();
    m_nameStrip->raise();
}

void VideoTileView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPlace(p);
}

// The coordinates are those of the tile. The wait layer can use them unchanged because
// layoutParts() gives it the tile's full rectangle.
void VideoTileView::paintPlace(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all = rect();
    QLinearGradient base(all.topLeft(), all.bottomRight());
    base.setColorAt(0, QColor(0x2a, 0x2d, 0x4a));
    base.setColorAt(1, QColor(0x14, 0x15, 0x26));
    p.fillRect(all, base);

    const VideoTileController& c = *m_controller;
    const int nameH = scaled(m_metrics.nameHeight);
    const qreal areaH = all.height() - nameH;
    // Below the connecting status, which sits at the top.
    const qreal top = scaled(m_metrics.statusHeight) * 9 / 4.0;
    const int titlePx = scaled(m_metrics.labelFontSize + 2);
    const int hintPx = scaled(m_metrics.labelFontSize - 3);
    const qreal side = std::min(all.width(), areaH) * 0.3;
    // The factors repeat the rectangles below: the title takes 0.2 as distance and 1.3 as height,
    // the hint 1.4.
    const qreal block = side + titlePx * 1.5 + hintPx * 1.4;
    // Centres the block between the status and the name strip; in a tile too low for it, the block
    // starts right below the status.
    const QRectF pic((all.width() - side) / 2, top + std::max(0.0, (areaH - top - block) / 2), side,
                     side);
    const QRectF title(0, pic.bottom() + titlePx * 0.2, all.width(), titlePx * 1.3);
    const QRectF hint(0, title.bottom(), all.width(), hintPx * 1.4);
    QString titleText;
    QString hintText;
    // Under the overlay the controls speak for themselves: no picture, no texts.
    const bool bare = c.overlayShown();
    if (c.backgroundShown()) {
        // A holder is named: their place, until (or instead of) their video.
        p.fillRect(all, QColor(0x10, 0x11, 0x1d));
        if (!bare)
            QSvgRenderer(kHolderPicture).render(&p, pic);
        // The pause matters only to a viewer, so publishing is tested first. A missing camera must
        // be told apart before the general publishing text, which would otherwise promise a
        // picture.
        if (!c.publishing() && !c.canPlay())
            hintText = QStringLiteral("视频暂停中");
        else if (c.publishing() && !c.camera())
            hintText = QStringLiteral("未找到摄像头，仅发送声音");
        else if (c.publishing())
            hintText = QStringLiteral("摄像头启动中……");
        else
            hintText = QStringLiteral("画面加载中……");
    } else {
        if (!bare)
            QSvgRenderer(kIdlePicture).render(&p, pic);
        titleText = QStringLiteral("虚位以待");
        hintText = m_metrics.emptyHint;
    }
    if (bare) {
        titleText.clear();
        hintText.clear();
    }
    if (!titleText.isEmpty()) {
        p.setFont(skinpaint::font(titlePx, true));
        p.setPen(QColor(0xd4, 0xd7, 0xec));
        p.drawText(title, Qt::AlignCenter, titleText);
    }
    // A hint that would run into the name strip is left out. Without a title, the hint moves up
    // into the title's place.
    if (!hintText.isEmpty() && hint.bottom() <= areaH) {
        p.setFont(skinpaint::font(hintPx));
        p.setPen(QColor(0x8d, 0x93, 0xb5));
        p.drawText(titleText.isEmpty() ? title : hint, Qt::AlignCenter, hintText);
    }
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(Qt::NoBrush);
    // The inset of half a pixel centres the one-pixel pen on the outermost pixels, so no side is
    // cut off.
    p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
}

void VideoTileView::resizeEvent(QResizeEvent*) {
    layoutParts();
}

void VideoTileView::mousePressEvent(QMouseEvent* event) {
    // Any other button pressed meanwhile overwrites the flag and thereby cancels the tap.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void VideoTileView::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs press and release of the left button with the release inside the tile, so
    // dragging out cancels it.
    const bool tap = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        m_controller->videoClick();
}
