/*
 * Shows a titled column of rows that is built anew whenever the data reports a change. A row turns
 * a left press and release into clicked(), which the section takes to tapRow() with the row's
 * index. tapRow() moves the selection and then sends change(), while setSelectedIndex() moves it
 * silently.
 */
#include "component/TitledListSection.h"

#include "ui/HallArt.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

void ListItemRenderer::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ListItemRenderer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_down = true;
        update();
    }
}

void ListItemRenderer::mouseReleaseEvent(QMouseEvent* event) {
    // The press is forgotten before clicked() goes out, and nothing touches the row after the
    // signal, so a listener may rebuild the list from it.
    const bool wasDown = m_down;
    m_down = false;
    update();
    if (event->button() == Qt::LeftButton && wasDown &&
        rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

// Leaving the row cancels the press, so a release that follows sends no clicked().
void ListItemRenderer::leaveEvent(QEvent*) {
    if (m_down) {
        m_down = false;
        update();
    }
}

TitledListSection::TitledListSection(QString title, ListNotifier* data, Renderer renderer,
                                     double scale, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_data(data)
    , m_renderer(std::move(renderer))
    , m_scale(scale) {
    auto* column = new QVBoxLayout(this);
    const int pad = static_cast<int>(8 * scale);
    column->setContentsMargins(0, pad, 0, pad);
    column->setSpacing(static_cast<int>(2 * scale));
    m_titleLabel = new QLabel(m_title, this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont f = m_titleLabel->font();
    f.setPixelSize(std::max(9, static_cast<int>(13 * scale)));
    f.setBold(true);
    m_titleLabel->setFont(f);
    m_titleLabel->setStyleSheet(QStringLiteral("color:#7a849c;"));
    m_titleLabel->setContentsMargins(static_cast<int>(16 * scale), 0, 0,
                                     static_cast<int>(4 * scale));
    column->addWidget(m_titleLabel);
    m_rowsLayout = new QVBoxLayout();
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(static_cast<int>(2 * scale));
    column->addLayout(m_rowsLayout);
    if (m_data)
        connect(m_data, &ListNotifier::changed, this, [this] { rebuild(); });
    rebuild();
}

ListItemRenderer* TitledListSection::rowAt(int index) const {
    if (index < 0 || index >= rowCount())
        return nullptr;
    return m_rows[static_cast<size_t>(index)];
}

void TitledListSection::setSelectedIndex(int index) {
    m_selected = (index >= 0 && index < rowCount()) ? index : -1;
    for (int i = 0; i < rowCount(); ++i)
        m_rows[static_cast<size_t>(i)]->setSelected(i == m_selected);
}

void TitledListSection::tapRow(int index) {
    // A tap on the row already selected sends nothing, so change() always means a different index.
    if (index < 0 || index >= rowCount() || index == m_selected)
        return;
    setSelectedIndex(index);
    Q_EMIT change(index);
}

void TitledListSection::rebuild() {
    for (ListItemRenderer* r : m_rows) {
        // A rebuild can start inside a row's own clicked(), so old rows are deleted later. Hiding
        // them keeps them from showing beside the new ones until then.
        r->hide();
        r->deleteLater();
    }
    m_rows.clear();
    const int n = m_data ? m_data->length() : 0;
    for (int i = 0; i < n; ++i) {
        ListItemRenderer* row = m_renderer(i, this);
        connect(row, &ListItemRenderer::clicked, this, [this, i] { tapRow(i); });
        m_rowsLayout->addWidget(row);
        m_rows.push_back(row);
    }
    // The selection is kept by index, not by item. With row 4 selected, a list cut to 3 rows
    // selects nothing, while row 1 stays selected whatever item it now shows. The new rows need
    // the state set again, and no change() is sent.
    if (m_selected >= n)
        m_selected = -1;
    setSelectedIndex(m_selected);
}

void TitledListSection::paintEvent(QPaintEvent*) {
    // A hairline under the section.
    QPainter p(this);
    p.setPen(QPen(hallart::kLine, 1));
    const int inset = static_cast<int>(16 * m_scale);
    p.drawLine(inset, height() - 1, width() - inset, height() - 1);
}
