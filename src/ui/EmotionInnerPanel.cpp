/*
 * Lays out emotion pictures in pages on a sliding strip and turns touches into page changes or an
 * emotion-selected event. setImageArray builds the pages once; until then the busy group covers
 * the panel. A press starts the m_frame timer, moves drag the strip, and onEnterFrame watches how
 * far it has gone, changes m_currentFlag and finally settles the strip on that page. A release
 * within a cell's distance also counts as a click. EmotionGeometry holds the cell arithmetic
 * shared by layout, highlight and hit test, so the three agree.
 */
#include "ui/EmotionInnerPanel.h"

#include "event/EmotionClickEvent.h"
#include "item/EmotionImageItem.h"
#include "platform/core/Json.h"
#include "platform/core/Time.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Tween.h"
#include "skins/SkinPainter.h"
#include "utils/GamePackage.h"
#include "utils/ScreenScale.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

// ---- geometry -------------------------------------------------------------------------------

EmotionGeometry EmotionGeometry::forScale(double scaleUI) {
    // At scale 1 this gives cells of 50, gaps of 10, a pitch of 60 and a drag threshold of 60.
    EmotionGeometry g;
    g.cell = std::max(0, toI32(50 * scaleUI));
    g.pad = std::max(0, toI32(10 * scaleUI));
    // A zero pitch would divide by zero when a point is turned into a cell.
    g.pitch = std::max(1, g.cell + g.pad);
    g.threshold = std::isfinite(scaleUI) ? 60 * scaleUI : 0;
    // Pictures are not enlarged past their own size: in a bigger cell they keep it and imageSpace
    // centres them, otherwise they fill the cell with no margin.
    if (g.cell > IMAGE_WIDTH) {
        g.imageWidth = IMAGE_WIDTH;
        g.imageHeight = IMAGE_HEIGHT;
    } else {
        g.imageWidth = g.cell;
        g.imageHeight = g.cell;
    }
    g.imageSpace = (g.cell - g.imageWidth) / 2;
    return g;
}

int EmotionGeometry::startY(int pageHeight) const {
    // Centres ROW cells and the ROW - 1 gaps between them. The result is negative when the page is
    // shorter than the grid.
    return (pageHeight - ROW * cell - (ROW - 1) * pad) / 2;
}

int EmotionGeometry::left(int pageWidth) const {
    // The pad is added back because the last column has no gap after it. Three columns of pitch 60
    // and pad 10 span 170, so on a page 320 wide they would start at 75.
    return (pageWidth - COULMN * pitch + pad) / 2;
}

QPoint EmotionGeometry::cellOrigin(int column, int row, int pageWidth, int pageHeight) const {
    return {left(pageWidth) + column * pitch, startY(pageHeight) + row * pitch};
}

QPoint EmotionGeometry::itemPosition(int index, int pageWidth, int pageHeight) const {
    return cellOrigin(columnOf(index), rowOf(index), pageWidth, pageHeight) +
           QPoint(imageSpace, imageSpace);
}

QPoint EmotionGeometry::cellAt(QPointF point, int pageWidth, int pageHeight) const {
    // The result is not limited to the grid, so callers must check column and row before using
    // them.
    return {toI32((point.x() - left(pageWidth)) / pitch),
            toI32((point.y() - startY(pageHeight)) / pitch)};
}

int EmotionGeometry::firstDotX(int pageWidth, int pages) {
    // The centre of the first dot. There is one space fewer than there are pages, so a single dot
    // sits in the middle.
    return (pageWidth - DOT_SPACE * (pages - 1)) / 2;
}

// ---- the parts of the panel -----------------------------------------------------------------

