#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// One emotion picture of the emotion pages. It ignores touches: the strip that holds the pages
// decides what a tap means. The picture comes through the room's picture loader, stored to the
// disk cache and compared by size with the cached copy; an address that cannot be loaded leaves
// the item empty.
class EmotionImageItem : public QWidget {
    Q_OBJECT
public:
    explicit EmotionImageItem(QWidget* parent = nullptr);

    // Sizes the item to width x height and loads the picture shown at that size.
    void setImage(const QString& url, int width, int height);
    // Drops the shown picture; an answer still on its way is not shown.
    void dispose();

    [[nodiscard]] const QString& url() const { return m_url; }
    [[nodiscard]] bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_url;
    QImage m_picture;
    quint64 m_generation = 0;
};
