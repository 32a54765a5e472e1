/*
 * Gives a paragraph its debug text and frees its animated pictures, telling the items apart by
 * variant type; both paths reach the GIF element through ChatPicture::gif().
 */
#include "utils/ChatParagraph.h"

#include "component/GIFVisualElement.h"

GIFVisualElement* ChatPicture::gif() const {
    if (const auto* g = std::get_if<std::shared_ptr<GIFVisualElement>>(&source))
        return g->get();
    return nullptr;
}

QString ChatParagraph::content() const {
    QString out;
    for (const ChatParagraphItem& item : items) {
        if (const auto* span = std::get_if<ChatSpan>(&item)) {
            out += QStringLiteral("<span>") + span->text + QStringLiteral("<span/>");
        } else if (const auto* picture = std::get_if<ChatPicture>(&item)) {
            // Stays empty for an embedded QImage, which has no address to show.
            QString source;
            if (const QString* address = picture->address())
                source = *address;
            else if (const GIFVisualElement* gif = picture->gif())
                source = gif->url();
            out += QStringLiteral("<img src='") + source + QStringLiteral("' />");
        }
    }
    return out;
}

// Const still fits, as only the shared elements change: other holders of the same element see it
// released too.
void ChatParagraph::releaseGifs() const {
    for (const ChatParagraphItem& item : items)
        if (const auto* picture = std::get_if<ChatPicture>(&item))
            if (GIFVisualElement* gif = picture->gif())
                gif->release();
}
