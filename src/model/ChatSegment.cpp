/*
 * Converts chat segments to and from JSON, keeping absent fields apart from empty ones. Reading
 * goes through small helpers that give nothing for a null value, and writing puts out an optional
 * key only when its field is set. The message functions apply this to arrays, where reading caps
 * the number of segments and writing does not.
 */
#include "model/ChatSegment.h"

namespace {

// An empty string stays a present, empty text; only a null or discarded value counts as absent.
std::optional<QString> textField(const Json& obj, std::string_view key) {
    const Json& v = json::field(obj, key);
    if (v.is_null() || v.is_discarded())
        return std::nullopt;
    return toText(v);
}

std::optional<bool> flagField(const Json& obj, std::string_view key) {
    const Json& v = json::field(obj, key);
    if (v.is_null() || v.is_discarded())
        return std::nullopt;
    return toBool(v);
}

std::optional<double> numberField(const Json& obj, std::string_view key) {
    const Json& v = json::field(obj, key);
    if (v.is_null() || v.is_discarded())
        return std::nullopt;
    return toReal(v);
}

} // namespace

ChatSegment ChatSegment::makeText(const QString& type, const QString& text,
                                  std::optional<QString> color, std::optional<QString> fontName,
                                  std::optional<QString> fontSize) {
    ChatSegment s;
    s.type = type;
    s.text = text;
    s.color = std::move(color);
    s.fontName = std::move(fontName);
    s.fontSize = std::move(fontSize);
    return s;
}

std::optional<ChatSegment> ChatSegment::fromJson(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    ChatSegment s;
    s.type = toText(value, "type");
    s.text = textField(value, "text");
    s.color = textField(value, "color");
    s.fontName = textField(value, "font_name");
    s.fontSize = textField(value, "font_size");
    s.bold = flagField(value, "bBold");
    s.italic = flagField(value, "bTilt");
    s.underline = flagField(value, "bUnderLine");
    // Unlike the other text fields, this one demands a JSON string; otherwise the variant keeps
    // its monostate and hasImage() is false.
    if (const Json& image = json::field(value, "image"); image.is_string())
        s.image = toText(image);
    s.width = numberField(value, "width");
    s.height = numberField(value, "height");
    s.target = textField(value, "target");
    return s;
}

Json ChatSegment::toJson() const {
    Json out = Json::object();
    out["type"] = jsonText(type);
    if (text)
        out["text"] = jsonText(*text);
    if (fontSize)
        out["font_size"] = jsonText(*fontSize);
    if (color)
        out["color"] = jsonText(*color);
    if (fontName)
        out["font_name"] = jsonText(*fontName);
    // The test is for presence, so an explicit false is written too.
    if (bold)
        out["bBold"] = *bold;
    if (italic)
        out["bTilt"] = *italic;
    if (underline)
        out["bUnderLine"] = *underline;
    if (const QString* address = imageAddress())
        out["image"] = jsonText(*address);
    if (width)
        out["width"] = json::number(*width);
    if (height)
        out["height"] = json::number(*height);
    if (target)
        out["target"] = jsonText(*target);
    return out;
}

std::optional<ChatMessage> chatmessage::fromJson(const Json& value) {
    if (!value.is_array())
        return std::nullopt;
    ChatMessage out;
    // The cap also bounds the reservation: an array of 1000 entries reserves room for 200.
    out.reserve(std::min<size_t>(value.size(), kMaxSegments));
    for (const Json& entry : value) {
        // Kept segments are counted, not entries: of 250 entries with 60 that are not objects, all
        // are visited and 190 kept.
        if (out.size() >= static_cast<size_t>(kMaxSegments))
            break;
        if (auto s = ChatSegment::fromJson(entry))
            out.push_back(std::move(*s));
    }
    return out;
}

Json chatmessage::toJson(const ChatMessage& message) {
    Json out = Json::array();
    for (const ChatSegment& s : message)
        out.push_back(s.toJson());
    return out;
}
