/*
 * Shows a gift or prop entry through a GIF player and two labels, and turns a tap into an event
 * chosen by the entry's kind. setData fills the children, resizeEvent places them, and the tile
 * itself paints only the pressed look beneath them.
 */
#include "item/GiftItemRenderer.h"

#include "component/GIFVisualElement.h"
#include "event/GiftClickEvent.h"
#include "skins/SkinPainter.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

GiftItemRenderer::GiftItemRenderer(double scale, QWidget* parent)
    : PressableTile(parent)
    , m_scale(scale) {
    gifPlayer = new GIFVisualElement(this);
    gifPlayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name = new QLabel(this);
    m_price = new QLabel(this);
    for (QLabel* l : {m_name, m_price}) {
        // Names are shown literally, even if they contain markup.
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_name->setFont(skinpaint::font(12 * scale));
    // The transparent background lets the pressed fill show through.
    m_name->setStyleSheet(QStringLiteral("color:#223344;background:transparent;"));
    m_price->setFont(skinpaint::font(11 * scale));
    m_price->setStyleSheet(QStringLiteral("color:#e07a1f;background:transparent;"));
    // Sets the width that setData needs for shortening the name.
    resize(static_cast<int>(std::lround(WIDTH * scale)),
           static_cast<int>(std::lround(HEIGHT * scale)));
}

GiftItemRenderer::~GiftItemRenderer() = default;

void GiftItemRenderer::setData(GiftObjectPtr entry) {
    m_entry = std::move(entry);
    // Comes before the early returns, so a null entry or one without an icon does not keep the
    // previous picture.
    gifPlayer->release();
    if (!m_entry) {
        m_name->clear();
        m_price->clear();
        return;
    }
    m_name->setText(
        m_name->fontMetrics().elidedText(m_entry->_PropsName.get(), Qt::ElideRight, width() - 4));
    m_name->setToolTip(m_entry->_PropsName.get());
    m_price->setText(QString::number(m_entry->_PropsMoney.get()));
    const QString icon = m_entry->_PropsIco.get();
    if (icon.isEmpty())
        return;
    gifPlayer->setUrl(icon);
    gifPlayer->load();
}

QString GiftItemRenderer::nameText() const {
    return m_entry ? m_entry->_PropsName.get() : QString();
}

void GiftItemRenderer::tap() {
    if (!m_entry)
        return;
    const uint32_t kind = m_entry->_Kind.get();
    QString type;
    if (kind == GiftObject::KIND_GIFT)
        type = GiftClickEvent::GIFTSELECT_EVENT;
    else if (kind == GiftObject::KIND_PROP)
        type = GiftClickEvent::UNITSELECT_EVENT;
    else
        return;
    // The event carries the full name, not the shortened label text.
    GiftClickEvent e(type, m_entry->_PropsName.get(), m_entry->_PropsMoney.get(),
                     m_entry->_PropsIco.get(), m_entry->_Cmd.get(), kind);
    GiftClickEvent::giftSelectDispatcher().dispatchEvent(e);
}

void GiftItemRenderer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPressed(p);
}

void GiftItemRenderer::resizeEvent(QResizeEvent*) {
    // At scale 1 the icon is 40 square at (15, 4), the name starts at 45 and the price at 61,
    // within the height of 82.
    const int img = static_cast<int>(std::lround(GIFT_IMAGE_HEIGHT * m_scale));
    const int top = static_cast<int>(std::lround(4 * m_scale));
    gifPlayer->setGeometry((width() - img) / 2, top, img, img);
    const int line = static_cast<int>(std::lround(17 * m_scale));
    m_name->setGeometry(0, top + img + 1, width(), line);
    m_price->setGeometry(0, top + img + line, width(), line);
}
