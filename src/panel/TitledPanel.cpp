/*
 * Builds and paints a rounded pop-up card: a fixed-height title label sits over a stretching
 * content layout, which the panel's user fills through content(). The scale factor is read once,
 * at construction. The title's height and the painted bar come from the same constant through
 * px(), so the text stays centred on the bar. The panelstyle helpers take finished pixel sizes, so
 * callers working in design units convert them with px() first.
 */
#include "panel/TitledPanel.h"

#include "platform/ui/Stage.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr double kTitleHeight = 46;
constexpr double kRadius = 14;
} // namespace

TitledPanel::TitledPanel(const QString& title, QWidget* parent)
    : StageWidget(parent)
    , m_scale(stage::scale()) {
    // The corners outside the rounded card are never painted, so what lies behind the panel shows
    // through them.
    setAttribute(Qt::WA_TranslucentBackground, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_title = panelstyle::makeLabel(title, px(20), QStringLiteral("#ffffff"), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFixedHeight(px(kTitleHeight));
    // The label's style sheet sets colour and size but no weight, so bold is set through the font.
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    outer->addWidget(m_title);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(px(18), px(12), px(18), px(14));
    m_content->setSpacing(px(8));
    // The stretch gives the content all the height left under the fixed title.
    outer->addLayout(m_content, 1);
}

void TitledPanel::setTitle(const QString& title) {
    m_title->setText(title);
}

QString TitledPanel::title() const {
    return m_title->text();
}

int TitledPanel::px(double designUnits) const {
    // Rounds to the nearest pixel: at a scale of 0.75, a design size of 15 is 11.25 and gives 11.
    return static_cast<int>(std::lround(designUnits * m_scale));
}

void TitledPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline, which is centred on the path, inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(r, px(kRadius), px(kRadius));
    p.fillPath(card, QColor(0xfb, 0xf8, 0xff));
    p.save();
    // The clip rounds the bar's top corners. It is lifted before the outline is drawn, or it would
    // cut off the outer half of the stroke.
    p.setClipPath(card);
    QLinearGradient bar(r.topLeft(), r.topRight());
    bar.setColorAt(0, QColor(0x7b, 0x3f, 0xe4));
    bar.setColorAt(1, QColor(0xe8, 0x4a, 0x9c));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), px(kTitleHeight)), bar);
    p.restore();
    p.setPen(QPen(QColor(0x5a, 0x37, 0x9e, 120), 1));
    p.drawPath(card);
}

namespace panelstyle {

QPushButton* makeButton(const QString& caption, Button kind, int height, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setFixedHeight(height);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    // Two fifths of the height but at least 10 pixels: a height of 30 gives 12, while 20 would
    // give 8 and is raised to 10.
    const int font = std::max(10, height * 2 / 5);
    const int radius = height / 2;
    QString css;
    switch (kind) {
    case Button::Primary:
        css = QStringLiteral(
                  "QPushButton { color: white; border: none; border-radius: %1px; font-size: %2px;"
                  " font-weight: bold; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                  " stop:0 #8d4cf0, stop:1 #f0559f); padding: 0 %3px; }"
                  "QPushButton:pressed { background: #7434d6; }"
                  "QPushButton:disabled { background: #c9bfdc; }")
                  .arg(radius)
                  .arg(font)
                  .arg(height / 2);
        break;
    case Button::Secondary:
        css = QStringLiteral("QPushButton { color: #5b3fa0; border: 2px solid #b9a3e8;"
                             " border-radius: %1px; font-size: %2px; background: #ffffff;"
                             " padding: 0 %3px; }"
                             "QPushButton:pressed { background: #eee6ff; }")
                  .arg(radius)
                  .arg(font)
                  .arg(height / 2);
        break;
    // At a height of 30 the font is 16 pixels, against 12 for the other kinds.
    case Button::Link:
        // A link has no frame, so its caption may fill more of its height.
        css = QStringLiteral("QPushButton { color: #8d4cf0; border: none; background: transparent;"
                             " font-size: %1px; font-weight: bold; padding: 0 6px; }"
                             "QPushButton:pressed { color: #5b2fb8; }")
                  .arg(std::max(10, height * 11 / 20));
        break;
    }
    b->setStyleSheet(css);
    return b;
}

QLabel* makeLabel(const QString& text, int pixelSize, const QString& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    // By default QLabel guesses whether its text is rich text, so a caption holding tags could be
    // rendered.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: %2px; background: transparent; }")
            .arg(color)
            .arg(pixelSize));
    return l;
}

} // namespace panelstyle
