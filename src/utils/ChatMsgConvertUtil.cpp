/*
 * Builds chat lines as lists of segments and turns such lists into paragraphs of spans, links and
 * pictures. Small helpers make the time stamps, texts, links and pictures that the line builders
 * string together, with colours and sizes still held as text. getPE later walks a finished line,
 * hands texts and links to addText and resolves the pictures itself; only then are colours and
 * sizes parsed and unusable values replaced by defaults. The GIF factory is the state kept between
 * calls, and makeGif consults it first.
 */
#include "utils/ChatMsgConvertUtil.h"

#include "BuildConfig.h"
#include "component/GIFVisualElement.h"
#include "platform/core/Time.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString kRed = QStringLiteral("0xFF0000");
const QString kLinkRed = QStringLiteral("0x400000");
const QString kBlack = QStringLiteral("0x000000");

// The time is read when the segment is built, so a line shows when it was made and not when it is
// drawn.
ChatSegment stamp(std::optional<QString> color, std::optional<QString> font = {},
                  std::optional<QString> size = {}) {
    return ChatSegment::makeText(QStringLiteral("text"), ChatMsgConvertUtil::GetCurrentTime(),
                                 std::move(color), std::move(font), std::move(size));
}

ChatSegment text(const QString& t, std::optional<QString> color = {},
                 std::optional<QString> font = {}, std::optional<QString> size = {}) {
    return ChatSegment::makeText(QStringLiteral("text"), t, std::move(color), std::move(font),
                                 std::move(size));
}

ChatSegment link(const QString& t, std::optional<QString> color, std::optional<QString> font = {},
                 std::optional<QString> size = {}) {
    return ChatSegment::makeText(QStringLiteral("linkState"), t, std::move(color),
                                 std::move(font), std::move(size));
}

ChatSegment picture(const QString& type, ChatSegment::Image image) {
    ChatSegment s;
    s.type = type;
    s.image = std::move(image);
    return s;
}

// Shared by getWaring and getOnRcvPublicSystemMessage, which differ in the stamp's font and the
// colour of the middle text. Empty parts are left out: message "M" with only link1 "L" gives the
// stamp, "【系统消息:M", the link "L" and "】".
ChatMessage notice(ChatSegment first, const QString& message, const QString& link1,
                   const QString& target1, const QString& middle, const QString& middleColor,
                   const QString& link2, const QString& target2, const QString& closing) {
    ChatMessage line{std::move(first), text(QStringLiteral("【系统消息:") + message, kRed)};
    if (!link1.isEmpty()) {
        line.push_back(link(link1, kLinkRed));
        // The target belongs to the link just pushed, so it must be set before anything else is
        // appended. A target whose link text is empty is dropped with it.
        line.back().target = target1;
    }
    if (!middle.isEmpty())
        line.push_back(text(middle, middleColor));
    if (!link2.isEmpty()) {
        line.push_back(link(link2, kLinkRed));
        line.back().target = target2;
    }
    if (!closing.isEmpty())
        line.push_back(text(closing, kRed));
    line.push_back(text(QStringLiteral("】"), kRed));
    return line;
}

ChatMsgConvertUtil::GifFactory& gifFactory() {
    // Empty until setGifFactory is called; while it is empty, makeGif builds real elements.
    static ChatMsgConvertUtil::GifFactory factory;
    return factory;
}

ChatSpan spanOf(const ChatSegment& s, const QString& t, double scale) {
    ChatSpan span;
    span.text = t;
    span.family = s.fontName.value_or(QString());
    span.pixelSize = ChatMsgConvertUtil::fontPixels(s.fontSize, scale);
    span.color = ChatMsgConvertUtil::parseColor(s.color);
    return span;
}

