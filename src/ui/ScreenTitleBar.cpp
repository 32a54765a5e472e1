/*
 * Draws a gradient bar with a coloured strip along its foot and a caption, and keeps a back button
 * at the left. The button is placed on resize from the bar's real height, while painting covers
 * only the background and text.
 */
#include "ui/ScreenTitleBar.h"

#include "component/CustomImageButton.h"
#include "skins/SkinPainter.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

ScreenTitleBar::ScreenTitleBar(QWidget* parent, double scale, const QString& caption)
    : QWidget(parent)
    , m_back(new CustomImageButton(this, scale))
    , m_caption(caption)
    , m_scale(scale) {
    m_back->setImage(QStringLiteral(":/ui/back_up.svg"));
    m_back->setSelectimage(QStringLiteral(":/ui/back_down.svg"));
    m_back->setText(QStringLiteral("返回"));
    m_back->setFontSize(16);
    m_back->setAccessibleName(QStringLiteral("返回"));
}

// This only computes the scaled height; resizeEvent works from whatever height the widget was
// really given.
int ScreenTitleBar::barHeight() const {
    return static_cast<int>(std::lround(BAR_HEIGHT * m_scale));
}

void ScreenTitleBar::resizeEvent(QResizeEvent*) {
    const int h = height();
    const int w = static_cast<int>(std::lround(BACK_WIDTH * m_scale));
    // The button is centred vertically: at scale 1 in a 50-pixel bar its top is (50 - 34) / 2 = 8.
    const int bh = static_cast<int>(std::lround(34 * m_scale));
    m_back->setGeometry(static_cast<int>(std::lround(12 * m_scale)), (h - bh) / 2, w, bh);
}

void ScreenTitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x1c, 0x27, 0x4a));
    g.setColorAt(1, QColor(0x2d, 0x3f, 0x72));
    p.fillRect(rect(), g);
    // At scale 0.2 the strip would round to 0 and vanish, so it keeps at least one pixel.
    const int line = std::max(1, static_cast<int>(std::lround(2 * m_scale)));
    p.fillRect(QRect(0, height() - line, width(), line), QColor(0xff, 0x4f, 0x7b, 200));
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(skinpaint::font(20 * m_scale, true));
    skinpaint::paintText(p, QRectF(rect()), m_caption, Qt::white, 1);
}
