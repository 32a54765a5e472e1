/*
 * Places tiles by hand inside m_content: widgetResizable is off, so the scroll range follows the
 * size arrange() gives that widget. Each resize runs arrange() again over the remembered m_tiles,
 * so whoever deletes tiles must call arrange() with the remaining ones before the next resize.
 */
#include "ui/TileGrid.h"

#include "skins/SkinPainter.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

TileGrid::TileGrid(QString emptyText, double scale, QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_empty(new QLabel(std::move(emptyText), this))
    , m_scale(scale) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(m_content);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(skinpaint::font(13 * scale));
    m_empty->setStyleSheet(QStringLiteral("color:#8a99aa;"));
}

void TileGrid::arrange(const std::vector<QWidget*>& tiles) {
    m_tiles = tiles;
    const int width = viewport()->width();
    const int gap = static_cast<int>(std::lround(4 * m_scale));
    int x = gap;
    int y = gap;
    int rowHeight = 0;
    for (QWidget* t : m_tiles) {
        // The first tile of a row stays however wide it is; later ones wrap at the right edge.
        // With gap 4, width 100 and tiles 30 wide, x runs 4, 38, 72, and 72 + 30 passes 100, so
        // two fit.
        if (x > gap && x + t->width() > width) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        t->move(x, y);
        t->show();
        x += t->width() + gap;
        rowHeight = std::max(rowHeight, t->height());
    }
    m_content->resize(width, m_tiles.empty() ? 0 : y + rowHeight + gap);
    m_empty->setVisible(m_tiles.empty());
    m_empty->setGeometry(rect());
}

void TileGrid::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    arrange(m_tiles);
}
