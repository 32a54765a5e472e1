/*
 * Shows one stamp as a picture over a name label and publishes a click event when tapped.
 * setData() fills the label at once and asks for the picture, whose answer comes through a
 * callback that stores the image and repaints. The label is a child widget that draws itself,
 * while paintEvent() draws the pressed look and the picture in the space above it.
 */
#include "item/StampItemRenderer.h"

#include "event/StampClickEvent.h"
#include "skins/SkinPainter.h"
#include "utils/ImageLoadHelper.h"
#include "utils/RoomContext.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

StampItemRenderer::StampItemRenderer(double scale, QWidget* parent)
    : PressableTile(parent)
    , m_scale(scale) {
    resize(static_cast<int>(std::lround(WIDTH * scale)),
           static_cast<int>(std::lround(HEIGHT * scale)));
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignCenter);
    // Mouse events pass through to the tile, so the name strip belongs to the tap area.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->setFont(skinpaint::font(10 * scale));
    m_name->setStyleSheet(QStringLiteral("color:#223344;background:transparent;"));
    const int lh = static_cast<int>(std::lround(LABEL_HEIGHT * scale));
    m_name->setGeometry(0, height() - lh, width(), lh);
}

void StampItemRenderer::setData(std::shared_ptr<StampInfo> entry) {
    m_entry = std::move(entry);
    // Raised on every call, also for a null entry, so an answer to an earlier call no longer
    // matches and is dropped. Setting A and then B gives generations 1 and 2; a late answer for A
    // carries 1 and is ignored.
    const quint64 generation = ++m_generation;
    if (!m_entry) {
        m_picture = QImage();
        m_name->clear();
        update();
        return;
    }
    m_name->setText(
        m_name->fontMetrics().elidedText(m_entry->_StampName.get(), Qt::ElideRight, width()));
    m_name->setToolTip(m_entry->_StampName.get());
    RoomContext::getInstanceOfLoadHelper()->loadBytes(
        m_entry->_StampIco.get(), this,
        [this, generation](const ImageLoadHelper::Answer& answer) {
            if (generation != m_generation || !answer.picture)
                return;
            m_picture = *answer.picture;
            update();
        },
        true);
}

void StampItemRenderer::tap() {
    if (!m_entry)
        return;
    StampClickEvent e(StampClickEvent::STAMPSELECT_EVENT, QString::number(m_entry->_TypeID.get()),
                      QString::number(m_entry->_StampID.get()), m_entry->_StampMoney.get(),
                      m_entry->_StampName.get());
    StampClickEvent::stampSelectDispatcher().dispatchEvent(e);
}

void StampItemRenderer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPressed(p);
    if (m_picture.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int pad = static_cast<int>(std::lround(2 * m_scale));
    const QRect box(pad, pad, width() - 2 * pad, m_name->y() - 2 * pad);
    // At scale 1 the label starts at 36, which leaves a box of 36 x 32. A 64 x 32 picture is
    // fitted to 36 x 18 and sits 7 pixels below the top of the box.
    const QSize fitted = m_picture.size().scaled(box.size(), Qt::KeepAspectRatio);
    const QRect target(box.x() + (box.width() - fitted.width()) / 2,
                       box.y() + (box.height() - fitted.height()) / 2, fitted.width(),
                       fitted.height());
    p.drawImage(target, m_picture);
}
