/*
 * Turns queued chat paragraphs into painted list rows. addListItem queues, onTick composes a
 * ChatLineGraphic and starts its picture loads, and a queued call moves the result from m_composed
 * into m_rows through the model, then trims and scrolls. Graphics report back by signal:
 * heightChanged leads to a new layout and a scroll, frameChanged to a repaint of that row if it is
 * in view. In both classes m_released marks an end state that late callbacks check, and GIFs are
 * given back on queue overflow, row drop and release.
 */
#include "component/ChatList.h"

#include "component/ChatLineDocument.h"
#include "component/GIFVisualElement.h"
#include "item/ChatItemRender.h"
#include "platform/core/Time.h"
#include "utils/RoomContext.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QScrollBar>

// ---- line graphic ---------------------------------------------------------------------------

ChatLineGraphic::ChatLineGraphic(ChatParagraph paragraph, int width, QObject* parent)
    : QObject(parent)
    , m_doc(std::make_unique<ChatLineDocument>(std::move(paragraph), width)) {
    watchGifs();
}

ChatLineGraphic::~ChatLineGraphic() {
    release();
}

int ChatLineGraphic::height() const {
    return m_doc->height();
}

void ChatLineGraphic::paint(QPainter& painter, QPoint at) {
    if (m_released)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The cache is made in device pixels and tagged with the ratio: a 200 by 40 line at ratio 2
    // gets a 400 by 80 image that still draws as 200 by 40. A line of height 0 leaves it null.
    if (m_cache.isNull() && m_doc->height() > 0) {
        m_cache = QImage(QSize(m_doc->width(), m_doc->height()) * dpr,
                         QImage::Format_ARGB32_Premultiplied);
        m_cache.setDevicePixelRatio(dpr);
        m_cache.fill(Qt::transparent);
        QPainter p(&m_cache);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_doc->paint(p);
    }
    if (!m_cache.isNull())
        painter.drawImage(at, m_cache);
}

void ChatLineGraphic::loadPictures() {
    for (const QString& address : m_doc->pendingAddresses()) {
        // The answer may come after this line has been deleted or released, so the callback holds
        // a QPointer and checks both before touching the document.
        QPointer<ChatLineGraphic> self(this);
        RoomContext::getInstanceOfLoadHelper()->loadBytes(
            address, this,
            [self, address](const ImageLoadHelper::Answer& answer) {
                if (!self || self->m_released || !answer.picture)
                    return;
                const int before = self->m_doc->height();
                self->m_doc->setPicture(address, *answer.picture);
                // Dropped here and not left to the frameChanged handler, since
                // ChatList::onLineFrame skips rows out of view and would leave them with the old
                // picture.
                self->invalidate();
                if (self->m_doc->height() != before)
                    Q_EMIT self->heightChanged();
                else
                    Q_EMIT self->frameChanged();
            },
            false, false, true);
    }
}

void ChatLineGraphic::watchGifs() {
    for (const ChatParagraphItem& item : m_doc->paragraph().items) {
        const auto* p = std::get_if<ChatPicture>(&item);
        GIFVisualElement* gif = p ? p->gif() : nullptr;
        if (!gif)
            continue;
        // The movie may not exist yet, so this runs now and again on COMPLETE; UniqueConnection
        // keeps the second run from connecting the same movie twice, which would report each frame
        // double.
        auto connectMovie = [this, gif] {
            if (QMovie* movie = gif->movie())
                connect(movie, &QMovie::frameChanged, this, &ChatLineGraphic::onGifFrame,
                        Qt::UniqueConnection);
        };
        connectMovie();
        gif->dispatcher().addEventListener(GIFVisualElement::COMPLETE, this,
                                           [connectMovie](Event&) { connectMovie(); });
    }
}

void ChatLineGraphic::onGifFrame() {
    Q_EMIT frameChanged();
}

void ChatLineGraphic::release() {
    if (m_released)
        return;
    m_released = true;
    // Listeners and movie connections come off first, while the paragraph still hands out its
    // GIFs; releaseGifs and clear follow.
    for (const ChatParagraphItem& item : m_doc->paragraph().items)
        if (const auto* p = std::get_if<ChatPicture>(&item))
            if (GIFVisualElement* gif = p->gif()) {
                gif->dispatcher().removeOwner(this);
                if (QMovie* movie = gif->movie())
                    movie->disconnect(this);
            }
    m_doc->paragraph().releaseGifs();
    m_doc->clear();
    m_cache = QImage();
}

