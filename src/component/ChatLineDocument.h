#pragma once

#include "utils/ChatParagraph.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QTextDocument>
#include <QTextObjectInterface>

#include <memory>
#include <vector>

class GIFVisualElement;
class QMovie;

// One chat line composed for painting: a document built only with a cursor and explicit
// formats (no markup is ever parsed), margin 0, laid out at a fixed width.
//
// - Links are anchor formats without an address; their target is a user property.
// - Still pictures are image formats named by keys this document registers; the resource
//   loader answers nothing else, so no name from outside opens a file or a data: address.
//   Pictures by address are shown once they arrive through setPicture(), which recomposes.
// - Animated GIFs are inline objects drawing their element's current frame, fitted into their
//   box, so the text never waits for them.
// - Picture boxes are bounded to the width and MAX_HEIGHT; height() is the content height with
//   its fraction dropped, at most MAX_HEIGHT.
class ChatLineDocument : public QTextDocument {
    Q_OBJECT
public:
    static constexpr int MAX_HEIGHT = 400;
    static constexpr int GIF_OBJECT = QTextFormat::UserObject + 1;
    static constexpr int PROP_TARGET = QTextFormat::UserProperty + 1;
    static constexpr int PROP_GIF = QTextFormat::UserProperty + 2;
    static constexpr int PROP_BOX = QTextFormat::UserProperty + 3;

    ChatLineDocument(ChatParagraph paragraph, int width, QObject* parent = nullptr);
    ~ChatLineDocument() override;

    [[nodiscard]] const ChatParagraph& paragraph() const { return m_paragraph; }
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    // Addresses of pictures not arrived yet.
    [[nodiscard]] QStringList pendingAddresses() const;
    // A picture by address has arrived: the line is composed again with it.
    void setPicture(const QString& address, const QImage& picture);
    // Paints the line at (0, 0), clipped to its height.
    void paint(QPainter& painter) const;
    [[nodiscard]] GIFVisualElement* gifAt(int index) const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void compose();

    ChatParagraph m_paragraph;
    int m_width;
    int m_height = 0;
    QHash<QString, QImage> m_arrived;
    std::vector<GIFVisualElement*> m_gifs;
};

// Draws the animated GIFs of chat lines.
class GifTextObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument,
                         const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;
};
