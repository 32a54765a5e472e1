/*
 * Builds a text document from a parsed paragraph and paints it at a fixed width. compose() is the
 * one place where content is made: it runs at construction and again after each picture arrival,
 * always rebuilding everything from m_paragraph and m_arrived. Animated pictures become
 * placeholder characters whose format holds an index into m_gifs; at paint time the layout calls
 * GifTextObject, which follows that index back to the element and draws its current frame.
 */
#include "component/ChatLineDocument.h"

#include "component/GIFVisualElement.h"

#include <QAbstractTextDocumentLayout>
#include <QMovie>
#include <QPainter>
#include <QTextCursor>
#include <QTextImageFormat>

#include <cmath>

namespace {

QTextCharFormat charFormat(const ChatSpan& span) {
    QTextCharFormat f;
    // With no family given, the property stays unset and the document's default font applies.
    if (!span.family.isEmpty())
        f.setFontFamilies({span.family});
    f.setProperty(QTextFormat::FontPixelSize, span.pixelSize);
    f.setForeground(span.color);
    f.setFontWeight(span.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(span.italic);
    f.setFontUnderline(span.underline);
    return f;
}

// The box of a picture of natural size natural, bounded to the line.
QSizeF box(const ChatPicture& p, QSizeF natural, int width) {
    // An explicit width or height replaces the natural one, then each side is bounded on its own:
    // 800 by 600 at line width 300 becomes 300 by 400.
    QSizeF s(p.width.value_or(natural.width()), p.height.value_or(natural.height()));
    s.setWidth(std::min<double>(s.width(), width));
    s.setHeight(std::min<double>(s.height(), ChatLineDocument::MAX_HEIGHT));
    return s;
}

} // namespace

ChatLineDocument::ChatLineDocument(ChatParagraph paragraph, int width, QObject* parent)
    : QTextDocument(parent)
    , m_paragraph(std::move(paragraph))
    , m_width(std::max(1, width)) {
    setDocumentMargin(0);
    setUndoRedoEnabled(false);
    // The handler must be registered before compose(), since the layout asks it for the size of
    // each GIF placeholder. The document is its parent and deletes it.
    documentLayout()->registerHandler(GIF_OBJECT, new GifTextObject(this));
    compose();
}

ChatLineDocument::~ChatLineDocument() = default;

QVariant ChatLineDocument::loadResource(int, const QUrl&) {
    // Only the pictures added with addResource() are ever shown.
    return {};
}

QStringList ChatLineDocument::pendingAddresses() const {
    QStringList out;
    // Addresses come out in order of first appearance, each once, even when several pictures share
    // one.
    for (const ChatParagraphItem& item : m_paragraph.items)
        if (const auto* p = std::get_if<ChatPicture>(&item))
            if (const QString* a = p->address(); a && !m_arrived.contains(*a) && !out.contains(*a))
                out << *a;
    return out;
}

void ChatLineDocument::setPicture(const QString& address, const QImage& picture) {
    // A null image is ignored, so its address stays pending and can still be delivered later.
    if (picture.isNull())
        return;
    m_arrived.insert(address, picture);
    compose();
}

GIFVisualElement* ChatLineDocument::gifAt(int index) const {
    if (index < 0 || index >= int(m_gifs.size()))
        return nullptr;
    return m_gifs[size_t(index)];
}

// Rebuilds the whole text. Because the text is cleared, m_gifs and the picture keys start again
// from zero and the indexes stored in formats always match the current vector.
void ChatLineDocument::compose() {
    clear();
    m_gifs.clear();
    setTextWidth(m_width);
    QTextCursor cursor(this);
    int key = 0;
    for (const ChatParagraphItem& item : m_paragraph.items) {
        if (const auto* span = std::get_if<ChatSpan>(&item)) {
            cursor.insertText(span->text, charFormat(*span));
        } else if (const auto* link = std::get_if<ChatLink>(&item)) {
            ChatSpan plain = link->span;
            // Links drop the span's bold, italic and underline but keep its family, size and
            // colour.
            plain.bold = plain.italic = plain.underline = false;
            QTextCharFormat f = charFormat(plain);
            f.setAnchor(true);
            if (link->target)
                f.setProperty(PROP_TARGET, *link->target);
            cursor.insertText(link->span.text, f);
        } else if (const auto* p = std::get_if<ChatPicture>(&item)) {
            QImage still;
            // An address that has not arrived yields a null image, so the picture inserts nothing
            // until setPicture() brings it and composes again.
            if (const QString* a = p->address())
                still = m_arrived.value(*a);
            else if (const auto* img = std::get_if<std::shared_ptr<const QImage>>(&p->source))
                still = **img;
            // A GIF element takes precedence over a still image of the same picture.
            if (GIFVisualElement* gif = p->gif()) {
                QTextCharFormat f;
                f.setObjectType(GIF_OBJECT);
                // The index is the size before push_back, which is where this element lands.
                f.setProperty(PROP_GIF, int(m_gifs.size()));
                f.setProperty(PROP_BOX, box(*p, QSizeF(gif->size()), m_width));
                m_gifs.push_back(gif);
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
            } else if (!still.isNull()) {
                const QString name = QStringLiteral("chatimg:%1").arg(key++);
                // The image is registered before it is inserted, because the layout looks it up by
                // name and loadResource() would return nothing. Names run chatimg:0, chatimg:1 and
                // so on.
                addResource(QTextDocument::ImageResource, QUrl(name), still);
                const QSizeF s = box(*p, QSizeF(still.size()), m_width);
                QTextImageFormat f;
                f.setName(name);
                f.setWidth(s.width());
                f.setHeight(s.height());
                f.setVerticalAlignment(QTextCharFormat::AlignBottom);
                cursor.insertImage(f);
            }
        }
    }
    const double h = documentLayout()->documentSize().height();
    // A layout height of 57.8 gives 57, and 612 gives 400.
    m_height = std::min(MAX_HEIGHT, static_cast<int>(std::trunc(h)));
}

void ChatLineDocument::paint(QPainter& painter) const {
    painter.save();
    const QRectF clip(0, 0, m_width, m_height);
    // This replaces any clip the caller had set; restore() brings it back afterwards.
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    documentLayout()->draw(&painter, ctx);
    painter.restore();
}

QSizeF GifTextObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    return format.property(ChatLineDocument::PROP_BOX).toSizeF();
}

void GifTextObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                               const QTextFormat& format) {
    const auto* line = qobject_cast<ChatLineDocument*>(doc);
    GIFVisualElement* gif =
        line ? line->gifAt(format.property(ChatLineDocument::PROP_GIF).toInt()) : nullptr;
    // When nothing can be drawn the box stays blank, but its space is kept, since intrinsicSize()
    // depends only on the stored format.
    if (!gif || !gif->movie() || !gif->isShowing())
        return;
    const QPixmap frame = gif->movie()->currentPixmap();
    const auto fit = GIFVisualElement::fit(rect.size(), QSizeF(gif->gifSize()));
    if (frame.isNull() || !fit)
        return;
    painter->save();
    // Intersecting keeps the clip set by paint(), so a GIF reaching below the line's height is
    // still cut off there.
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The fit gives one scale for both sides plus an offset in the box: a 100 by 50 GIF at scale
    // 0.5 is drawn 50 by 25, keeping its proportions.
    const QSizeF drawn = QSizeF(gif->gifSize()) * fit->s;
    painter->drawPixmap(QRectF(rect.topLeft() + QPointF(fit->x, fit->y), drawn), frame,
                        QRectF(frame.rect()));
    painter->restore();
}
