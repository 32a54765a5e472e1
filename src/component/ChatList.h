#pragma once

#include "model/ListItem.h"
#include "utils/ChatParagraph.h"

#include <QImage>
#include <QListView>
#include <QPointer>

#include <deque>
#include <memory>
#include <vector>

class ChatLineDocument;
class ChatListModel;
class Timer;

// A composed chat line: its document, laid out once, and a cached picture of it that the
// renderer blits. The picture is redrawn only when a picture of the line arrives (the line is
// then recomposed and may change height) or a GIF of a visible row shows a new frame.
class ChatLineGraphic : public QObject {
    Q_OBJECT
public:
    ChatLineGraphic(ChatParagraph paragraph, int width, QObject* parent = nullptr);
    ~ChatLineGraphic() override;

    [[nodiscard]] int height() const;
    [[nodiscard]] ChatLineDocument& document() const { return *m_doc; }
    void paint(QPainter& painter, QPoint at);
    void invalidate() { m_cache = QImage(); }
    // Fetches the pictures by address through the room's picture loader.
    void loadPictures();
    // Stops and frees the line's animated GIFs and its pictures.
    void release();

Q_SIGNALS:
    void heightChanged();
    void frameChanged();

private:
    void watchGifs();
    void onGifFrame();

    std::unique_ptr<ChatLineDocument> m_doc;
    QImage m_cache;
    bool m_released = false;
};

// The chat panel's scrolling list of lines. Paragraphs handed over are queued and composed one
// per POP_SPAN tick; each composed line becomes a row on the next turn of the event loop, the
// list then follows the newest row (unless it is shorter than the list, or a tap asked to hold
// it once) and keeps at most MAX_LINE rows, freeing what a dropped row holds. The queue keeps
// at most MAX_QUEUE paragraphs; the oldest is dropped beyond that. Rows take no input: a tap
// selects nothing and only shows the pressed colour while held.
class ChatList : public QListView {
    Q_OBJECT
public:
    static constexpr int MAX_LINE = 100;
    static constexpr int MAX_HEIGHT = 400;
    static constexpr int POP_SPAN = 20;
    static constexpr int MAX_QUEUE = 500;
    // Row arrangement: a small left margin and a gap below each line.
    static constexpr int ROW_MARGIN = 4;
    static constexpr int ROW_GAP = 2;

    explicit ChatList(QWidget* parent = nullptr);
    ~ChatList() override;

    void addListItem(ChatParagraph paragraph);
    // Stops for good: queued paragraphs are never shown, rows are removed newest first.
    void release();

    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }
    [[nodiscard]] const ListItem* itemAt(int row) const;
    [[nodiscard]] int queueLength() const { return int(m_queue.size()); }
    [[nodiscard]] int queueMax() const { return m_queueMax; }
    [[nodiscard]] int selectedIndex() const { return currentIndex().row(); }
    [[nodiscard]] int pressedRow() const { return m_pressedRow; }
    [[nodiscard]] bool isTimerActive() const;
    [[nodiscard]] int lineWidth() const;
    // The height of all rows.
    [[nodiscard]] int contentHeight() const;

Q_SIGNALS:
    // A composed row has been appended (after the cap and the scroll).
    void rowAppended();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void onTick();
    void append(const std::shared_ptr<ListItem>& item);
    void gc();
    void scrollToEnd();
    void requestScroll();
    void onLineResized(ChatLineGraphic* line);
    void onLineFrame(ChatLineGraphic* line);
    [[nodiscard]] int rowOf(const ChatLineGraphic* line) const;
    void dropRow(int row);

    ChatListModel* m_model;
    std::unique_ptr<Timer> m_timer;
    std::deque<ChatParagraph> m_queue;
    // Composed lines waiting for their deferred append.
    std::vector<std::shared_ptr<ListItem>> m_composed;
    std::vector<std::shared_ptr<ListItem>> m_rows;
    int m_queueMax = 0;
    int m_pressedRow = -1;
    bool m_holdScroll = false;
    bool m_scrollQueued = false;
    bool m_released = false;

    friend class ChatListModel;
};
