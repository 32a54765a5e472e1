/*
 * Loads a picture by address, scales it to the widget's size and paints it. setImage and dispose
 * both advance one counter, and an answer is shown only while the counter still has the value it
 * had when the load began.
 */
#include "item/EmotionImageItem.h"

#include "utils/ImageLoadHelper.h"
#include "utils/RoomContext.h"

#include <QPainter>

EmotionImageItem::EmotionImageItem(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EmotionImageItem::setImage(const QString& url, int width, int height) {
    m_url = url;
    m_picture = QImage();
    resize(width, height);
    const quint64 generation = ++m_generation;
    RoomContext::getInstanceOfLoadHelper()->loadBytes(
        url, this,
        [this, generation](const ImageLoadHelper::Answer& answer) {
            // A failed load ends here too, leaving the item empty as setImage made it.
            if (generation != m_generation || !answer.picture || answer.picture->isNull())
                return;
            m_picture =
                answer.picture->scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            update();
        },
        /*cacheToSD=*/true, /*isByte=*/false, /*needCompare=*/true);
}

void EmotionImageItem::dispose() {
    ++m_generation;
    m_picture = QImage();
    update();
}

void EmotionImageItem::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_picture);
}
