#include "views/lmNewHelpView.h"

#include "platform/core/Time.h"
#include "platform/ui/Stage.h"
#include "skins/SkinPainter.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace {

const QString kBackground = QStringLiteral(":/help/bg.svg");
const QString kEndButton = QStringLiteral(":/help/start.svg");

QString pagePicture(int i) {
    return QStringLiteral(":/help/page%1.svg").arg(i);
}

// A picture at its own size.
QPixmap ownSize(const QString& path) {
    return skinpaint::picture(path, skinpaint::pictureSize(path));
}

} // namespace

// The strip of pages: one widget over the whole strip, so a press anywhere on it reaches it.
class lmNewHelpView::Strip final : public QWidget {
public:
    explicit Strip(lmNewHelpView* owner)
        : QWidget(owner)
        , m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_owner->paintStrip(p);
    }

private:
    lmNewHelpView* m_owner;
};

// The page dots, above everything else and transparent to the finger.
class lmNewHelpView::Dots final : public QWidget {
public:
    explicit Dots(lmNewHelpView* owner)
        : QWidget(owner)
        , m_owner(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_owner->paintDots(p);
    }

private:
    lmNewHelpView* m_owner;
};

// The back button of a tour opened from the hall: a dark disc with an arrow, fainter at rest.
class lmNewHelpView::BackButton final : public QAbstractButton {
public:
    BackButton(QWidget* parent, double scale)
        : QAbstractButton(parent)
        , m_scale(scale) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("返回"));
    }

    [[nodiscard]] double fillOpacity() const {
        return isDown() ? kBackPressedOpacity : kBackIdleOpacity;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill(0, 0, 0);
        fill.setAlphaF(fillOpacity());
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.drawEllipse(r);
        QPen pen(Qt::white, std::max(2.0, 3.5 * m_scale), Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        p.setPen(pen);
        const QPointF c = r.center();
        const double a = r.width() * 0.18;
        QPainterPath arrow;
        arrow.moveTo(c + QPointF(a * 0.6, -a * 1.2));
        arrow.lineTo(c + QPointF(-a * 0.6, 0));
        arrow.lineTo(c + QPointF(a * 0.6, a * 1.2));
        p.drawPath(arrow);
    }

private:
    double m_scale;
};

lmNewHelpView::lmNewHelpView(QWidget* parent)
    : View(parent) {}

lmNewHelpView::~lmNewHelpView() = default;

lmNewHelpView::Move lmNewHelpView::moveDecision(int page, double seconds, int currentFlag,
                                                int pageCount) {
    if (page >= 0 && page < pageCount && std::isfinite(seconds))
        return {page, std::min(seconds * 0.6, kMaxMoveSeconds)};
    return {currentFlag, 0.3 * 0.6};
}

lmNewHelpView::Move lmNewHelpView::releaseDecision(double distancePx, qint64 durationMs,
                                                   double stageWidth, int currentFlag,
                                                   int pageCount) {
    // A release in the same millisecond as its press counts as one millisecond.
    const double duration = static_cast<double>(std::max<qint64>(durationMs, 1));
    const double speed = distancePx / duration * 1000.0;
    const double remaining = stageWidth - std::abs(distancePx);
    // No movement gives an infinite time, and the page springs back.
    const double time = remaining / speed;
    const int page = speed < 0 ? currentFlag + 1 : currentFlag - 1;
    return moveDecision(page, std::abs(time), currentFlag, pageCount);
}

QVector<QPoint> lmNewHelpView::dotCentres(QSizeF stage, int pageCount) {
    QVector<QPoint> centres;
    const int first = static_cast<int>(std::floor((stage.width() - 25.0 * (pageCount - 1)) / 2));
    const int y = static_cast<int>(std::floor(stage.height() - 40));
    for (int i = 0; i < pageCount; ++i)
        centres.append(QPoint(first + 25 * i, y));
    return centres;
}

void lmNewHelpView::addedToStage() {
    build();
}

void lmNewHelpView::build() {
    const bool fromHall = context().toBool();
    const QSize landscape = stage::size();
    m_stageWidth = landscape.width();
    m_stageHeight = landscape.height();
    const double s = stage::scale();

    // The background covers the whole screen, scaled alike on both axes.
    const QSize bgOwn = skinpaint::pictureSize(kBackground);
    if (bgOwn.isValid()) {
        const double f = std::max(m_stageWidth / bgOwn.width(), m_stageHeight / bgOwn.height());
        m_bg =
            skinpaint::picture(kBackground, QSize(static_cast<int>(std::ceil(bgOwn.width() * f)),
                                                  static_cast<int>(std::ceil(bgOwn.height() * f))));
    }

    m_pictures.clear();
    for (int i = 0; i < MAX_IMAGE; ++i) {
        const QPixmap pic = ownSize(pagePicture(i));
        const int x = static_cast<int>(m_stageWidth * i + (m_stageWidth - pic.width()) / 2);
        const int y = static_cast<int>((m_stageHeight - pic.height()) / 2);
        m_pictures.append({pic, QPoint(x, y)});
    }
    m_pageCount = MAX_IMAGE;
    m_endRect = {};
    if (!fromHall) {
        const QPixmap end = ownSize(kEndButton);
        const QPoint pos(static_cast<int>(m_stageWidth * 5 + (m_stageWidth - end.width()) / 2),
                         static_cast<int>((m_stageHeight - end.height()) / 2));
        m_pictures.append({end, pos, true});
        m_endRect = QRect(pos, end.size());
        m_pageCount = MAX_IMAGE + 1;
    }

    m_container = new Strip(this);
    m_container->setGeometry(0, 0, static_cast<int>(m_pageCount * m_stageWidth),
                             static_cast<int>(m_stageHeight));
    m_container->installEventFilter(this);
    m_container->show();

    if (fromHall) {
        auto* back = new BackButton(this, s);
        const int side = static_cast<int>(std::lround(BACK_BTN_SIZE * s));
        const int margin = static_cast<int>(std::lround(BACK_BTN_MARGIN * s));
        back->setGeometry(margin, margin, side, side);
        connect(back, &QAbstractButton::pressed, back, qOverload<>(&QWidget::update));
        connect(back, &QAbstractButton::released, back, qOverload<>(&QWidget::update));
        // The first tap disables the button at once, so a second one does nothing.
        connect(back, &QAbstractButton::clicked, this, [this, back] {
            back->setEnabled(false);
            btBackHandle();
        });
        back->show();
        m_backbtnGroup = back;
    }

    m_pager = new Dots(this);
    m_pager->setGeometry(0, 0, static_cast<int>(m_stageWidth), static_cast<int>(m_stageHeight));
    m_pager->show();
    drawStatusPoint();
}

