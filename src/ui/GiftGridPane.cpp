/*
 * Keeps a grid of tiles in step with a catalogue list and turns a tap on a tile into a SendGift
 * call with the chosen count. The constructor builds the grid and the count drop-down;
 * creationComplete() then subscribes to the shared tap dispatcher and to the list, and fills the
 * grid. pickCount() sets the text and number that the next tap uses, and release() undoes the
 * subscriptions and drops the tiles.
 */
#include "ui/GiftGridPane.h"

#include "chat/ktv_Chat.h"
#include "component/CustomCalloutButton.h"
#include "event/GiftClickEvent.h"
#include "item/GiftItemRenderer.h"
#include "platform/core/Json.h"
#include "ui/TileGrid.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>

#include <utility>

const std::vector<GiftGridPane::CountRow>& GiftGridPane::giftCountArray() {
    // The drop-down's row numbers index this table directly, so its order is the order shown: row
    // 3 picks 88.
    static const std::vector<CountRow> rows = {{"1", 1},
                                               {"18(要发)", 18},
                                               {"38(三八)", 38},
                                               {"88(双发)", 88},
                                               {"99(长久)", 99},
                                               {"888(发发发)", 888},
                                               {"999(我爱你)", 999},
                                               {"1314(一生一世)", 1314},
                                               {"9999(天长地久)", 9999}};
    return rows;
}

ktv_Chat& GiftGridPane::sessionOf(ktv_Chat* chat) {
    return chat ? *chat : ktv_Chat::getInstance();
}

GiftGridPane::GiftGridPane(QWidget* parent, double scale, ktv_Chat* chat, QString title,
                           QString refusal, bool filterAtCreation, QString tapType,
                           ObservableList<GiftObject>& catalogue)
    : RecipientPickerPane(parent, scale, chat, std::move(title), std::move(refusal),
                          filterAtCreation)
    , m_tapType(std::move(tapType))
    , _giftArray(&catalogue) {
    giftDataGroup = new TileGrid(QStringLiteral("暂无可用的物品"), scaleUI(), this);
    m_countCaption = makeCaption(QStringLiteral("数量"));
    giftCount = new CustomCalloutButton(this, scaleUI());
    // Wide enough for the longest count's text.
    for (const CountRow& r : giftCountArray()) {
        // The button itself does the measuring, so each text is put on it in turn and the real one
        // has to be set again after the loop.
        giftCount->setText(QString::fromUtf8(r.name));
        m_countWidth = std::max(m_countWidth, giftCount->sizeHint().width() + px(4));
    }
    giftCount->setText(_giftCountString);
    countList = makeSpinnerList();
    QStringList names;
    for (const CountRow& r : giftCountArray())
        names << QString::fromUtf8(r.name);
    m_countModel = new QStringListModel(names, this);
    countList->setModel(m_countModel);
    countList->setMinimumSize(px(150), rowsHeight(static_cast<int>(giftCountArray().size())));
    giftCount->setCalloutContent(countList);
    connect(countList, &QListView::clicked, this, [this](const QModelIndex& index) {
        pickCount(index.row());
        giftCount->closeDropDown();
    });
    connect(giftCount, &CustomCalloutButton::dropDownOpened, this, [this] {
        // Looked up afresh at each opening, so a choice made through pickCount() is marked as
        // well: a count of 99 gives row 4.
        const int row = [this] {
            const auto& rows = giftCountArray();
            for (size_t k = 0; k < rows.size(); ++k)
                if (rows[k].count == _giftCount)
                    return static_cast<int>(k);
            return 0;
        }();
        countList->setCurrentIndex(m_countModel->index(row));
    });
}

// The listener's lambda holds this pane's pointer and the dispatcher is shared, so it must not
// outlive the pane.
GiftGridPane::~GiftGridPane() {
    GiftClickEvent::giftSelectDispatcher().removeOwner(this);
}

void GiftGridPane::creationComplete() {
    GiftClickEvent::giftSelectDispatcher().listen<GiftClickEvent>(
        m_tapType, this, [this](GiftClickEvent& e) { onTap(e); });
    connect(_giftArray, &ListNotifier::changed, this, [this] { syncTiles(); });
    // The signal reports only later changes; items already in the list need this first fill.
    syncTiles();
}

void GiftGridPane::release() {
    RecipientPickerPane::release();
    GiftClickEvent::giftSelectDispatcher().removeOwner(this);
    // Cut before the tiles are dropped, so a later change of the list cannot fill the grid again.
    disconnect(_giftArray, nullptr, this, nullptr);
    dropTiles(*giftDataGroup, m_tiles);
}

void GiftGridPane::pickCount(int row) {
    const auto& rows = giftCountArray();
    // A row outside the table, such as the -1 of an invalid QModelIndex, keeps the earlier choice.
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    _giftCountString = QString::fromUtf8(rows[static_cast<size_t>(row)].name);
    _giftCount = rows[static_cast<size_t>(row)].count;
    giftCount->setText(_giftCountString);
}

void GiftGridPane::onTap(GiftClickEvent& event) {
    // A disabled pane, or an event without a path or a name, ends here before refused() is asked.
    if (!isEnabled() || event._gifpath.isEmpty() || event._gifname.isEmpty())
        return;
    if (refused())
        return;
    // The doubled braces make "msg" an object holding "cmd"; with single ones it would become an
    // array of two strings.
    const Json envelope = {{"cmd", "CMD_MOD"}, {"msg", {{"cmd", "CMD_GIFT"}}}};
    chat().SendGift(event._gifname, toPeopleNumber(), static_cast<int32_t>(_giftCount), event._Cmd,
                    static_cast<int32_t>(event._Kind), envelope);
}

void GiftGridPane::syncTiles() {
    fillTiles(*giftDataGroup, m_tiles, *_giftArray, scaleUI());
}

int GiftGridPane::barRows() const {
    return 2;
}

void GiftGridPane::layoutBar(int x, int y, int h) {
    m_countCaption->setGeometry(x, y, px(LABEL_WIDTH), h);
    x += px(LABEL_WIDTH + 4);
    // The measured width gives way in a narrow pane: with x at 60, a width of 200 and a margin of
    // 6, at most 134 is left.
    giftCount->setGeometry(x, y, std::min(m_countWidth, width() - x - px(6)), h);
}

void GiftGridPane::resizeEvent(QResizeEvent* event) {
    RecipientPickerPane::resizeEvent(event);
    giftDataGroup->setGeometry(gridRect());
}