// ---- model ----------------------------------------------------------------------------------

class ChatListModel : public QAbstractListModel {
public:
    explicit ChatListModel(ChatList* list)
        : QAbstractListModel(list)
        , m_list(list) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_list->rowCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const ListItem* item = m_list->itemAt(index.row());
        if (!item || role != Qt::SizeHintRole)
            return {};
        return QSize(item->width, item->height + ChatList::ROW_GAP);
    }
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled; }

    void append(std::shared_ptr<ListItem> item) {
        const int row = m_list->rowCount();
        beginInsertRows({}, row, row);
        m_list->m_rows.push_back(std::move(item));
        endInsertRows();
    }
    std::shared_ptr<ListItem> take(int row) {
        beginRemoveRows({}, row, row);
        auto item = m_list->m_rows[size_t(row)];
        m_list->m_rows.erase(m_list->m_rows.begin() + row);
        endRemoveRows();
        return item;
    }
    void changed(int row) { Q_EMIT dataChanged(index(row), index(row)); }

private:
    ChatList* m_list;
};

// ---- list -----------------------------------------------------------------------------------

ChatList::ChatList(QWidget* parent)
    : QListView(parent)
    , m_model(new ChatListModel(this))
    , m_timer(Time::source().createTimer(this)) {
    setModel(m_model);
    setItemDelegate(new ChatItemRender(this));
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral(
        "QListView{background:transparent;}"
        "QScrollBar:vertical{width:6px;background:transparent;margin:0;}"
        "QScrollBar::handle:vertical{background:rgba(0,0,0,60);border-radius:3px;min-height:24px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"));
    m_timer->setSingleShot(false);
    connect(m_timer.get(), &Timer::timeout, this, &ChatList::onTick);
    m_timer->start(POP_SPAN);
}

ChatList::~ChatList() {
    release();
}

const ListItem* ChatList::itemAt(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_rows[size_t(row)].get();
}

bool ChatList::isTimerActive() const {
    return m_timer && m_timer->isActive();
}

int ChatList::lineWidth() const {
    // Stays at 1 or more even when the viewport is narrower than both margins: a width of 6 would
    // give -2.
    return std::max(1, viewport()->width() - ROW_MARGIN * 2);
}

int ChatList::contentHeight() const {
    int h = 0;
    for (const auto& r : m_rows)
        h += r->height + ROW_GAP;
    return h;
}

void ChatList::addListItem(ChatParagraph paragraph) {
    if (m_released) {
        paragraph.releaseGifs();
        return;
    }
    m_queue.push_back(std::move(paragraph));
    // Trimmed after the push, so a 501st paragraph pushes out the oldest and m_queueMax, taken
    // afterwards, stays at 500 or less.
    while (int(m_queue.size()) > MAX_QUEUE) {
        m_queue.front().releaseGifs();
        m_queue.pop_front();
    }
    m_queueMax = std::max(m_queueMax, int(m_queue.size()));
    if (!m_timer->isActive())
        m_timer->start(POP_SPAN);
}

void ChatList::onTick() {
    if (m_released)
        return;
    if (m_queue.empty()) {
        // Resting until the next paragraph saves a wake-up every 20 ms.
        m_timer->stop();
        return;
    }
    ChatParagraph paragraph = std::move(m_queue.front());
    m_queue.pop_front();
    auto item = std::make_shared<ListItem>();
    item->content = paragraph.content();
    item->width = lineWidth();
    auto line = std::make_shared<ChatLineGraphic>(std::move(paragraph), item->width);
    item->spriteVisualElement = line;
    item->height = line->height();
    ChatLineGraphic* raw = line.get();
    // The connection lives in the graphic and the item owns the graphic, so capturing the item
    // strongly would make a cycle that keeps both alive.
    std::weak_ptr<ListItem> weak = item;
    connect(raw, &ChatLineGraphic::heightChanged, this, [this, raw, weak] {
        if (auto it = weak.lock())
            it->height = raw->height();
        onLineResized(raw);
    });
    connect(raw, &ChatLineGraphic::frameChanged, this, [this, raw] { onLineFrame(raw); });
    raw->loadPictures();
    m_composed.push_back(item);
    // release empties m_composed, so a call still queued then finds no entry and appends nothing.
    // A height change before the append only updates item->height, which the new row then uses.
    QMetaObject::invokeMethod(
        this,
        [this, item] {
            auto it = std::find(m_composed.begin(), m_composed.end(), item);
            if (it == m_composed.end())
                return;
            m_composed.erase(it);
            append(item);
        },
        Qt::QueuedConnection);
}

