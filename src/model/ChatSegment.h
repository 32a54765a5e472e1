#pragma once

#include "platform/core/Json.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class GIFVisualElement;

// One element of a chat message: a text run, a picture, a stamp or a name set as a link.
// Every field but `type` may be absent; toJson writes only the present ones, in a fixed key
// order (type, text, font_size, color, font_name, bBold, bTilt, bUnderLine, image, width,
// height, target), so the segments the client sends read exactly as it built them.
//
// `image` is an address on the wire. Picture objects (an embedded picture, an animated GIF
// element already loading) exist only in lines the client builds for itself; they are shared
// between copies and are not written by toJson.
struct ChatSegment {
    using Picture = std::shared_ptr<const QImage>;
    using Gif = std::shared_ptr<GIFVisualElement>;
    using Image = std::variant<std::monostate, QString, Picture, Gif>;

    QString type;
    std::optional<QString> text;
    std::optional<QString> color;
    std::optional<QString> fontName;
    std::optional<QString> fontSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    Image image;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QString> target;

    // A segment of the given type with a text (and colour, font, size where given).
    [[nodiscard]] static ChatSegment makeText(const QString& type, const QString& text,
                                              std::optional<QString> color = {},
                                              std::optional<QString> fontName = {},
                                              std::optional<QString> fontSize = {});

    // Nothing for a value that is not an object. An `image` that is not text counts as absent.
    [[nodiscard]] static std::optional<ChatSegment> fromJson(const Json& value);
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool hasImage() const { return !std::holds_alternative<std::monostate>(image); }
    [[nodiscard]] const QString* imageAddress() const { return std::get_if<QString>(&image); }

    friend bool operator==(const ChatSegment&, const ChatSegment&) = default;
};

using ChatMessage = std::vector<ChatSegment>;

namespace chatmessage {
// Most segments of one line; the rest is dropped before the line is built.
inline constexpr int kMaxSegments = 200;
// Most characters of text of one line, over all its segments.
inline constexpr int kMaxChars = 4000;

// The segments of an array, at most kMaxSegments of them; entries that are not objects are
// skipped. Nothing for a value that is not an array.
[[nodiscard]] std::optional<ChatMessage> fromJson(const Json& value);
[[nodiscard]] Json toJson(const ChatMessage& message);
} // namespace chatmessage
