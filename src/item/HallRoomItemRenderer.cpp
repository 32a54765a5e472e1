/*
 * Draws a room as a card with cover, number, name, user count and host nick, and calls onTap when
 * a left press is released inside it. setRoom starts the cover load and the answer is kept only if
 * the tile still shows that room; until then a default cover is painted. State changes just call
 * update, and paintEvent derives the whole layout from the widget's size and m_scale.
 */
#include "item/HallRoomItemRenderer.h"

#include "chat/ktv_Chat.h"
#include "platform/ui/Stage.h"
#include "ui/HallArt.h"
#include "utils/HallContext.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

HallRoomItemRenderer::HallRoomItemRenderer(QWidget* parent)
    : QWidget(parent) {
    m_scale = stage::scale();
    // Makes Qt repaint the tile when the pointer enters or leaves, which the accent border in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

HallRoomItemRenderer::~HallRoomItemRenderer() = default;

QString HallRoomItemRenderer::pictureUrl(uint32_t roomId) {
    return ktv_Chat::urlDomain() + QStringLiteral("orvane/pic/roomid/") + QString::number(roomId) +
           QStringLiteral("/120/80.jpg");
}

void HallRoomItemRenderer::setRoom(RoomObjectPtr room) {
    // Compares pointers: setting the same object again neither reloads the cover nor repaints.
    if (room == m_room)
        return;
    m_room = std::move(room);
    coverImg.reset();
    update();
    if (!m_room)
        return;
    const uint32_t id = m_room->_id;
    // Read before the load and cleared after it, so the comparison is asked for once each time the
    // flag is set. The flag sits on the room object, so other holders of that object see it
    // cleared too.
    const bool compare = m_room->_load;
    QPointer<HallRoomItemRenderer> self(this);
    HallContext::getInstanceOfLoadHelper()->loadBytes(
        pictureUrl(id), this,
        [self, id](const ImageLoadHelper::Answer& a) {
            // The tile may be gone or show another room by the time the answer comes. A failed
            // load keeps the default cover.
            if (!self || !a.picture || !self->m_room || self->m_room->_id != id)
                return;
            self->coverImg = a.picture;
            self->update();
        },
        true, false, compare);
    m_room->_load = false;
}

void HallRoomItemRenderer::setDown(bool down) {
    if (m_down == down)
        return;
    m_down = down;
    update();
}

void HallRoomItemRenderer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setDown(true);
    QWidget::mousePressEvent(event);
}

void HallRoomItemRenderer::mouseReleaseEvent(QMouseEvent* event) {
    // Remembered first because setDown(false) clears it; a release without a press on this tile is
    // no tap.
    const bool wasDown = m_down;
    setDown(false);
    if (event->button() == Qt::LeftButton && wasDown &&
        rect().contains(event->position().toPoint())) {
        // Must stay the last step: an override may lead to the tile being destroyed, as
        // HallRightGroupInnerClass0 allows for, so no member may be touched afterwards.
        onTap();
    }
}

// Leaving ends the press, so a later release does not count as a tap.
void HallRoomItemRenderer::leaveEvent(QEvent* event) {
    setDown(false);
    QWidget::leaveEvent(event);
}