// A missing, zero, negative or non-finite size leaves the picture's earlier value standing, such
// as the 30 that getPE presets for GIFs.
void sizeOf(const ChatSegment& s, ChatPicture& p) {
    if (s.width)
        if (auto w = ChatMsgConvertUtil::positive(*s.width))
            p.width = w;
    if (s.height)
        if (auto h = ChatMsgConvertUtil::positive(*s.height))
            p.height = h;
}

} // namespace

QString ChatMsgConvertUtil::GetCurrentTime() {
    // Reads the clock through Time::source(), so a replaced source also drives the stamps. The
    // result looks like "(09:05:07)", in local time.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(Time::source().wallMs(), Qt::LocalTime);
    return QLatin1Char('(') + now.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(')');
}

ChatMessage ChatMsgConvertUtil::clone(const ChatMessage& segments) {
    // The segments are values; picture objects exist only in lines built here and are shared.
    return segments;
}

std::optional<ChatMessage> ChatMsgConvertUtil::getChat(const std::optional<ChatMessage>& segments,
                                                       const QString& fromName,
                                                       const QString& toName,
                                                       const QString& desStampUrl,
                                                       const QString& srcStampUrl, bool bSecret) {
    // No message gives no line, while an empty message still gives the full heading with nothing
    // after it.
    if (!segments)
        return std::nullopt;
    const QString nameColor = bSecret ? QStringLiteral("0x007700") : QStringLiteral("0x000080");
    ChatMessage line{stamp(std::nullopt, FONT, SIZE)};
    if (bSecret)
        line.push_back(text(QStringLiteral("※悄悄话"), QStringLiteral("0xFF00FF"), FONT, SIZE));
    // Each seal goes directly before the name it belongs to: the source seal before the sender,
    // the destination seal before the receiver. The parameters come in the opposite order,
    // destination first.
    if (!srcStampUrl.isEmpty())
        line.push_back(picture(QStringLiteral("sealimage"), srcStampUrl));
    line.push_back(link(QLatin1Char('[') + fromName + QLatin1Char(']'), nameColor, FONT, SIZE));
    line.push_back(text(QStringLiteral("对"), kBlack, FONT, SIZE));
    if (!desStampUrl.isEmpty())
        line.push_back(picture(QStringLiteral("sealimage"), desStampUrl));
    line.push_back(link(QLatin1Char('[') + toName + QLatin1Char(']'), nameColor, FONT, SIZE));
    line.push_back(text(QStringLiteral("说:"), kBlack, FONT, SIZE));
    const ChatMessage copy = clone(*segments);
    line.insert(line.end(), copy.begin(), copy.end());
    return line;
}

ChatMessage ChatMsgConvertUtil::getWaring(const QString& message, const QString& link1,
                                          const QString& target1, const QString& middle,
                                          const QString& link2, const QString& target2,
                                          const QString& closing) {
    return notice(stamp(kBlack), message, link1, target1, middle, kLinkRed, link2, target2,
                  closing);
}

ChatMessage ChatMsgConvertUtil::getOnRcvPublicSystemMessage(const QString& message,
                                                            const QString& link1,
                                                            const QString& target1,
                                                            const QString& middle,
                                                            const QString& link2,
                                                            const QString& target2,
                                                            const QString& closing) {
    return notice(stamp(kBlack, FONT, SIZE), message, link1, target1, middle, kRed, link2, target2,
                  closing);
}

