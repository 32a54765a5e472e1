/*
 * Shows a list of user numbers with a deletable row for each, and a field to add one. It never
 * changes the list itself: addEntry() and onDelete() only dispatch CHANGE_EVENT with the number, 1
 * for adding or 2 for deleting, and the list type. When the list then changes, the model's signals
 * lead to makeRows() or showEmptyState(). setDataProvider() starts listening and builds the model;
 * release() undoes both, so the list has to be set again before the next use.
 */
#include "component/ListCalloutComponent.h"

#include "component/CustomImageButton.h"
#include "event/ListCalloutEvent.h"
#include "item/DeleteableItemRender.h"
#include "skins/SkinPainter.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpressionValidator>

#include <limits>

namespace {
QString titleOf(int type) {
    switch (type) {
    case 1:
        return QStringLiteral("指定成员名单");
    case 2:
        return QStringLiteral("管理员名单");
    case 3:
        return QStringLiteral("黑名单");
    case 4:
        return QStringLiteral("排麦指定成员");
    default:
        return QStringLiteral("名单");
    }
}

// 1 to 4294967295 written in decimal digits; 0 otherwise.
uint32_t userNumberOf(const QString& text) {
    // Ten digits are enough for the largest 32-bit number and can never overflow the 64-bit sum.
    if (text.isEmpty() || text.size() > 10)
        return 0;
    quint64 value = 0;
    for (const QChar c : text) {
        // Compared with the plain digits 0 to 9 only, so digits of other scripts are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + static_cast<quint64>(c.unicode() - '0');
    }
    // 4294967295 passes and 4294967296 gives 0. Leading zeros do no harm: "007" is 7.
    return value <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(value) : 0;
}
} // namespace

ListCalloutComponent::ListCalloutComponent(QWidget* host, double scale)
    : PanelCallout(host, scale) {
    setBodySize({WIDTH, HEIGHT});
    QWidget* area = contentArea();
    m_title = new QLabel(area);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(skinpaint::font(px(15), true));
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_innerList = new QListView(area);
    m_innerList->setObjectName(QStringLiteral("innerList"));
    m_innerList->setFrameShape(QFrame::NoFrame);
    m_innerList->setSelectionMode(QAbstractItemView::NoSelection);
    m_innerList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_innerList->setUniformItemSizes(true);
    // The model still supplies the number as the item's text; it is made transparent because a row
    // widget lies over it.
    m_innerList->setStyleSheet(
        QStringLiteral("QListView { background: rgba(0,0,0,50); border-radius: %1px; }"
                       "QListView::item { color: transparent; }")
            .arg(px(4)));
    m_empty = new QLabel(QStringLiteral("名单里还没有人"), area);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(skinpaint::font(px(14)));
    m_empty->setStyleSheet(QStringLiteral("color: #c8ccd8; background: transparent;"));
    m_textInput = new QLineEdit(area);
    m_textInput->setObjectName(QStringLiteral("textInput"));
    m_textInput->setPlaceholderText(QStringLiteral("输入用户号"));
    m_textInput->setFont(skinpaint::font(px(15)));
    // Length and digits are limited here, but 9999999999 can still be typed, so userNumberOf()
    // checks the value.
    m_textInput->setMaxLength(10);
    m_textInput->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_textInput));
    m_textInput->setStyleSheet(QStringLiteral("background: #f7f8fc; color: #232a3d; border: 1px "
                                              "solid #9aa3bd; border-radius: %1px; padding: %2px;")
                                   .arg(px(4))
                                   .arg(px(3)));
    m_add = new CustomImageButton(area, scale);
    m_add->setText(QStringLiteral("添加"));
    m_add->setFontSize(15);
    m_close = new CustomImageButton(area, scale);
    m_close->setText(QStringLiteral("关闭"));
    m_close->setFontSize(15);
    connect(m_add, &QAbstractButton::clicked, this, &ListCalloutComponent::addEntry);
    connect(m_textInput, &QLineEdit::returnPressed, this, &ListCalloutComponent::addEntry);
    connect(m_close, &QAbstractButton::clicked, this, &ListCalloutComponent::release);
}

// Covers a component destroyed without release(): the listener's lambda holds this.
ListCalloutComponent::~ListCalloutComponent() {
    ListCalloutEvent::dispatcher().removeOwner(this);
}

// The type picks the title and also travels in each CHANGE_EVENT, telling listeners which list is
// meant.
void ListCalloutComponent::setType(int type) {
    m_type = type;
    m_title->setText(titleOf(type));
}

