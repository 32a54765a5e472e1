#pragma once

#include "model/ChatSegment.h"
#include "platform/core/Json.h"
#include "utils/ChatParagraph.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class ChatLineGraphic;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ktv_Chat;

// One room broadcast: a small picture, the sender's title as plain text and the message,
// composed like a chat line (sizes scaled, picture addresses used as given, fetched through
// the room's picture loader).
class BroadcastItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int IMAGE_X = 10;
    static constexpr int IMAGE_Y = 10;
    static constexpr int IMAGE_WIDTH = 14;
    static constexpr int TEXT_SPACE = 5;

    explicit BroadcastItem(QWidget* parent = nullptr, double scaleUI = 1);
    ~BroadcastItem() override;

    // messages: the messages of one line (see BroadcastFrame::readMessages). Fills once.
    void setMsgInfo(const QString& title, const std::vector<ChatMessage>& messages,
                    double scale = 1);
    // The paragraph of a broadcast: at most kMaxSegments segments and kMaxChars characters.
    [[nodiscard]] static ChatParagraph paragraphOf(const std::vector<ChatMessage>& messages,
                                                   double scale);
    // Empties the item and drops its pictures; it is not shown again.
    void release();

    [[nodiscard]] QString title() const;
    [[nodiscard]] const ChatParagraph& paragraph() const { return m_paragraph; }
    [[nodiscard]] ChatLineGraphic* graphic() const { return m_graphic.get(); }

    QSize sizeHint() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void compose(int width);
    [[nodiscard]] int textTop() const;

    double _scaleUI;
    QLabel* msgTitle;
    ChatParagraph m_paragraph;
    std::unique_ptr<ChatLineGraphic> m_graphic;
    bool m_released = false;
};

// The broadcasts pane: every room broadcast since the room was entered, newest on top. It
// starts on the next turn of the event loop, then shows what the session holds and every
// "BroadCast" after; each shown payload leaves the session's pending list.
class BroadcastFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int TITLE_HEIGHT = 30;
    static constexpr int TITLE_X = 5;
    static constexpr int TITLE_SPACE = 10;
    static constexpr int IMAGE_WIDTH = 19;
    static constexpr int ITEM_GAP = 10;

    // scaleUI <= 0 takes the screen's factor.
    explicit BroadcastFrame(QWidget* parent = nullptr, double scaleUI = -1,
                            ktv_Chat* chat = nullptr);
    ~BroadcastFrame() override;

    void release();

    // A line's "str": an array of messages (each an array of segments), or one message (an
    // array of segment records). Nothing for anything else.
    [[nodiscard]] static std::optional<std::vector<ChatMessage>> readMessages(const Json& str);

    [[nodiscard]] int count() const;
    [[nodiscard]] BroadcastItem* itemAt(int index) const;
    [[nodiscard]] bool isStarted() const { return m_started; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();
    void showPending();

    ktv_Chat* _chatInstance;
    double _scaleUI;
    QLabel* m_titleIcon;
    QLabel* m_caption;
    QScrollArea* m_scroller;
    QWidget* broadcastList;
    QVBoxLayout* m_layout;
    bool m_started = false;
    bool m_released = false;
};
