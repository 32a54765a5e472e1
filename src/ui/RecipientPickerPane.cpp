#include "ui/RecipientPickerPane.h"

#include "chat/ChatUserList.h"
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "component/CustomCalloutButton.h"
#include "component/TabGroup.h"
#include "event/SystemMsgEvent.h"
#include "event/UserSelectEvent.h"
#include "item/GiftCountItem.h"
#include "platform/core/ObservableList.h"
#include "platform/ui/Stage.h"
#include "skins/SkinPainter.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

uint32_t uinOf(const SortListUserInfo& row) {
    const auto* user = ChatUserList::recordOf(row);
    return user ? user->_uin.get() : 0;
}

} // namespace

RecipientPickerPane::RecipientPickerPane(QWidget* parent, double scale, ktv_Chat* chat,
                                         QString title, QString refusal, bool filterAtCreation)
    : QWidget(parent)
    , m_chat(chat ? chat : &ktv_Chat::getInstance())
    , _myInfo(&m_chat->myInfo())
    , _userList(&m_chat->userList())
    , _scaleUI(scale > 0 ? scale : stage::scale())
    , m_refusal(std::move(refusal))
    , m_filterAtCreation(filterAtCreation) {
    header = new TabGroup(this, _scaleUI, _myInfo);
    header->set_titleName(title);

    m_toCaption = makeCaption(QStringLiteral("送给"));
    toPeople = new CustomCalloutButton(this, _scaleUI);
    toPeople->setText(_toPeopleString);
    toPeopleList = makeSpinnerList();
    toPeopleList->setMinimumSize(px(CALLOUT_WIDTH), rowsHeight(6));
    m_peopleModel = ListModelAdapter::make<SortListUserInfo>(
        _userList,
        [this](const SortListUserInfo& row, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return peopleLabelFunction(row);
            if (role == Qt::UserRole)
                return uinOf(row);
            return {};
        },
        this);
    toPeopleList->setModel(m_peopleModel);
    toPeople->setCalloutContent(toPeopleList);
    // Only a tap is a pick; the selection the pane sets itself publishes nothing.
    connect(toPeopleList, &QListView::clicked, this, [this](const QModelIndex& index) {
        pickRow(index.row());
        toPeople->closeDropDown();
    });
    connect(toPeople, &CustomCalloutButton::dropDownOpened, this, [this] { syncSelection(); });
    connect(_userList, &ListNotifier::changed, this, [this] { syncSelection(); });

    QTimer::singleShot(0, this, [this] { complete(); });
}

RecipientPickerPane::~RecipientPickerPane() {
    UserSelectEvent::userSelectDispatcher().removeOwner(this);
}

bool RecipientPickerPane::processFilter(const SortListUserInfo& row) {
    const auto* user = ChatUserList::recordOf(row);
    if (!user)
        return true;
    const uint32_t u = user->_uin.get();
    return u != 4294967294u && u != 4294967295u;
}

QString RecipientPickerPane::peopleLabelFunction(const SortListUserInfo& row) const {
    const auto* user = ChatUserList::recordOf(row);
    if (!user)
        return {};
    const uint32_t u = user->_uin.get();
    const uint32_t own = _myInfo->_Uin.get();
    if (u != 0 && u == own)
        return SELF + QLatin1Char('(') + QString::number(u) + QLatin1Char(')');
    if (u > 0)
        return user->_nick.get() + QLatin1Char('(') + QString::number(u) + QLatin1Char(')');
    return user->_nick.get();
}

void RecipientPickerPane::complete() {
    if (m_created || m_released)
        return;
    m_created = true;
    UserSelectEvent::userSelectDispatcher().listen<UserSelectEvent>(
        UserSelectEvent::USERSELECT_EVENT, this, [this](UserSelectEvent& e) { onUserSelect(e); });
    if (m_filterAtCreation)
        _userList->setFilter(&RecipientPickerPane::processFilter);
    creationComplete();
    syncSelection();
}

void RecipientPickerPane::installFilterIfNone() {
    if (!m_released && !_userList->hasFilter())
        _userList->setFilter(&RecipientPickerPane::processFilter);
}