// Works in place and leaves the list alone when it is empty. A single text "abc" becomes the stamp
// followed by "【abc】"; a lone picture becomes the stamp, "【", the picture and "】".
bool ChatMsgConvertUtil::getSystemMessage(ChatMessage& arr) {
    if (arr.empty())
        return false;
    // Recolouring runs before the stamp is inserted, which is why the stamp stays black. Pictures
    // keep their type and content.
    for (ChatSegment& s : arr) {
        if (s.type == QLatin1String("text"))
            s.color = kRed;
        else if (s.type == QLatin1String("linkState"))
            s.color = kLinkRed;
    }
    // The opening bracket must be placed before the stamp goes in front; afterwards front() would
    // be the stamp, and the bracket would land ahead of the time.
    if (arr.front().type == QLatin1String("text"))
        arr.front().text = QStringLiteral("【") + arr.front().text.value_or(QString());
    else
        arr.insert(arr.begin(), text(QStringLiteral("【"), kRed));
    arr.insert(arr.begin(), stamp(kBlack));
    // The list holds at least two segments by now, so back() is part of the message and never the
    // stamp, even when the message had one segment.
    if (arr.back().type == QLatin1String("text"))
        arr.back().text = arr.back().text.value_or(QString()) + QStringLiteral("】");
    else
        arr.push_back(text(QStringLiteral("】"), kRed));
    return true;
}

// A null dice picture is skipped later by getPE, leaving the result text and its brackets.
ChatMessage ChatMsgConvertUtil::getDiceMsg(const QString& result,
                                           std::shared_ptr<const QImage> dice) {
    const QString green = QStringLiteral("0x004000");
    return {stamp(kBlack), text(QStringLiteral("【系统消息:") + result, green),
            picture(QStringLiteral("image"), std::move(dice)), text(QStringLiteral("】"), green)};
}

ChatMessage ChatMsgConvertUtil::getGift(const QString& fromNick, const QString& toNick,
                                        int32_t count, const QString& giftName,
                                        std::shared_ptr<GIFVisualElement> icon) {
    Q_UNUSED(giftName) // the picture stands for the gift
    return {stamp(kBlack, FONT, SIZE),
            link(QLatin1Char('[') + fromNick + QLatin1Char(']'), kLinkRed, std::nullopt, SIZE),
            text(QStringLiteral("向"), std::nullopt, FONT, SIZE),
            link(QLatin1Char('[') + toNick + QLatin1Char(']'), kLinkRed, std::nullopt, SIZE),
            text(QStringLiteral("送了:"), std::nullopt, FONT, SIZE),
            picture(QStringLiteral("image"), std::move(icon)),
            text(QString::number(count), kRed, FONT, QStringLiteral("24")),
            text(QStringLiteral("个"), kBlack, FONT, QStringLiteral("24"))};
}

// Converts the segments in order under two limits, one on segments and one on characters. Pictures
// use up no characters, so they still appear after the text budget is spent. Segments of other
// types, and pictures with nothing to show, are passed over.
ChatParagraph ChatMsgConvertUtil::getPE(const ChatMessage& segments) {
    ChatParagraph out;
    int budget = chatmessage::kMaxChars;
    int count = 0;
    const QString ext = QString::fromLatin1(buildconfig::kModuleFileExtension);
    for (const ChatSegment& s : segments) {
        // Counts before looking at the segment, so skipped ones use up the limit too.
        if (++count > chatmessage::kMaxSegments)
            break;
        // A true result means the segment was a text or link and is dealt with, even if nothing
        // was added.
        if (addText(out, s, budget))
            continue;
        if (s.type == QLatin1String("image") || s.type == QLatin1String("sealimage")) {
            ChatPicture p;
            if (const QString* address = s.imageAddress()) {
                if (address->isEmpty())
                    continue;
                if (s.type == QLatin1String("sealimage")) {
                    // A seal keeps its bare address as the source, with no GIF element made and no
                    // preset size.
                    p.source = *address;
                } else {
                    QString url = *address;
                    // The guard matters: replacing an empty string would insert "gif" between all
                    // the characters. Otherwise each occurrence of the extension in the address is
                    // replaced, not just the one at the end.
                    if (!ext.isEmpty())
                        url.replace(ext, QStringLiteral("gif"));
                    p.source = makeGif(url, 30, 30);
                    p.width = 30;
                    p.height = 30;
                }
            } else if (const auto* image = std::get_if<ChatSegment::Picture>(&s.image)) {
                if (!*image)
                    continue;
                p.source = *image;
            } else if (const auto* gif = std::get_if<ChatSegment::Gif>(&s.image)) {
                if (!*gif)
                    continue;
                p.source = *gif;
            } else {
                continue;
            }
            // Comes after the 30 by 30 preset so that a usable size in the segment wins over it.
            sizeOf(s, p);
            out.items.emplace_back(std::move(p));
        }
    }
    return out;
}

