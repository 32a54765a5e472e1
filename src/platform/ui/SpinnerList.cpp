/*
 * Fills a list widget with centred text rows and keeps the chosen row in m_selected, apart from
 * Qt's own current row. A tap on another row arrives through userPicked and goes through
 * setSelectedIndex like a call from code, but only the tap emits selectedIndexChanged. setRowCount
 * reads the labels as it builds the rows, so a label function set later shows at the next rebuild.
 */
#include "platform/ui/SpinnerList.h"

#include <cmath>

// Rows are 32 pixels high times scale, but at least 16: scale 1.5 gives 48, while scale 0.4 gives
// 13, raised to 16.
SpinnerList::SpinnerList(QWidget* parent, double scale)
    : QListWidget(parent)
    , m_rowHeight(std::max(16, static_cast<int>(std::lround(32 * scale)))) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setTextElideMode(Qt::ElideRight);
    setStyleSheet(QStringLiteral(
        "QListWidget { background: white; outline: 0; }"
        "QListWidget::item { color: #333333; border-bottom: 1px solid #E6E9EE; }"
        "QListWidget::item:selected { background: #D8EEF8; color: #0B5A7A; }"));
    connect(this, &QListWidget::itemClicked, this, &SpinnerList::userPicked);
}

void SpinnerList::setLabelFunction(LabelFunction fn) {
    m_label = std::move(fn);
}

QString SpinnerList::labelAt(int row) const {
    return m_label ? m_label(row) : QString::number(row);
}

void SpinnerList::setRowCount(int rows) {
    m_programmatic = true;
    clear();
    for (int r = 0; r < rows; ++r) {
        auto* it = new QListWidgetItem(labelAt(r), this);
        it->setSizeHint(QSize(0, m_rowHeight));
        it->setTextAlignment(Qt::AlignCenter);
    }
    m_programmatic = false;
    // m_selected outlives clear(), so the choice can be restored: with row 7 chosen, 10 rows keep
    // 7 and 5 rows give -1.
    setSelectedIndex(m_selected < rows ? m_selected : -1);
}

void SpinnerList::setSelectedIndex(int index) {
    m_programmatic = true;
    m_selected = (index >= 0 && index < count()) ? index : -1;
    setCurrentRow(m_selected);
    if (m_selected >= 0)
        scrollToItem(item(m_selected), QAbstractItemView::PositionAtCenter);
    m_programmatic = false;
}

void SpinnerList::userPicked(QListWidgetItem* it) {
    const int row = this->row(it);
    if (m_programmatic || row < 0)
        return;
    if (row == m_selected) {
        scrollToItem(it, QAbstractItemView::PositionAtCenter);
        return;
    }
    // Updated before the signal, so a slot that reads selectedIndex() gets the new row.
    setSelectedIndex(row);
    Q_EMIT selectedIndexChanged(row);
}
