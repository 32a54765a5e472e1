#pragma once

#include "model/ChatSegment.h"
#include "model/GiftChatInfo.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>

class ChatList;
class SendChatLayout;
class Timer;
class ktv_Chat;
class ktv_ChatEvent;

// The room's chat panel: the line list above the input bar. It prints every kind of line the
// room shows (relayed chat lines, the user's own lines at once, server system messages, dice
// and shake results, the notices of the room's panes, one line per relayed gift or prop) and
// reports the user's own relayed gifts and props to the native service on arrival.
//
// - The relay of a line whose sender is the own user number is dropped: the own line was
//   printed from ChatMsgEvent already.
// - Gift lines leave a queue of at most MAX_GIFT_QUEUE entries one per two GIFT_SPAN ticks.
// - An own gift is reported only for a count of 1 or more whose amount fits 32 bits; a prop is
//   reported with count 1 and one price.
// - Disabled, it goes on printing. After release() nothing prints.
class ChatFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int INPUT_HEIGHT = 50;
    static constexpr int TITLE_X = 5;
    static constexpr int TABBAR_HEIGHT = 0;
    static constexpr int GIFT_SPAN = 20;
    static constexpr int MAX_GIFT_QUEUE = 250;

    // scaleUI <= 0 takes the screen's factor; no chat means the app's session. Starts at once.
    explicit ChatFrame(QWidget* parent = nullptr, double scaleUI = -1, ktv_Chat* chat = nullptr);
    ~ChatFrame() override;

    // A local notice from another part of the room (the room screen's "您已掉线").
    void InsertWaring(const QString& text, const QString& link1 = {}, const QString& target1 = {},
                      const QString& middle = {}, const QString& link2 = {},
                      const QString& target2 = {}, const QString& closing = {});
    void InsertDice(const QString& text, std::shared_ptr<const QImage> dice);
    void InsertChat(const std::optional<ChatMessage>& segments, const QString& fromName,
                    const QString& toName, const QString& desStampUrl = {},
                    const QString& srcStampUrl = {}, bool bSecret = false);
    void InsertGift(const GiftChatInfo& info);
    void release();

    [[nodiscard]] ChatList* list() const { return TRcvChatText; }
    [[nodiscard]] SendChatLayout* inputBar() const { return sendChatLayout; }
    [[nodiscard]] int giftQueueLength() const { return int(giftQueue.size()); }
    [[nodiscard]] bool isGiftTimerActive() const;
    [[nodiscard]] const std::shared_ptr<const QImage>& diceclass() const { return m_dice; }
    // The notices given to InsertWaring so far, oldest first, as their lines read.
    [[nodiscard]] const QStringList& notices() const { return m_notices; }

    ChatList* TRcvChatText = nullptr;
    SendChatLayout* sendChatLayout = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void start();
    void OnRcvChatText(const ktv_ChatEvent& e);
    void OnRcvSystemMessage(const ktv_ChatEvent& e);
    void OnRcvDice(const ktv_ChatEvent& e);
    void OnRcvModeCmd(const ktv_ChatEvent& e);
    void onGiftTimer();
    void InsertObj(const ChatMessage& line);
    void checkGiftFlow(const GiftChatInfo& info, const Json& relay, uint32_t price);

    ktv_Chat* m_chat;
    double m_scale;
    std::deque<GiftChatInfo> giftQueue;
    std::unique_ptr<Timer> giftTimer;
    std::shared_ptr<const QImage> m_dice;
    QStringList m_notices;
    bool m_released = false;
};