// Returns false only for types other than text and link, which tells getPE to try the segment as a
// picture. The budget is shared by the whole line: with 5 left, a text of 8 characters is cut to 5
// and later texts come out empty.
bool ChatMsgConvertUtil::addText(ChatParagraph& out, const ChatSegment& s, int& budget,
                                 double scale) {
    const bool link = s.type == QLatin1String("linkState");
    if (!link && s.type != QLatin1String("text"))
        return false;
    // The lower bound of 0 is needed because left() returns the whole string for a negative count.
    const QString t = s.text.value_or(QString()).left(std::max(0, budget));
    budget -= int(t.size());
    if (link) {
        // The style flags are not applied to links.
        out.items.emplace_back(ChatLink{s.target, spanOf(s, t, scale)});
    } else if (!t.isEmpty()) {
        ChatSpan span = spanOf(s, t, scale);
        span.bold = s.bold.value_or(false);
        span.italic = s.italic.value_or(false);
        span.underline = s.underline.value_or(false);
        out.items.emplace_back(std::move(span));
    }
    return true;
}

// The finite test also rejects NaN, which would pass the comparison with 0.
std::optional<double> ChatMsgConvertUtil::positive(double value) {
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// A size that is missing, unreadable, zero or negative gives 12 pixels, and the scale is not
// applied to that default.
int ChatMsgConvertUtil::fontPixels(const std::optional<QString>& size, double scale) {
    if (!size)
        return 12;
    bool ok = false;
    const double v = size->trimmed().toDouble(&ok);
    const auto px = ok ? positive(v) : std::nullopt;
    if (!px)
        return 12;
    const double scaled = *px * scale;
    // Two finite factors can still overflow, and converting an infinite value to int is undefined,
    // so this is caught before the cast.
    if (!std::isfinite(scaled))
        return 72;
    // Fractions are cut off before clamping: "25" at scale 0.5 gives 12.5 and so 12, "1" at 0.5
    // gives 0 and is raised to 1, and "200" at 1 is held to 72.
    return static_cast<int>(std::clamp(std::trunc(scaled), 1.0, 72.0));
}

// Accepts exactly the "0x" form with six hexadecimal digits that the constants above use; a
// missing colour or another notation, such as "#FF0000", comes out black.
QColor ChatMsgConvertUtil::parseColor(const std::optional<QString>& color) {
    static const QRegularExpression pattern(QStringLiteral("^0x[0-9A-Fa-f]{6}$"));
    if (!color || !pattern.match(*color).hasMatch())
        return Qt::black;
    // Skips the "0x" and reads the rest in base 16, so "0x007700" gives red 0, green 119 and blue
    // 0. fromRgb ignores the alpha byte, so the colour is opaque.
    return QColor::fromRgb(color->mid(2).toUInt(nullptr, 16));
}

void ChatMsgConvertUtil::setGifFactory(GifFactory factory) {
    gifFactory() = std::move(factory);
}

std::shared_ptr<GIFVisualElement> ChatMsgConvertUtil::makeGif(const QString& url, int width,
                                                              int height) {
    // An installed factory receives the address alone; the width and height apply just to the
    // element built below.
    if (gifFactory())
        return gifFactory()(url);
    auto gif = std::make_shared<GIFVisualElement>();
    // The loader choice, size and address are all in place before load() starts the fetch.
    gif->setUseRoomLoader(true);
    gif->resize(width, height);
    gif->setUrl(url);
    gif->load();
    return gif;
}
