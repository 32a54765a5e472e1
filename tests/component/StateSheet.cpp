/*
 * Lays controls out in a captioned grid and saves the sheet as a picture. Controls are added
 * first, each in its own cell, then save() fits the sheet to them and captures it, with
 * paintEvent() supplying the gradient and title behind the cells.
 */
#include "StateSheet.h"

#include "fixtures/Screenshot.h"
#include "skins/SkinPainter.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

StateSheet::StateSheet(const QString& title, double scale, int columns, QColor top, QColor bottom)
    : m_title(title)
    , m_scale(scale)
    , m_columns(columns)
    , m_top(top)
    , m_bottom(bottom) {
    auto* outer = new QVBoxLayout(this);
    const int m = static_cast<int>(std::lround(18 * scale));
    // The top margin of 40 units keeps the cells clear of the title, which paintEvent() draws in
    // the top 36.
    outer->setContentsMargins(m, static_cast<int>(std::lround(40 * scale)), m, m);
    m_grid = new QGridLayout();
    m_grid->setHorizontalSpacing(static_cast<int>(std::lround(22 * scale)));
    m_grid->setVerticalSpacing(static_cast<int>(std::lround(14 * scale)));
    outer->addLayout(m_grid);
    outer->addStretch(1);
}

void StateSheet::add(QWidget* control, const QString& caption) {
    auto* cell = new QWidget(this);
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(static_cast<int>(std::lround(6 * m_scale)));
    control->setParent(cell);
    v->addWidget(control, 0, Qt::AlignHCenter);
    auto* label = new QLabel(caption, cell);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(skinpaint::font(11 * m_scale));
    // Lightness above 128 counts as a light sheet and gets dark text; the default top colour, at
    // about 54, gets the pale one.
    label->setStyleSheet(m_top.lightness() > 128 ? "color:#555555" : "color:#B9B0D0");
    v->addWidget(label);
    // With 4 columns, the sixth control (m_count 5) lands in row 1, column 1; m_columns must not
    // be zero.
    m_grid->addWidget(cell, m_count / m_columns, m_count % m_columns, Qt::AlignTop);
    ++m_count;
}

QString StateSheet::suffix(double scale) {
    // Any scale below 0.99 shares this suffix, so 0.75 and 0.5 give the same name.
    return scale < 0.99 ? QStringLiteral("_s075") : QString();
}

QString StateSheet::save(const QString& name) {
    adjustSize();
    show();
    QApplication::processEvents();
    return testing_support::saveScreenshot(this, name + suffix(m_scale));
}

void StateSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_top);
    g.setColorAt(1, m_bottom);
    p.fillRect(rect(), g);
    p.setFont(skinpaint::font(15 * m_scale, true));
    p.setPen(m_top.lightness() > 128 ? QColor(0x333333) : QColor(0xF1E9FF));
    p.drawText(QRectF(18 * m_scale, 0, width(), 36 * m_scale), Qt::AlignVCenter, m_title);
}

namespace statesheet {
void hover(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QEnterEvent e(at, at, w->mapToGlobal(at));
    // sendEvent() delivers before it returns, so the event can live on the stack.
    QApplication::sendEvent(w, &e);
}
} // namespace statesheet
