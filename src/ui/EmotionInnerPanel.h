#pragma once

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class BusyIndicator;
class EmotionImageItem;
class QLabel;
class Timer;

// One emotion as the emotion set names it: the key it has in its set and its picture address.
struct EmotionEntry {
    QString id;
    QString url;
    bool operator==(const EmotionEntry&) const = default;
};

// Where the emotion pages put things, for one UI scale factor: 5 columns by 4 rows of cells to
// a page, the cells centred in the page, each picture centred in its cell. Plain arithmetic on
// design sizes, so every size can be checked without a widget.
struct EmotionGeometry {
    static constexpr int COULMN = 5;
    static constexpr int ROW = 4;
    static constexpr int PER_PAGE = COULMN * ROW;
    static constexpr int IMAGE_WIDTH = 24;
    static constexpr int IMAGE_HEIGHT = 24;
    static constexpr int PAGER_HEIGHT = 20;
    static constexpr int DOT_SPACE = 10;
    static constexpr int DOT_RADIUS = 2;

    int cell = 50;       // width and height of a cell
    int pad = 10;        // the gap between cells
    int pitch = 60;      // cell + pad, never below 1
    int imageWidth = 24; // the picture inside a cell
    int imageHeight = 24;
    int imageSpace = 13; // the picture's inset in its cell
    double threshold = 60;

    [[nodiscard]] static EmotionGeometry forScale(double scaleUI);

    // Top of the grid in a page of that height (the panel's height less the page indicator).
    [[nodiscard]] int startY(int pageHeight) const;
    // Left edge of the grid in a page of that width.
    [[nodiscard]] int left(int pageWidth) const;

    [[nodiscard]] static int pageOf(int index) { return index / PER_PAGE; }
    [[nodiscard]] static int columnOf(int index) { return index % COULMN; }
    [[nodiscard]] static int rowOf(int index) { return (index % PER_PAGE) / COULMN; }
    [[nodiscard]] static int pageCount(int emotions) {
        return emotions <= 0 ? 0 : (emotions + PER_PAGE - 1) / PER_PAGE;
    }

    // Top-left corner of a cell, and of the picture of emotion `index`, in its page.
    [[nodiscard]] QPoint cellOrigin(int column, int row, int pageWidth, int pageHeight) const;
    [[nodiscard]] QPoint itemPosition(int index, int pageWidth, int pageHeight) const;
    // The column (x) and row (y) under a point of a page, truncated toward zero: a point just
    // left of or above the grid counts as column or row 0.
    [[nodiscard]] QPoint cellAt(QPointF point, int pageWidth, int pageHeight) const;

    // x of the first page dot's centre; the others follow DOT_SPACE apart at y PAGER_HEIGHT / 2.
    [[nodiscard]] static int firstDotX(int pageWidth, int pages);
};