void ListCalloutComponent::setDataProvider(ObservableList<Json>* list) {
    // The flag keeps repeated calls from adding a second listener, which would turn one click on
    // delete into two events.
    if (!m_listening) {
        m_listening = true;
        ListCalloutEvent::dispatcher().listen<ListCalloutEvent>(
            ListCalloutEvent::DELETE_BTN_CLICKED, this,
            [this](ListCalloutEvent& e) { onDelete(e.uin); });
    }
    // Digits left from an earlier use are dropped, even when the list is the same.
    m_textInput->clear();
    // The same list with a live model keeps its rows. After release() the model is gone, so the
    // same list is built anew.
    if (m_list != list || !m_model) {
        delete m_model;
        m_model = nullptr;
        m_list = list;
        if (list) {
            m_model = ListModelAdapter::make<Json>(
                list,
                [rowHeight = px(DeleteableItemRender::ROW_HEIGHT)](const Json& v,
                                                                   int role) -> QVariant {
                    if (role == Qt::DisplayRole)
                        return QString::number(toU32(v));
                    if (role == Qt::SizeHintRole)
                        return QSize(0, rowHeight);
                    return {};
                },
                this);
            // Comes before the connections below: slots run in the order they were connected, so
            // on a reset the view drops its old row widgets before makeRows() puts in new ones.
            m_innerList->setModel(m_model);
            connect(m_model, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex&, int first, int last) { makeRows(first, last); });
            connect(
                m_model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& a, const QModelIndex& b) { makeRows(a.row(), b.row()); });
            connect(m_model, &QAbstractItemModel::modelReset, this,
                    [this] { makeRows(0, m_model->rowCount() - 1); });
            // The view removes the widgets of deleted rows itself, so only the empty notice needs
            // checking.
            connect(m_model, &QAbstractItemModel::rowsRemoved, this,
                    &ListCalloutComponent::showEmptyState);
            // Entries already in the list send no signal. For an empty list the range is 0 to -1
            // and the loop does not run.
            makeRows(0, m_model->rowCount() - 1);
        } else {
            m_innerList->setModel(nullptr);
        }
    }
    showEmptyState();
}

void ListCalloutComponent::makeRows(int first, int last) {
    if (!m_model || !m_list)
        return;
    for (int row = first; row <= last; ++row) {
        auto item = m_list->getItemAt(row);
        if (!item)
            continue;
        // The view takes ownership of the row and disposes of the one it replaces, so a changed
        // entry simply gets a new widget.
        m_innerList->setIndexWidget(m_model->index(row), new DeleteableItemRender(*item, scale()));
    }
    showEmptyState();
}

// Null without a model, for a row outside the list and for a row that has no widget.
DeleteableItemRender* ListCalloutComponent::rowAt(int row) const {
    if (!m_model)
        return nullptr;
    return qobject_cast<DeleteableItemRender*>(m_innerList->indexWidget(m_model->index(row)));
}

void ListCalloutComponent::showEmptyState() {
    const bool empty = !m_model || m_model->rowCount() == 0;
    m_empty->setVisible(empty);
}

void ListCalloutComponent::release() {
    if (m_listening) {
        ListCalloutEvent::dispatcher().removeOwner(this);
        m_listening = false;
    }
    // The view lets go of the model before it is deleted. The list belongs to someone else and is
    // only forgotten.
    m_innerList->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    m_list = nullptr;
    closeCallout();
}

void ListCalloutComponent::addEntry() {
    const QString text = m_textInput->text();
    if (text.isEmpty())
        return;
    // Cleared before the number is checked, so an unusable entry such as "0" disappears without an
    // event.
    m_textInput->clear();
    const uint32_t uin = userNumberOf(text);
    if (uin == 0)
        return;
    // No row is added here; it appears once the list itself has changed.
    ListCalloutEvent e(ListCalloutEvent::CHANGE_EVENT, uin, 1, m_type);
    ListCalloutEvent::dispatcher().dispatchEvent(e);
}

void ListCalloutComponent::onDelete(uint32_t uin) {
    // Goes out on the dispatcher that delivered the click, but under another event name, so it
    // does not come back here.
    ListCalloutEvent e(ListCalloutEvent::CHANGE_EVENT, uin, 2, m_type);
    ListCalloutEvent::dispatcher().dispatchEvent(e);
}

void ListCalloutComponent::layoutContent() {
    const QRect r = contentArea()->rect().adjusted(px(12), px(10), -px(12), -px(12));
    const int titleH = px(24);
    const int inputH = px(38);
    m_title->setGeometry(r.left(), r.top(), r.width(), titleH);
    const int listTop = r.top() + titleH + px(6);
    const int listBottom = r.bottom() - inputH - px(10);
    m_innerList->setGeometry(r.left(), listTop, r.width(), listBottom - listTop);
    // The notice was created after the list and therefore lies on top of it.
    m_empty->setGeometry(m_innerList->geometry());
    const int buttonW = px(72);
    const int y = r.bottom() - inputH + 1;
    // Laid out from the right, and the input takes what remains. With px(n) = n and an area 300
    // wide, close is at 216, add at 136, and the input runs from 12 with a width of 116.
    m_close->setGeometry(r.right() - buttonW + 1, y, buttonW, inputH);
    m_add->setGeometry(m_close->x() - px(8) - buttonW, y, buttonW, inputH);
    m_textInput->setGeometry(r.left(), y, m_add->x() - px(8) - r.left(), inputH);
}