void RecipientPickerPane::release() {
    m_released = true;
    _userList->clearFilter();
    disconnect(_userList, nullptr, this, nullptr);
    UserSelectEvent::userSelectDispatcher().removeOwner(this);
}

void RecipientPickerPane::pickRow(int row) {
    auto item = _userList->getItemAt(row);
    const auto* user = item ? ChatUserList::recordOf(*item) : nullptr;
    if (!user)
        return;
    const uint32_t uin = user->_uin.get();
    _toPeopleString = user->_nick.get();
    toPeople->setText(_toPeopleString);
    UserSelectEvent e(UserSelectEvent::USERSELECT_EVENT, uin);
    UserSelectEvent::userSelectDispatcher().dispatchEvent(e);
    _toPeople = uin;
    syncSelection();
}

void RecipientPickerPane::onUserSelect(UserSelectEvent& event) {
    const uint32_t uin = event._selectUser;
    auto row = _userList->shownRowOf(uin);
    const auto* user = row ? ChatUserList::recordOf(*row) : nullptr;
    if (!user)
        return;
    _toPeopleString = uin == _myInfo->_Uin.get() ? SELF : user->_nick.get();
    toPeople->setText(_toPeopleString);
    _toPeople = uin;
    syncSelection();
}

void RecipientPickerPane::syncSelection() {
    int found = -1;
    for (int k = 0, n = _userList->length(); k < n; ++k) {
        auto row = _userList->getItemAt(k);
        if (row && ChatUserList::recordOf(*row) && uinOf(*row) == _toPeople) {
            found = k;
            break;
        }
    }
    _toPeopleIndex = found;
    auto* selection = toPeopleList->selectionModel();
    if (!selection)
        return;
    if (found < 0)
        selection->clearSelection();
    else
        selection->setCurrentIndex(m_peopleModel->index(found),
                                   QItemSelectionModel::ClearAndSelect);
}

bool RecipientPickerPane::refused() const {
    if (_toPeopleString != EVERYONE && _toPeople != 0)
        return false;
    SystemMsgEvent e(SystemMsgEvent::SYSTEMMSG_EVENT, m_refusal);
    SystemMsgEvent::systemMsgDispatcher().dispatchEvent(e);
    return true;
}

int RecipientPickerPane::px(double design) const {
    return static_cast<int>(std::lround(design * _scaleUI));
}

int RecipientPickerPane::rowsHeight(int n) const {
    return px(ROW_HEIGHT) * n + 2;
}

QLabel* RecipientPickerPane::makeCaption(const QString& text) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(skinpaint::font(13 * _scaleUI));
    label->setStyleSheet(QStringLiteral("color:#3a4a5c;"));
    return label;
}

QListView* RecipientPickerPane::makeSpinnerList() {
    auto* list = new QListView;
    list->setItemDelegate(new GiftCountItem(_scaleUI, list));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    return list;
}

QRect RecipientPickerPane::gridRect() const {
    const int top = header->geometry().bottom() + 1 + px(4);
    const int bottom = barTop();
    return {px(6), top, width() - px(12), std::max(0, bottom - top)};
}

int RecipientPickerPane::barTop() const {
    const int rows = barRows();
    return height() - px(BUTTONBAR_HEIGHT) * rows - px(4) * (rows - 1) - px(12);
}

void RecipientPickerPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_created)
        installFilterIfNone();
}

void RecipientPickerPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    header->setGeometry(0, 0, width(), header->sizeHint().height());
    const int h = px(BUTTONBAR_HEIGHT);
    const int y = barTop() + px(6);
    int x = px(6);
    m_toCaption->setGeometry(x, y, px(LABEL_WIDTH), h);
    x += px(LABEL_WIDTH + 4);
    toPeople->setGeometry(x, y, std::min(px(180), width() - x - px(6)), h);
    layoutBar(px(6), y + h + px(4), h);
}

void RecipientPickerPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, header->height() - 0.5, -0.5, -0.5);
    p.setPen(QColor(0xc9, 0xd6, 0xe3));
    p.setBrush(QColor(0xf7, 0xfa, 0xfd));
    p.drawRect(body);
    const qreal top = barTop();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xef, 0xf7));
    p.drawRect(QRectF(1, top, width() - 2, height() - top - 1));
}