// The pages of the emotion picker: up to 80 emotions, 20 to a page, on a strip that the user
// drags sideways. The strip is clipped to one page, with a row of page dots below it.
//
// - A press shows the highlight over the cell under it when that cell holds an emotion.
// - While the press lasts, a check every FRAME_MS turns the page as soon as the strip has moved
//   more than the threshold away from its page, at most one page per press; the first check
//   after the press has ended (release, pointer out, or a page turned) slides the strip to its
//   page in SETTLE_MS. Past the first or the last page it springs back.
// - A release that lies less than one cell from the press in both directions is a tap: the
//   emotion under it goes out as EmotionClickEvent, its address with every "gif" replaced by
//   the module-file extension.
// - The pages are built once; release() takes them down for good.
class EmotionInnerPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int FRAME_MS = 16;
    static constexpr int SETTLE_MS = 100;

    QColor backgroundColor{0xEE, 0xEE, 0xEE};
    QColor statusBarBgColor{0xDD, 0xDD, 0xDD};
    QColor statusCurrentColor{0x00, 0x00, 0xFF};
    QColor statusNormalColor{0xFF, 0xFF, 0xFF};
    QColor btnColor{0x33, 0x66, 0x99};

    // scaleUI <= 0: the screen's factor.
    explicit EmotionInnerPanel(QWidget* parent = nullptr, double scaleUI = -1);
    ~EmotionInnerPanel() override;

    // Keeps the entries and builds the pages at the panel's present size; only the first call
    // builds.
    void setImageArray(const std::vector<EmotionEntry>& entries);
    void release();

    [[nodiscard]] const EmotionGeometry& emotionGeometry() const { return m_geo; }
    [[nodiscard]] int currentFlag() const { return m_currentFlag; }
    [[nodiscard]] int pageCount() const { return int(m_pages.size()); }
    [[nodiscard]] int pageWidth() const { return m_pageWidth; }
    [[nodiscard]] int pageHeight() const { return m_pageHeight; }
    [[nodiscard]] int STARTY() const { return m_startY; }
    [[nodiscard]] int leftEdge() const { return m_left; }
    [[nodiscard]] const std::vector<EmotionEntry>& imageArray() const { return m_entries; }
    [[nodiscard]] const std::vector<EmotionImageItem*>& emotionArray() const { return m_items; }
    [[nodiscard]] QWidget* page(int index) const;
    [[nodiscard]] QWidget* container() const { return m_container; }
    [[nodiscard]] QWidget* masker() const { return m_masker; }
    [[nodiscard]] QWidget* pager() const { return m_pager; }
    [[nodiscard]] QWidget* busygroup() const { return m_busyGroup; }
    [[nodiscard]] BusyIndicator* busy() const { return m_busy; }
    [[nodiscard]] QWidget* spriteBtn() const { return m_spriteBtn; }
    [[nodiscard]] bool isMouseDown() const { return m_isMouseDown; }
    [[nodiscard]] bool isClick() const { return m_isClick; }
    [[nodiscard]] bool isFollowing() const;
    [[nodiscard]] QPropertyAnimation* settleTween() const { return m_settle; }
    [[nodiscard]] bool isReleased() const { return m_released; }

    // The touch handlers of the strip; points in the strip's own coordinates and on the screen.
    void onPress(QPointF stripPoint, QPointF screenPoint);
    void onMove(QPointF stripPoint, QPointF screenPoint);
    void onRelease(QPointF stripPoint, QPointF screenPoint);
    void onPointerOut();

    void drawStatusPoint(QPainter& p) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onEnterFrame();
    [[nodiscard]] QPointF toPage(QPointF stripPoint) const;
    [[nodiscard]] int emotionsOnPage(int page) const;
    void placeBusy();

    double m_scale;
    EmotionGeometry m_geo;
    int m_pageWidth = 300;
    int m_pageHeight = 200;
    int m_startY = 0;
    int m_left = 0;
    int m_boxLeft = 0;
    int m_boxRight = 0;
    int m_currentFlag = 0;
    bool m_built = false;
    bool m_released = false;
    bool m_handlers = false;

    // The gesture: m_isMouseDown while the press is followed; m_dragging until the settle.
    bool m_isMouseDown = false;
    bool m_dragging = false;
    bool m_pressInside = false;
    bool m_isClick = false;
    QPointF m_pressScreen;
    int m_dragStripX = 0;
    qreal m_dragScreenX = 0;

    std::vector<EmotionEntry> m_entries;
    std::vector<QWidget*> m_pages;
    std::vector<EmotionImageItem*> m_items;
    QWidget* m_masker = nullptr;
    QWidget* m_container = nullptr;
    QWidget* m_pager = nullptr;
    QWidget* m_busyGroup = nullptr;
    BusyIndicator* m_busy = nullptr;
    QLabel* m_busyText = nullptr;
    QPointer<QWidget> m_spriteBtn;
    std::unique_ptr<Timer> m_frame;
    QPointer<QPropertyAnimation> m_settle;
};