namespace {

// The sliding strip: hands its touches to the panel.
class Strip : public QWidget {
public:
    Strip(EmotionInnerPanel* panel, QWidget* parent)
        : QWidget(parent)
        , m_panel(panel) {
        setObjectName(QStringLiteral("container"));
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        m_panel->onPress(e->position(), e->globalPosition());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // The pointer leaving the visible page is a pointer-out, though Qt keeps sending moves
        // to the pressed widget.
        const QWidget* clip = parentWidget();
        // The test uses the masker's rectangle, because the strip itself is several pages wide and
        // would still contain a pointer outside the visible page.
        if (clip && !clip->rect().contains(mapTo(clip, e->position().toPoint())))
            m_panel->onPointerOut();
        else
            m_panel->onMove(e->position(), e->globalPosition());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            m_panel->onRelease(e->position(), e->globalPosition());
    }
    void leaveEvent(QEvent*) override { m_panel->onPointerOut(); }

private:
    EmotionInnerPanel* m_panel;
};

// A page: its background; the highlight and the pictures are its children.
class Page : public QWidget {
public:
    Page(QColor background, QWidget* parent)
        : QWidget(parent)
        , m_background(background) {
        // This also covers the page's children, so presses on a picture reach the strip, and
        // positions arrive in strip coordinates.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void empty() { m_empty = true; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_empty)
            return;
        QPainter(this).fillRect(rect(), m_background);
    }

private:
    QColor m_background;
    bool m_empty = false;
};

// The press highlight: one cell in the highlight colour.
class Highlight : public QWidget {
public:
    Highlight(QColor color, QWidget* parent)
        : QWidget(parent)
        , m_color(color) {
        setObjectName(QStringLiteral("spriteBtn"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// The page indicator strip below the pages.
class Pager : public QWidget {
public:
    Pager(EmotionInnerPanel* panel, QWidget* parent)
        : QWidget(parent)
        , m_panel(panel) {
        setObjectName(QStringLiteral("pager"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_panel->drawStatusPoint(p);
    }

private:
    EmotionInnerPanel* m_panel;
};

// The waiting look: the page colour with the turning dots and a line of text.
class BusyGroup : public QWidget {
public:
    BusyGroup(QColor background, QWidget* parent)
        : QWidget(parent)
        , m_background(background) {
        setObjectName(QStringLiteral("busygroup"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_background); }

private:
    QColor m_background;
};

} // namespace

// ---- panel ----------------------------------------------------------------------------------

EmotionInnerPanel::EmotionInnerPanel(QWidget* parent, double scaleUI)
    : QWidget(parent)
    , m_scale(scaleUI > 0 ? scaleUI : screenscale::current())
    , m_geo(EmotionGeometry::forScale(m_scale))
    , m_frame(Time::source().createTimer(this)) {
    setObjectName(QStringLiteral("innerPanel"));
    m_frame->setSingleShot(false);
    connect(m_frame.get(), &Timer::timeout, this, &EmotionInnerPanel::onEnterFrame);

    m_masker = new QWidget(this);
    m_masker->setObjectName(QStringLiteral("masker"));
    // As a child of the masker the strip is clipped to it, which is what keeps neighbouring pages
    // out of sight.
    m_container = new Strip(this, m_masker);
    m_container->hide();
    m_pager = new Pager(this, this);
    m_pager->hide();

    m_busyGroup = new BusyGroup(backgroundColor, this);
    m_busy = new BusyIndicator(m_busyGroup);
    m_busy->setObjectName(QStringLiteral("busy"));
    m_busyText = new QLabel(QStringLiteral("表情加载中…"), m_busyGroup);
    m_busyText->setTextFormat(Qt::PlainText);
    m_busyText->setAlignment(Qt::AlignCenter);
    m_busyText->setFont(skinpaint::font(12 * m_scale));
    m_busyText->setStyleSheet(QStringLiteral("color:#7A8290;background:transparent;"));

    if (parent)
        setGeometry(parent->rect());
    // Qt holds back the resize event of a widget that is not yet shown, so the busy group is
    // placed here directly.
    placeBusy();
}

EmotionInnerPanel::~EmotionInnerPanel() = default;

void EmotionInnerPanel::resizeEvent(QResizeEvent*) {
    // Once built, the page size is fixed: later resizes do not lay out the masker, pages or pager
    // again.
    if (!m_built)
        m_masker->setGeometry(0, 0, width(), std::max(0, height() - EmotionGeometry::PAGER_HEIGHT));
    placeBusy();
}

void EmotionInnerPanel::placeBusy() {
    // Before the pages exist it covers the whole panel; over an empty set, the page only.
    const int h = m_built ? m_pageHeight : height();
    const int w = m_built ? m_pageWidth : width();
    m_busyGroup->setGeometry(0, 0, w, h);
    const int side = std::max(16, toI32(40 * m_scale));
    const int textH = m_busyText->sizeHint().height();
    const int top = (h - side - textH) / 2;
    m_busy->setGeometry((w - side) / 2, top, side, side);
    m_busyText->setGeometry(0, top + side + toI32(6 * m_scale), w, textH);
}

QWidget* EmotionInnerPanel::page(int index) const {
    return index >= 0 && size_t(index) < m_pages.size() ? m_pages[size_t(index)] : nullptr;
}

// True from a press until the tick that starts the settle, so also for a moment after the release.
bool EmotionInnerPanel::isFollowing() const {
    return m_frame->isActive();
}

void EmotionInnerPanel::setImageArray(const std::vector<EmotionEntry>& entries) {
    // Only the first call counts, even one with an empty list.
    if (m_built || m_released)
        return;
    m_built = true;
    m_entries = entries;
    const int W = width();
    const int H = height() - EmotionGeometry::PAGER_HEIGHT;
    m_pageWidth = W;
    m_pageHeight = H;
    m_startY = m_geo.startY(H);
    m_left = m_geo.left(W);

    const int n = int(m_entries.size());
    for (int i = 0; i < n; ++i) {
        const int p = EmotionGeometry::pageOf(i);
        // Indexes rise one by one, so a page number equal to the number of pages marks the first
        // entry of a page not yet made.
        if (size_t(p) == m_pages.size()) {
            auto* page = new Page(backgroundColor, m_container);
            page->setObjectName(QStringLiteral("emotionPage"));
            page->setGeometry(p * W, 0, W, H);
            m_pages.push_back(page);
        }
        auto* item = new EmotionImageItem(m_pages[size_t(p)]);
        item->setImage(m_entries[size_t(i)].url, m_geo.imageWidth, m_geo.imageHeight);
        item->move(m_geo.itemPosition(i, W, H));
        m_items.push_back(item);
        // Hidden inside the loop, so with no entries the busy group stays visible over the empty
        // page.
        m_busyGroup->hide();
    }

    const int pages = int(m_pages.size());
    // The strip may be pulled one page beyond either end. Three pages of 320 rest at 0, -320 and
    // -640, and dragging is limited to -960 through 320.
    m_boxLeft = -pages * W;
    m_boxRight = W;
    m_container->setGeometry(0, 0, std::max(1, pages) * W, H);
    m_container->show();
    m_handlers = true;
    m_masker->setGeometry(0, 0, W, H);
    m_pager->setGeometry(0, H, W, EmotionGeometry::PAGER_HEIGHT);
    m_pager->show();
    m_pager->update();
    m_spriteBtn = new Highlight(btnColor, m_container);
    m_spriteBtn->resize(m_geo.cell, m_geo.cell);
    m_spriteBtn->hide();
    placeBusy();
    // For an empty set the busy group has to lie above the strip that has just been shown.
    m_busyGroup->raise();
}

// Called from the pager's paint event. It reads m_currentFlag, so a page change shows only after
// m_pager->update().
void EmotionInnerPanel::drawStatusPoint(QPainter& p) const {
    const int W = m_pageWidth;
    p.fillRect(QRect(0, 0, W, EmotionGeometry::PAGER_HEIGHT), statusBarBgColor);
    const int pages = int(m_pages.size());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int x0 = EmotionGeometry::firstDotX(W, pages);
    for (int i = 0; i < pages; ++i) {
        p.setBrush(i == m_currentFlag ? statusCurrentColor : statusNormalColor);
        p.drawEllipse(QPointF(x0 + i * EmotionGeometry::DOT_SPACE + 0.5,
                              EmotionGeometry::PAGER_HEIGHT / 2 + 0.5),
                      EmotionGeometry::DOT_RADIUS, EmotionGeometry::DOT_RADIUS);
    }
}

// The last page may be partly filled: 25 entries at 10 a page would give 10, 10 and 5. Pages past
// the end give 0.
int EmotionInnerPanel::emotionsOnPage(int page) const {
    const int n = int(m_entries.size()) - page * EmotionGeometry::PER_PAGE;
    return std::clamp(n, 0, EmotionGeometry::PER_PAGE);
}

// Removes the offset of the current page within the strip: with pages of 320 and page 2 current,
// strip x 700 becomes 60.
QPointF EmotionInnerPanel::toPage(QPointF stripPoint) const {
    return stripPoint - QPointF(m_currentFlag * m_pageWidth, 0);
}

// ---- gesture --------------------------------------------------------------------------------

void EmotionInnerPanel::onPress(QPointF stripPoint, QPointF screenPoint) {
    if (!m_handlers || m_pages.empty())
        return;
    // A press during the settle takes the strip where it is.
    if (m_settle)
        m_settle->stop();
    m_isMouseDown = true;
    m_dragging = true;
    m_pressInside = true;
    m_dragStripX = m_container->x();
    // Dragging is measured in screen coordinates because the strip moves under the pointer, which
    // would distort positions relative to it.
    m_dragScreenX = screenPoint.x();
    m_frame->start(FRAME_MS);

    QWidget* current = page(m_currentFlag);
    const QPoint cell = m_geo.cellAt(toPage(stripPoint), m_pageWidth, m_pageHeight);
    const int c = cell.x();
    const int r = cell.y();
    if (current && m_spriteBtn) {
        // The highlight moves to the current page so that it slides along with it. setParent hides
        // a widget, hence the later show(), and lower() puts it behind the pictures.
        m_spriteBtn->setParent(current);
        m_spriteBtn->lower();
        // The last condition leaves the empty cells of a partly filled page without a highlight.
        if (c >= 0 && c < EmotionGeometry::COULMN && r >= 0 && r < EmotionGeometry::ROW &&
            EmotionGeometry::COULMN * r + c + 1 <= emotionsOnPage(m_currentFlag)) {
            m_spriteBtn->move(m_geo.cellOrigin(c, r, m_pageWidth, m_pageHeight));
            m_spriteBtn->show();
        } else {
            m_spriteBtn->hide();
        }
    }
    m_pressScreen = screenPoint;
    m_isClick = false;
}

void EmotionInnerPanel::onMove(QPointF, QPointF screenPoint) {
    // onEnterFrame clears m_dragging when it starts the settle, so later moves of the same press
    // do not fight the animation.
    if (!m_handlers || !m_dragging)
        return;
    const int x = toI32(m_dragStripX + (screenPoint.x() - m_dragScreenX));
    m_container->move(std::clamp(x, m_boxLeft, m_boxRight), 0);
}

void EmotionInnerPanel::onRelease(QPointF stripPoint, QPointF screenPoint) {
    if (!m_handlers || !m_pressInside)
        return;
    m_pressInside = false;
    m_isMouseDown = false;
    m_dragging = false;
    // A click may stray less than one cell on each axis, under 50 pixels at scale 1. The cell
    // under the release is chosen, not the one pressed.
    m_isClick = std::abs(screenPoint.x() - m_pressScreen.x()) < m_geo.cell &&
                std::abs(screenPoint.y() - m_pressScreen.y()) < m_geo.cell;
    if (m_spriteBtn)
        m_spriteBtn->hide();
    if (!m_isClick)
        return;
    const QPoint cell = m_geo.cellAt(toPage(stripPoint), m_pageWidth, m_pageHeight);
    const int c = cell.x();
    const int r = cell.y();
    const int index = EmotionGeometry::PER_PAGE * m_currentFlag + EmotionGeometry::COULMN * r + c;
    // Column and row are checked as well as the index, because a column just past the right edge
    // would otherwise give the index of the next row's first cell.
    if (c < 0 || c >= EmotionGeometry::COULMN || r < 0 || r >= EmotionGeometry::ROW ||
        index >= int(m_entries.size()))
        return;
    QString path = m_entries[size_t(index)].url;
    path.replace(QStringLiteral("gif"), gamepackage::moduleFileExtension());
    EmotionClickEvent e(EmotionClickEvent::EMOTION_SELECT, QStringLiteral("e"), path);
    EmotionClickEvent::dispatcher().dispatchEvent(e);
}

void EmotionInnerPanel::onPointerOut() {
    if (!m_handlers || !m_pressInside)
        return;
    // Ends the press without a click. The frame timer is left running, and its next tick settles
    // the strip.
    m_pressInside = false;
    m_isMouseDown = false;
    m_dragging = false;
    if (m_spriteBtn)
        m_spriteBtn->hide();
}

// While the press lasts, compares the strip with the current page's resting place. With pages of
// 320 and threshold 60, page 1 rests at -320; a strip at -390 is off by -70, so page 2 becomes
// current and the next tick slides to -640.
void EmotionInnerPanel::onEnterFrame() {
    if (m_isMouseDown) {
        const double offset = m_container->x() + m_currentFlag * m_pageWidth;
        const int pages = int(m_pages.size());
        if (offset > m_geo.threshold) {
            if (m_currentFlag > 0)
                --m_currentFlag;
            // Cleared even at the first or last page, where the flag cannot change, so the strip
            // slides back. It also limits a press to one page turn.
            m_isMouseDown = false;
        } else if (offset < -m_geo.threshold) {
            if (m_currentFlag < pages - 1)
                ++m_currentFlag;
            m_isMouseDown = false;
        }
        return;
    }
    // Reached once the press is over. The timer stops here, so each press starts a single settle.
    m_frame->stop();
    m_dragging = false;
    m_settle = tween::to(m_container, "pos", QPoint(-m_currentFlag * m_pageWidth, 0), SETTLE_MS);
    m_pager->update();
}

// ---- release --------------------------------------------------------------------------------

void EmotionInnerPanel::release() {
    if (m_released)
        return;
    m_released = true;
    // Input, timer and animation are shut off before anything is destroyed, so none of them can
    // act on deleted parts.
    m_handlers = false;
    m_isMouseDown = false;
    m_dragging = false;
    m_pressInside = false;
    m_frame->stop();
    if (m_settle)
        m_settle->stop();
    // Items are disposed and forgotten before the loop below deletes the children of their pages.
    for (EmotionImageItem* item : m_items)
        item->dispose();
    m_items.clear();
    // The highlight may be a child of the strip or of a page, so it is deleted here on its own;
    // before setImageArray there is none and the delete does nothing.
    delete m_spriteBtn.data();
    for (QWidget* p : m_pages) {
        static_cast<Page*>(p)->empty();
        // Only direct children are listed, since each takes its own descendants with it; a
        // recursive list would hold pointers to widgets already deleted. The page itself remains,
        // owned by the strip.
        qDeleteAll(p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        p->hide();
    }
    m_container->hide();
    m_pager->hide();
    m_busyGroup->hide();
}
