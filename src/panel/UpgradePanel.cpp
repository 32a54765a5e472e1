/*
 * Shows one bold, centred line of text on a painted pill. Its size and font are plain pixel
 * values, with no scale factor applied here.
 */
#include "panel/UpgradePanel.h"

#include "panel/TitledPanel.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

UpgradePanel::UpgradePanel(QWidget* parent)
    : StageWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground, true);
    // Mouse events pass to what lies beneath, so the badge never blocks a click.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    resize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label = panelstyle::makeLabel({}, 17, QStringLiteral("#ffffff"), this);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    layout->addWidget(label);
}

void UpgradePanel::setText(const QString& text) {
    label->setText(text);
}

QString UpgradePanel::text() const {
    return label->text();
}

void UpgradePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset leaves room for the outer half of the two-pixel pen, and a radius of half the
    // height rounds the ends fully.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), height() / 2.0, height() / 2.0);
    p.fillPath(path, QColor(0x2a, 0x1a, 0x52, 220));
    p.setPen(QPen(QColor(0xf0, 0x55, 0x9f), 2));
    p.drawPath(path);
}
