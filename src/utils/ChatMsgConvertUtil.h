#pragma once

#include "model/ChatSegment.h"
#include "utils/ChatParagraph.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class GIFVisualElement;

// The chat line builder: turns each kind of content of the chat view (a chat message, a local
// notice, a server system message, a dice result, a relayed gift) into a line of segments, and
// any line into a paragraph for composition. Stateless; every line begins with the local time
// of day of Time::source() as "(HH:mm:ss)".
class ChatMsgConvertUtil {
public:
    using GifFactory = std::function<std::shared_ptr<GIFVisualElement>(const QString& url)>;

    static inline const QString FONT = QStringLiteral("宋体");
    static inline const QString SIZE = QStringLiteral("12");

    // Nothing when segments is absent (not an array on the wire). The caller's array stays as
    // it was: the line holds a copy.
    [[nodiscard]] static std::optional<ChatMessage>
    getChat(const std::optional<ChatMessage>& segments, const QString& fromName,
            const QString& toName, const QString& desStampUrl = {},
            const QString& srcStampUrl = {}, bool bSecret = false);
    [[nodiscard]] static ChatMessage getWaring(const QString& text, const QString& link1 = {},
                                               const QString& target1 = {},
                                               const QString& middle = {},
                                               const QString& link2 = {},
                                               const QString& target2 = {},
                                               const QString& closing = {});
    [[nodiscard]] static ChatMessage
    getOnRcvPublicSystemMessage(const QString& text, const QString& link1 = {},
                                const QString& target1 = {}, const QString& middle = {},
                                const QString& link2 = {}, const QString& target2 = {},
                                const QString& closing = {});
    // Turns the server's segments into a system-message line in place; false (no line) for an
    // empty array.
    [[nodiscard]] static bool getSystemMessage(ChatMessage& arr);
    [[nodiscard]] static ChatMessage getDiceMsg(const QString& text,
                                                std::shared_ptr<const QImage> dice);
    [[nodiscard]] static ChatMessage getGift(const QString& fromNick, const QString& toNick,
                                             int32_t count, const QString& giftName,
                                             std::shared_ptr<GIFVisualElement> icon);
    // At most kMaxSegments segments and kMaxChars characters of text are used.
    [[nodiscard]] static ChatParagraph getPE(const ChatMessage& segments);
    // Adds a "text" segment (unless its text is empty) or a "linkState" segment to the
    // paragraph, its font size times scale, spending its characters from budget; false for a
    // segment of another type.
    static bool addText(ChatParagraph& out, const ChatSegment& s, int& budget, double scale = 1);
    [[nodiscard]] static QString GetCurrentTime();
    [[nodiscard]] static ChatMessage clone(const ChatMessage& segments);

    // The size of a font or picture from outside: nothing unless it is a positive number.
    [[nodiscard]] static std::optional<double> positive(double value);
    // A font size text as pixels: 1..72, and 12 for anything that is not a positive number.
    [[nodiscard]] static int fontPixels(const std::optional<QString>& size, double scale = 1);
    // "0x" and six hexadecimal digits; anything else is black.
    [[nodiscard]] static QColor parseColor(const std::optional<QString>& color);

    // Makes the GIF elements of chat images; the default one fetches through the room's
    // picture loader. Null restores the default.
    static void setGifFactory(GifFactory factory);
    [[nodiscard]] static std::shared_ptr<GIFVisualElement> makeGif(const QString& url, int width,
                                                                   int height);

    ChatMsgConvertUtil() = delete;
};