void HallRoomItemRenderer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = m_scale;
    // The extra pixel at the bottom leaves room for the shadow, which is the card moved down by 2.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -2);
    const double radius = 10 * s;

    // A soft shadow, then the card: white, or the pressed gradient.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 40, 70, 22));
    p.drawRoundedRect(card.translated(0, 2), radius, radius);
    QLinearGradient bg(card.topLeft(), card.bottomLeft());
    if (m_down) {
        for (double stop : {0.0, 0.5, 1.0})
            bg.setColorAt(stop, hallart::kTileDown);
    } else {
        bg.setColorAt(0, Qt::white);
        bg.setColorAt(0.5, Qt::white);
        bg.setColorAt(1, QColor(0xf7, 0xf8, 0xfb));
    }
    p.setBrush(bg);
    p.setPen(QPen(underMouse() && !m_down ? hallart::kAccent : hallart::kLine, 1));
    p.drawRoundedRect(card, radius, radius);
    // A fully transparent cover over the whole tile, so a tap anywhere counts.
    p.fillRect(rect(), QColor(0, 0, 0, 0));

    const double pad = kPictureX * s;
    const double rowH = kRowHeight * s;
    // The height gives up two text rows, less 6 units by which they are moved closer together.
    const QRectF pic(card.left() + pad, card.top() + pad, card.width() - 2 * pad,
                     card.height() - 2 * pad - 2 * rowH + 6 * s);
    QPainterPath clip;
    clip.addRoundedRect(pic, 7 * s, 7 * s);
    p.save();
    p.setClipPath(clip);
    if (coverImg && !coverImg->isNull()) {
        // Fill the frame, keeping proportions; what overflows is cut.
        const QSizeF img = coverImg->size();
        // The larger ratio fills the frame: a 100 x 100 picture in a 120 x 80 frame gets k = 1.2,
        // is drawn 120 x 120 and loses 20 at the top and at the bottom.
        const double k = std::max(pic.width() / img.width(), pic.height() / img.height());
        const QSizeF drawn = img * k;
        const QRectF target(pic.center().x() - drawn.width() / 2,
                            pic.center().y() - drawn.height() / 2, drawn.width(), drawn.height());
        p.drawImage(target, *coverImg);
    } else {
        hallart::drawDefaultCover(p, pic, m_room ? m_room->_id.get() : 0);
    }
    // The number of the room on a dark chip in the corner.
    if (m_room) {
        QFont f = font();
        f.setPixelSize(std::max(8, static_cast<int>(11 * s)));
        f.setBold(true);
        p.setFont(f);
        const QString no = QStringLiteral("ID ") + QString::number(m_room->_id);
        // The chip grows with the number, with 6 units free at each end of the text.
        const double w = QFontMetricsF(f).horizontalAdvance(no) + 12 * s;
        const QRectF chip(pic.left() + 6 * s, pic.top() + 6 * s, w, 18 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(10, 16, 35, 150));
        p.drawRoundedRect(chip, 9 * s, 9 * s);
        p.setPen(Qt::white);
        p.drawText(chip, Qt::AlignCenter, no);
    }
    // Ends the rounded clip; the text rows lie below the picture and would be cut away by it.
    p.restore();
    // An empty tile shows just the card and the default cover for number 0.
    if (!m_room)
        return;

    const QColor ink = m_down ? QColor(Qt::white) : hallart::kInk;
    const QColor soft = m_down ? QColor(0xee, 0xf2, 0xf8) : hallart::kInkSoft;
    // Name row.
    QFont nameFont = font();
    nameFont.setPixelSize(std::max(9, static_cast<int>(15 * s)));
    nameFont.setBold(true);
    p.setFont(nameFont);
    p.setPen(ink);
    const QRectF nameRow(pic.left() + 2 * s, pic.bottom() + 4 * s, pic.width() - 4 * s, rowH);
    // The short name stands in when the room has no full name.
    const QString name =
        m_room->_name->isEmpty() ? m_room->_simple_name.get() : m_room->_name.get();
    p.drawText(nameRow, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(nameFont).elidedText(name, Qt::ElideRight, nameRow.width()));

    // Users and host nick.
    QFont small = font();
    small.setPixelSize(std::max(8, static_cast<int>(12 * s)));
    p.setFont(small);
    const double icon = kIconWidth * s * 0.7;
    const QRectF infoRow(nameRow.left(), nameRow.bottom() - 4 * s, nameRow.width(), rowH - 4 * s);
    hallart::drawUserIcon(p, QRectF(infoRow.left(), infoRow.center().y() - icon / 2, icon, icon),
                          m_down ? QColor(Qt::white) : hallart::kAccent);
    const QString users =
        QString::number(m_room->_curuser) + QLatin1Char('/') + QString::number(m_room->_maxuser);
    p.setPen(m_down ? QColor(Qt::white) : hallart::kAccentDeep);
    const QRectF usersRect(infoRow.left() + icon + 4 * s, infoRow.top(), infoRow.width() / 2,
                           infoRow.height());
    p.drawText(usersRect, Qt::AlignLeft | Qt::AlignVCenter, users);
    const double usersW = QFontMetricsF(small).horizontalAdvance(users);
    // The nick gets what is left after the measured user count and a gap of 10 units, so the two
    // texts do not overlap.
    const QRectF nickRect(usersRect.left() + usersW + 10 * s, infoRow.top(),
                          infoRow.right() - (usersRect.left() + usersW + 10 * s), infoRow.height());
    p.setPen(soft);
    const QString nick = m_room->_nick;
    // With 10 pixels or less there is no useful space, and the nick is left out.
    if (!nick.isEmpty() && nickRect.width() > 10)
        p.drawText(nickRect, Qt::AlignRight | Qt::AlignVCenter,
                   QFontMetricsF(small).elidedText(nick, Qt::ElideRight, nickRect.width()));
}