void lmNewHelpView::removedFromStage() {
    stopMove();
    m_following = false;
    m_endPressed = false;
    if (m_container)
        m_container->removeEventFilter(this);
    m_pictures.clear();
    m_endRect = {};
    if (m_pager)
        m_pager->hide();
}

void lmNewHelpView::stopMove() {
    if (m_move) {
        m_move->stop();
        m_move->deleteLater();
        m_move = nullptr;
    }
}

void lmNewHelpView::moveTo(int page, double seconds) {
    startMove(moveDecision(page, seconds, m_currentFlag, m_pageCount));
}

void lmNewHelpView::startMove(Move m) {
    m_currentFlag = m.page;
    stopMove();
    if (m_container) {
        m_move = new QPropertyAnimation(m_container, "pos", this);
        m_move->setDuration(static_cast<int>(std::lround(m.seconds * 1000)));
        m_move->setEasingCurve(QEasingCurve::OutCirc);
        m_move->setStartValue(m_container->pos());
        m_move->setEndValue(QPoint(static_cast<int>(-m.page * m_stageWidth), m_container->y()));
        m_move->start(QAbstractAnimation::DeleteWhenStopped);
    }
    drawStatusPoint();
}

void lmNewHelpView::drawStatusPoint() {
    if (!m_pager)
        return;
    m_pager->update();
    m_pager->raise();
}

void lmNewHelpView::btBackHandle() {
    if (m_ended)
        return;
    m_ended = true;
    const ScreenId next = data().canConvert<ScreenId>() ? data().value<ScreenId>() : ScreenId::Hall;
    if (ViewNavigator* nav = navigator()) {
        nav->popAll();
        nav->pushView(next);
    }
}

bool lmNewHelpView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_container)
        return View::eventFilter(watched, event);
    switch (event->type()) {
    // A quick second press arrives as a double click: it is a press all the same.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            press(e->position(), mapFromGlobal(e->globalPosition()));
        return true;
    }
    case QEvent::MouseMove:
        follow(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()));
        return true;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            release(mapFromGlobal(e->globalPosition()));
        return true;
    }
    default:
        return View::eventFilter(watched, event);
    }
}

void lmNewHelpView::press(QPointF inStrip, QPointF onScreen) {
    // A press takes the strip from a move still running, so the two never fight over it.
    stopMove();
    m_following = true;
    m_pressInStripX = inStrip.x();
    m_pressScreenX = onScreen.x();
    m_pressMs = Time::source().monotonicMs();
    if (!m_endRect.isEmpty() && m_endRect.contains(inStrip.toPoint())) {
        m_endPressed = true;
        m_endOpacity = kEndPressedOpacity;
        m_container->update();
    }
}

void lmNewHelpView::follow(QPointF onScreen) {
    if (!m_following)
        return;
    m_container->move(static_cast<int>(std::lround(onScreen.x() - m_pressInStripX)),
                      m_container->y());
}

void lmNewHelpView::release(QPointF onScreen) {
    if (!m_following)
        return;
    const qint64 duration = Time::source().monotonicMs() - m_pressMs;
    const double distance = onScreen.x() - m_pressScreenX;
    const Move m = releaseDecision(distance, duration, m_stageWidth, m_currentFlag, m_pageCount);
    m_following = false;
    startMove(m);
    if (m_endPressed) {
        m_endPressed = false;
        m_endOpacity = 1.0;
        m_container->update();
        if (std::abs(distance) < kEndTapSlopPx)
            btBackHandle();
    }
}

void lmNewHelpView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1c, 0x27, 0x4a));
    if (!m_bg.isNull())
        p.drawPixmap(static_cast<int>((width() - m_bg.width()) / 2),
                     static_cast<int>((height() - m_bg.height()) / 2), m_bg);
}

void lmNewHelpView::paintStrip(QPainter& p) const {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Placed& placed : m_pictures) {
        p.setOpacity(placed.endButton ? m_endOpacity : 1.0);
        p.drawPixmap(placed.pos, placed.picture);
    }
    p.setOpacity(1.0);
}

void lmNewHelpView::paintDots(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QVector<QPoint> centres = dotCentres(stageSize(), m_pageCount);
    for (int i = 0; i < centres.size(); ++i) {
        p.setBrush(skinpaint::rgb(i == m_currentFlag ? kDotCurrent : kDotOther));
        p.drawEllipse(QPointF(centres[i]), 5, 5);
    }
}
