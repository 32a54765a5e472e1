#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class GIFVisualElement;

// One line of the chat view as plain data, ready for composition: styled text runs, links and
// inline pictures. Nothing in it is markup; the line list composes it with explicit formats.
struct ChatSpan {
    QString text;
    QString family; // empty: the default family
    int pixelSize = 12;
    QColor color = Qt::black;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const ChatSpan&, const ChatSpan&) = default;
};

// A name set as a link: inert, it carries a target name and no address.
struct ChatLink {
    std::optional<QString> target;
    ChatSpan span;

    friend bool operator==(const ChatLink&, const ChatLink&) = default;
};

struct ChatPicture {
    // An address fetched through the room's picture loader (http and https only), an embedded
    // picture or an animated GIF element.
    using Source =
        std::variant<QString, std::shared_ptr<const QImage>, std::shared_ptr<GIFVisualElement>>;
    Source source;
    // Positive sizes; the list bounds them to its width and the line's height.
    std::optional<double> width;
    std::optional<double> height;

    [[nodiscard]] const QString* address() const { return std::get_if<QString>(&source); }
    [[nodiscard]] GIFVisualElement* gif() const;
};

using ChatParagraphItem = std::variant<ChatSpan, ChatLink, ChatPicture>;

struct ChatParagraph {
    std::vector<ChatParagraphItem> items;

    [[nodiscard]] bool empty() const { return items.empty(); }
    // The text form for tests and debugging: each span as "<span>" + text + "<span/>", each
    // picture as "<img src='" + source + "' />", links left out. Never parsed as markup.
    [[nodiscard]] QString content() const;
    // Stops and frees the players of every animated GIF element of the line.
    void releaseGifs() const;
};