void ChatList::append(const std::shared_ptr<ListItem>& item) {
    if (m_released)
        return;
    m_model->append(item);
    gc();
    scrollToEnd();
    Q_EMIT rowAppended();
}

void ChatList::gc() {
    // One drop is enough because rows arrive singly: the 101st removes row 0 and leaves 100.
    if (rowCount() > MAX_LINE)
        dropRow(0);
}

void ChatList::dropRow(int row) {
    auto item = m_model->take(row);
    // Keeps the pressed mark on the same line: with row 5 pressed, dropping row 0 makes it 4, and
    // dropping row 5 itself clears it.
    if (m_pressedRow == row)
        m_pressedRow = -1;
    else if (m_pressedRow > row)
        --m_pressedRow;
    if (item->spriteVisualElement) {
        item->spriteVisualElement->disconnect(this);
        item->spriteVisualElement->release();
        item->spriteVisualElement.reset();
    }
}

void ChatList::scrollToEnd() {
    // The hold is used up by a single call, even one where the rows would have fitted anyway, so
    // the following line scrolls again.
    if (m_holdScroll) {
        m_holdScroll = false;
        return;
    }
    // A pending layout is run at once, as the scroll range might otherwise not include the new
    // row. Rows totalling 380 in a viewport of 400 need no scroll.
    executeDelayedItemsLayout();
    if (contentHeight() > viewport()->height())
        scrollToBottom();
}

void ChatList::requestScroll() {
    if (m_scrollQueued)
        return;
    // Several lines resizing in one turn of the event loop share a single scroll; the flag is
    // cleared before scrolling so that a later resize can queue another.
    m_scrollQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scrollQueued = false;
            if (!m_released)
                scrollToEnd();
        },
        Qt::QueuedConnection);
}

int ChatList::rowOf(const ChatLineGraphic* line) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->spriteVisualElement.get() == line)
            return int(i);
    return -1;
}

void ChatList::onLineResized(ChatLineGraphic* line) {
    const int row = rowOf(line);
    if (row < 0)
        return; // not appended yet: its append measures it
    m_model->changed(row);
    scheduleDelayedItemsLayout();
    requestScroll();
}

void ChatList::onLineFrame(ChatLineGraphic* line) {
    const int row = rowOf(line);
    if (row < 0)
        return;
    const QRect rect = visualRect(m_model->index(row));
    // Rows out of view keep their cached picture, which saves redrawing unseen GIF frames; the
    // next frame after the row scrolls into view refreshes it.
    if (!rect.intersects(viewport()->rect()))
        return;
    line->invalidate();
    viewport()->update(rect);
}

void ChatList::release() {
    if (m_released)
        return;
    // Set first, so that onTick, append and addListItem turn away anything that still arrives.
    m_released = true;
    if (m_timer)
        m_timer->stop();
    for (ChatParagraph& p : m_queue)
        p.releaseGifs();
    m_queue.clear();
    for (auto& item : m_composed)
        if (item->spriteVisualElement)
            item->spriteVisualElement->release();
    m_composed.clear();
    while (rowCount() > 0)
        dropRow(rowCount() - 1);
}

void ChatList::mousePressEvent(QMouseEvent* event) {
    // A tap selects nothing and holds the list where it is for the next scroll.
    const QModelIndex index = indexAt(event->position().toPoint());
    // The hold outlasts the tap: letting go does not clear it, only the next scrollToEnd does.
    m_holdScroll = true;
    m_pressedRow = index.isValid() ? index.row() : -1;
    viewport()->update();
    event->accept();
}

void ChatList::mouseReleaseEvent(QMouseEvent* event) {
    m_pressedRow = -1;
    viewport()->update();
    event->accept();
}

void ChatList::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

// Qt sends this in place of the second press of a double click, so that press neither marks a row
// nor holds the scroll.
void ChatList::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
