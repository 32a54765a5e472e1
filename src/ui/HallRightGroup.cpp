/*
 * Shows the rooms of the chosen category, region or favourites as a grid of tiles and loads
 * further pages when the user pulls at the end. A selection event ends the running request, clears
 * the grid and starts a new fill; the answer's rooms go into _hallRoomArray, whose change signal
 * makes syncTiles and layoutTiles rebuild the view. The list, title and paging are also copied to
 * the session, from which a later start restores them without a request. _roomVector holds the ids
 * of the listed rooms and has to be filled and cleared together with _hallRoomArray. While a
 * request runs the scroller is disabled, and endRequest enables it again.
 */
#include "ui/HallRightGroup.h"

#include "chat/ktv_Chat.h"
#include "chat/model/HallObject.h"
#include "chat/model/SiteInfo.h"
#include "event/HallIOErrorEvent.h"
#include "event/HallItemSelectEvent.h"
#include "event/ReleaseEvent.h"
#include "event/RoomLoginEvent.h"
#include "item/HallRightGroupInnerClass0.h"
#include "platform/core/Time.h"
#include "platform/ui/Stage.h"
#include "ui/HallArt.h"
#include "utils/HallContext.h"
#include "utils/LocalDataHelper.h"
#include "views/EntryWidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The category a kept list pages on with. The session's hall state keeps no category, so the
// grid keeps it beside it for the run: it is written whenever the hall state is, and read only
// when the hall state's list is restored.
uint32_t& keptSortID() {
    static uint32_t value = 0;
    return value;
}

// Zero, false and an empty string count as present; only null and a discarded value do not.
bool present(const Json& v) {
    return !v.is_discarded() && !v.is_null();
}

// Looks in the answer's Data object first, then at the top level: {"Data": {"title": null},
// "title": "X"} gives "X". The result is a reference into the answer and must not outlive it.
const Json& dataOrTop(const Json& answer, const char* key) {
    const Json& inData = json::field(json::field(answer, "Data"), key);
    return present(inData) ? inData : json::field(answer, key);
}

// The title's accent bar.
void paintTitleArea(QPainter& p, const QWidget& w, double s) {
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 0, 0, w.height());
    g.setColorAt(0, hallart::kAccent);
    g.setColorAt(1, QColor(0xff, 0x9a, 0x4d));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, w.height() * 0.22, 5 * s, w.height() * 0.56), 2.5 * s, 2.5 * s);
}

void paintStatusPill(QPainter& p, const QWidget& w) {
    p.setPen(QPen(hallart::kLine, 1));
    p.setBrush(QColor(255, 255, 255, 240));
    // The half-pixel inset keeps the one-pixel outline inside the widget; a radius of half the
    // height makes the ends fully round.
    const QRectF r = QRectF(w.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// The tap-to-retry mark: a circular arrow.
void paintRetryMark(QPainter& p, const QWidget& w) {
    const double side = std::min(w.width(), w.height());
    const double pen = std::max(1.5, side * 0.12);
    // A centred square, drawn in by the pen width so that the stroke is not cut off at the
    // widget's edge.
    const QRectF ring = QRectF((w.width() - side) / 2, (w.height() - side) / 2, side, side)
                            .adjusted(pen, pen, -pen, -pen);
    p.setPen(QPen(hallart::kAccent, pen, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // QPainter counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This
    // one starts at 60 degrees and spans 290, which leaves a gap of 70 degrees. The arrow head
    // sits at the starting end, so its tip uses the same 60 degrees (M_PI / 3), with the sine
    // subtracted because y grows downwards.
    p.drawArc(ring, 60 * 16, 290 * 16);
    // The arrow head at the arc's open end.
    const QPointF tip(ring.center().x() + ring.width() / 2 * std::cos(M_PI / 3),
                      ring.center().y() - ring.height() / 2 * std::sin(M_PI / 3));
    const double a = side * 0.28;
    p.setPen(Qt::NoPen);
    p.setBrush(hallart::kAccent);
    p.drawPolygon(QPolygonF({tip + QPointF(a * 0.9, -a * 0.2), tip + QPointF(-a * 0.3, -a * 0.75),
                             tip + QPointF(-a * 0.1, a * 0.6)}));
}

// What an empty list shows: a microphone in a soft disc over one line of text.
void paintEmptyHint(QPainter& p, const QWidget& w, double s) {
    // At scale 1 the disc takes 76 of the 120 pixels updateEmptyHint gives this widget; after a
    // gap of 10, 34 remain for the text.
    const double disc = 76 * s;
    const QRectF circle((w.width() - disc) / 2, 0, disc, disc);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0x4f, 0x7b, 28));
    p.drawEllipse(circle);
    hallart::drawMicIcon(p, circle.adjusted(disc * 0.28, disc * 0.22, -disc * 0.28, -disc * 0.22),
                         hallart::kAccent);
    QFont f = w.font();
    f.setPixelSize(std::max(9, static_cast<int>(15 * s)));
    p.setFont(f);
    p.setPen(hallart::kInkSoft);
    p.drawText(QRectF(0, disc + 10 * s, w.width(), w.height() - disc - 10 * s),
               Qt::AlignHCenter | Qt::AlignTop, HallRightGroup::kEmptyText);
}

} // namespace

HallRightGroup::HallRightGroup(QWidget* parent)
    : QWidget(parent)
    , _hallRoomArray(std::make_shared<ObservableList<RoomObject>>()) {
    m_scale = stage::scale();
    const double s = m_scale;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, hallart::kPage);
    setPalette(pal);

    titleContext =
        new hallart::Painted(this, [s](QPainter& p, const QWidget& w) { paintTitleArea(p, w, s); });
    auto* titleRow = new QHBoxLayout(titleContext);
    titleRow->setContentsMargins(static_cast<int>(14 * s), 0, 0, 0);
    titleRow->setSpacing(static_cast<int>(10 * s));
    titleImag = new QLabel(titleContext);
    titleImag->setFixedSize(static_cast<int>(28 * s), static_cast<int>(28 * s));
    titleImag->setScaledContents(true);
    // Hidden until updateTitle has a picture; the layout gives a hidden label no space, so the
    // title moves to the left.
    titleImag->hide();
    m_titleLabel = new QLabel(titleContext);
    // Titles come from the server's answer; plain text makes any markup in them appear literally.
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont tf = m_titleLabel->font();
    tf.setPixelSize(std::max(10, static_cast<int>(20 * s)));
    tf.setBold(true);
    m_titleLabel->setFont(tf);
    m_titleLabel->setStyleSheet(QStringLiteral("color:#232a3d;"));
    titleRow->addWidget(titleImag);
    titleRow->addWidget(m_titleLabel, 1);

    contextScroll = hallart::makeScroller(this, 6, false);
    roomDataGroup = new QWidget();
    roomDataGroup->setAttribute(Qt::WA_TranslucentBackground);
    contextScroll->setWidget(roomDataGroup);
    // Mouse events go to the widget under the pointer, so the viewport, the tile host and, in
    // syncTiles, each new tile need the filter for a pull to be noticed wherever it begins.
    contextScroll->viewport()->installEventFilter(this);
    roomDataGroup->installEventFilter(this);

    m_emptyHint =
        new hallart::Painted(this, [s](QPainter& p, const QWidget& w) { paintEmptyHint(p, w, s); });
    // The hint lies over the scroller; this lets presses through to it.
    m_emptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyHint->hide();

    statusGroup = new hallart::Painted(this, paintStatusPill);
    auto* statusRow = new QHBoxLayout(statusGroup);
    statusRow->setContentsMargins(static_cast<int>(18 * s), 0, static_cast<int>(18 * s), 0);
    statusRow->setSpacing(static_cast<int>(10 * s));
    statusbusy = new BusyIndicator(statusGroup);
    statusbusy->setFixedSize(static_cast<int>(22 * s), static_cast<int>(22 * s));
    m_retryMark = new hallart::Painted(statusGroup, paintRetryMark);
    m_retryMark->setFixedSize(static_cast<int>(20 * s), static_cast<int>(20 * s));
    m_retryMark->hide();
    requestLabel = new QLabel(statusGroup);
    requestLabel->setTextFormat(Qt::PlainText);
    QFont sf = requestLabel->font();
    sf.setPixelSize(std::max(9, static_cast<int>(15 * s)));
    requestLabel->setFont(sf);
    requestLabel->setStyleSheet(QStringLiteral("color:#4a5470;"));
    statusRow->addStretch(1);
    statusRow->addWidget(statusbusy);
    statusRow->addWidget(m_retryMark);
    statusRow->addWidget(requestLabel);
    statusRow->addStretch(1);

    // A room's own field changes (a tile clearing _load) leave the tiles as they are.
    connect(_hallRoomArray.get(), &ListNotifier::changed, this, [this](const CollectionChange& c) {
        if (c.kind != CollectionChange::Update)
            syncTiles();
    });
    // Has to come after all the child widgets exist, because setStatus also reads the scroller and
    // the empty hint.
    setStatus(true, true, kLoadingText);
    updateTitle();
}

HallRightGroup::~HallRightGroup() {
    // Tiles go before the list they show.
    m_tiles.clear();
}

// ---- operations --------------------------------------------------------------------------

void HallRightGroup::show() {
    // Selections are not heard until this timer fires, as onStartShow is what begins listening; a
    // region announced earlier is read from the session there instead.
    m_startTimer = Time::source().createTimer(this);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer.get(), &Timer::timeout, this, [this] { onStartShow(); });
    m_startTimer->start(200);
}

void HallRightGroup::reset() {
    // Ended before the rooms are cleared, so a late answer cannot fill the grid again. Listening
    // goes on, and the next selection fills it.
    endRequest();
    clearRooms();
    _title = kDefaultTitle;
    updateTitle();
    setStatus(true, true, kLoadingText);
}

void HallRightGroup::dispose() {
    // Dropping the timer first keeps a pending start from registering the listeners again after
    // they are removed.
    m_startTimer.reset();
    stopListening();
    endRequest();
    // The session holds a list object of its own, so clearing this one leaves the kept rooms for
    // the next start.
    _hallRoomArray->removeAll();
    _roomVector.clear();
    contextScroll->hide();
}

void HallRightGroup::onErrorHandle() {
    // This text with busy off is the combination for which setStatus shows the retry mark.
    setStatus(true, false, kErrorText);
}

void HallRightGroup::onReloadHandle() {
    // Changes only the status; the rooms come with the selection that follows the site's answer.
    setStatus(true, true, kLoadingText);
}

// ---- state -------------------------------------------------------------------------------

QString HallRightGroup::statusText() const {
    return requestLabel->text();
}

bool HallRightGroup::isStatusShown() const {
    // isHidden reports the widget's own flag, so this answer and the similar ones below do not
    // depend on whether the pane itself is on screen.
    return !statusGroup->isHidden();
}

bool HallRightGroup::isBusyShown() const {
    return !statusbusy->isHidden();
}

bool HallRightGroup::isGridShown() const {
    return !contextScroll->isHidden() && !titleContext->isHidden();
}

bool HallRightGroup::isEmptyShown() const {
    return !m_emptyHint->isHidden();
}

bool HallRightGroup::isScrollEnabled() const {
    return contextScroll->isEnabled();
}

// ---- first fill and selections -------------------------------------------------------------

void HallRightGroup::listen() {
    // Removing the old registrations first keeps a repeated start from handling an event twice.
    stopListening();
    m_listening = true;
    HallItemSelectEvent::hallItemSelectDispatcher().listen<HallItemSelectEvent>(
        HallItemSelectEvent::HALLITEMSELECT_EVENT, this,
        [this](HallItemSelectEvent& e) { hallItemSelectHandle(e); });
    RoomLoginEvent::roomLoginDispatcher().addEventListener(RoomLoginEvent::ROOMLOGIN_EVENT, this,
                                                           [this](Event&) {
                                                               endRequest();
                                                               stopListening();
                                                           });
    ReleaseEvent::releaseDispatcher().addEventListener(ReleaseEvent::RELEASE_EVENT, this,
                                                       [this](Event&) {
                                                           stopListening();
                                                           endRequest();
                                                       });
}

void HallRightGroup::stopListening() {
    m_listening = false;
    HallItemSelectEvent::hallItemSelectDispatcher().removeOwner(this);
    RoomLoginEvent::roomLoginDispatcher().removeOwner(this);
    ReleaseEvent::releaseDispatcher().removeOwner(this);
}

void HallRightGroup::onStartShow() {
    // Listening begins before the region is looked at: if the site is not known yet, its later
    // announcement starts the first request.
    listen();
    ktv_Chat& chat = ktv_Chat::getInstance();
    HallObject& hall = chat.hallInfoObject();
    const auto kept = hall.roomArray<RoomObject>();
    // No kept list or no title means nothing was filled earlier in this run, so the region's
    // initial list is requested, provided there is a region.
    if (!kept || hall._currentTitle->isEmpty()) {
        hall.setRoomArray(std::make_shared<ObservableList<RoomObject>>());
        const double region = chat.siteInfo()._region_id;
        if (!std::isnan(region) && region >= 0)
            getInitList(toU32(region));
        return;
    }
    // Favourites are read afresh from local storage rather than from the session's list, which
    // showFavourites does not write.
    if (hall._currentKind == 0) {
        endRequest();
        clearRooms();
        showFavourites();
        return;
    }
    getLocalRoomList();
}

void HallRightGroup::getLocalRoomList() {
    HallObject& hall = ktv_Chat::getInstance().hallInfoObject();
    setStatus(false, false, requestLabel->text());
    _title = hall._currentTitle;
    clearRooms();
    const auto kept = hall.roomArray<RoomObject>();
    std::vector<RoomObjectPtr> rooms = kept ? kept->items() : std::vector<RoomObjectPtr>{};
    // The ids are rebuilt with the list; without them the next page could add rooms that are
    // already shown.
    for (const auto& r : rooms)
        _roomVector.push_back(r->_id);
    _hallRoomArray->addAll(rooms);
    // Paging resumes where it stopped: with page 2 of 5 kept, the next pull asks for page 3 of the
    // kept category.
    _curPage = hall._curPage;
    _lastPage = hall._totalPage;
    _sortID = keptSortID();
    updateTitle();
    setGridShown(true);
}

void HallRightGroup::hallItemSelectHandle(const HallItemSelectEvent& e) {
    // The old request must end first, or its answer could land in the list of the new choice.
    endRequest();
    clearRooms();
    setGridShown(false);
    if (e._isLocal) {
        showFavourites();
        return;
    }
    if (e._isHallInit) {
        _sortID = 0;
        getInitList(e._id);
        return;
    }
    _sortID = e._id;
    // Page 0 of 1 is a starting state that lets getRoomList pass its check and ask for page 1; the
    // answer then brings the real numbers.
    _curPage = 0;
    _lastPage = 1;
    getRoomList();
}

void HallRightGroup::showFavourites() {
    setStatus(false, isBusyShown(), requestLabel->text());
    _title = kFavouritesTitle;
    // A title that is not empty sends the next start down the restoring path, where kind 0 leads
    // back here.
    ktv_Chat::getInstance().hallInfoObject()._currentTitle = _title;
    std::vector<RoomObjectPtr> rooms;
    if (const auto stored = LocalDataHelper::getRecentRooms()) {
        for (const Json& record : *stored) {
            auto room = RoomObject::fromRecord(record);
            _roomVector.push_back(room->_id);
            rooms.push_back(std::move(room));
        }
    }
    _hallRoomArray->addAll(rooms);
    // With both at 0 the check in getRoomList fails, so pulling at the end of the favourites sends
    // nothing.
    _curPage = 0;
    _lastPage = 0;
    updateTitle();
    setGridShown(true);
}

// ---- requests ------------------------------------------------------------------------------

void HallRightGroup::getInitList(uint32_t regionId) {
    // Carries no page or category; the answer supplies the paging that later getRoomList calls go
    // on from.
    Json r = Json::object();
    r["Tag"] = "RoomsList";
    r["region_id"] = regionId;
    r["num"] = PAGE_NUM;
    send(r);
}

void HallRightGroup::getRoomList() {
    // Stops at the last page: at 5 of 5 nothing is sent and the status stays as it is.
    if (_curPage >= _lastPage)
        return;
    setStatus(true, true, kLoadingText);
    Json r = Json::object();
    r["Tag"] = "RoomsList";
    r["sortID"] = _sortID;
    // _curPage is the last page received and moves only when an answer arrives, so after a failure
    // the same page is asked for again.
    r["page"] = _curPage + 1;
    r["num"] = PAGE_NUM;
    send(r);
}

void HallRightGroup::send(const Json& record) {
    // Besides blocking input, this keeps eventFilter from noting a new pull, so scrolling does not
    // start a second request while one runs.
    contextScroll->setEnabled(false);
    m_request.post(WebApiRequest::prefix(ktv_Chat::urlDomain(), kPath), record,
                   [this](const WebApiRequest::Result& r) { hallCompleteHandler(r); });
}

void HallRightGroup::hallCompleteHandler(const WebApiRequest::Result& r) {
    if (!r.completed()) {
        // The request is closed before the error goes out, so a listener that starts a new one
        // does not have it ended here. Rooms and paging stay as they were.
        endRequest();
        HallIOErrorEvent e(HallIOErrorEvent::IOError);
        HallIOErrorEvent::dispatcher().dispatchEvent(e);
        return;
    }
    const Json& list = json::field(json::field(r.answer, "Data"), "room_list");
    // Without a room_list array the rooms, title and paging are left alone, and only the status
    // and the request are closed below.
    if (list.is_array()) {
        const Json& title = dataOrTop(r.answer, "title");
        if (present(title))
            _title = toText(title);
        _curPage = toU32(dataOrTop(r.answer, "curPage"));
        _lastPage = toU32(dataOrTop(r.answer, "lastPage"));
        std::vector<RoomObjectPtr> added;
        for (const Json& entry : list) {
            if (!entry.is_object())
                continue;
            const uint32_t id = toU32(entry, "id");
            // Id 0 and ids already listed are skipped, and the check also covers repeats within
            // one page. With 5 and 7 shown, an answer of 7, 9, 9, 0 adds only 9.
            if (id == 0 ||
                std::find(_roomVector.begin(), _roomVector.end(), id) != _roomVector.end())
                continue;
            _roomVector.push_back(id);
            added.push_back(RoomObject::fromEntry(entry));
        }
        _hallRoomArray->addAll(added);
        HallObject& hall = ktv_Chat::getInstance().hallInfoObject();
        auto kept = hall.roomArray<RoomObject>();
        if (!kept) {
            kept = std::make_shared<ObservableList<RoomObject>>();
            hall.setRoomArray(kept);
        }
        // The session gets the whole list collected so far, not just this page, because a restored
        // grid is filled from it alone.
        kept->removeAll();
        kept->addAll(_hallRoomArray->items());
        hall._currentTitle = _title;
        hall._curPage = _curPage;
        hall._totalPage = _lastPage;
        // Written together with the hall state, so a restored list goes on with its own category.
        keptSortID() = _sortID;
        updateTitle();
        setGridShown(true);
    }
    // Comes after the grid is shown: updateEmptyHint needs a visible scroller and a hidden status
    // to show the hint for a list without rooms.
    setStatus(false, isBusyShown(), requestLabel->text());
    endRequest();
}

void HallRightGroup::endRequest() {
    m_request.end();
    contextScroll->setEnabled(true);
}

// ---- look --------------------------------------------------------------------------------

void HallRightGroup::clearRooms() {
    // Both must go together; an id left behind would make hallCompleteHandler skip that room in
    // the next list.
    _hallRoomArray->removeAll();
    _roomVector.clear();
}

void HallRightGroup::setGridShown(bool shown) {
    contextScroll->setVisible(shown);
    titleContext->setVisible(shown);
    // The status position and the empty hint depend on whether the scroller is visible, and
    // layoutTiles refreshes both through setStatus.
    layoutTiles();
}

void HallRightGroup::setStatus(bool shown, bool busy, const QString& text) {
    requestLabel->setText(text);
    statusbusy->setVisible(busy);
    m_retryMark->setVisible(!busy && text == kErrorText);
    statusGroup->setVisible(shown);
    const double s = m_scale;
    const int w = static_cast<int>(260 * s);
    const int h = static_cast<int>(50 * s);
    // Centred in an empty pane; a floating pill at the foot of a filled grid.
    const bool filled = _hallRoomArray->length() > 0 && !contextScroll->isHidden();
    // At scale 1 in a pane 600 high, y is 600 - 50 - 16 = 534 over a filled grid and (600 - 50) /
    // 2 = 275 otherwise. A pane too low for the pill gets y 0.
    const int y = filled ? height() - h - static_cast<int>(16 * s) : (height() - h) / 2;
    statusGroup->setGeometry((width() - w) / 2, std::max(0, y), w, h);
    // The pill shares its parent with the scroller and has to be on top to float over the tiles.
    statusGroup->raise();
    updateEmptyHint();
}

void HallRightGroup::updateEmptyHint() {
    // The hint needs an empty list, a visible scroller and no status, so it does not appear while
    // the first page is loading.
    const bool empty =
        _hallRoomArray->length() == 0 && !contextScroll->isHidden() && statusGroup->isHidden();
    if (empty) {
        const QRect area = contextScroll->geometry();
        const int w = static_cast<int>(260 * m_scale);
        const int h = static_cast<int>(120 * m_scale);
        // One third of the free height goes above the hint: in an area 420 high, a hint of 120
        // starts 100 below the top.
        m_emptyHint->setGeometry(area.center().x() - w / 2, area.top() + (area.height() - h) / 3, w,
                                 h);
    }
    m_emptyHint->setVisible(empty);
}

void HallRightGroup::updateTitle() {
    m_titleLabel->setText(_title);
    const QString icon = ktv_Chat::getInstance().siteInfo()._item_icon;
    if (icon.isEmpty()) {
        titleImag->hide();
        return;
    }
    // The picture may arrive after the label has been destroyed; the guarded pointer is then null
    // and the answer is dropped.
    QPointer<QLabel> target(titleImag);
    HallContext::getInstanceOfLoadHelper()->loadBytes(
        icon, titleImag, [target](const ImageLoadHelper::Answer& a) {
            if (!target || !a.picture)
                return;
            target->setPixmap(QPixmap::fromImage(*a.picture));
            target->show();
        });
}

void HallRightGroup::syncTiles() {
    const std::vector<RoomObjectPtr> rooms = _hallRoomArray->items();
    // Tiles keep their room where it did not change; new rooms get new tiles.
    // A tile may be the one whose tap is being handled: it goes on a later turn.
    while (m_tiles.size() > rooms.size()) {
        // The tile lets go of its room now, since it lives on until its deferred deletion.
        m_tiles.back()->setRoom(nullptr);
        m_tiles.back()->hide();
        m_tiles.back()->deleteLater();
        m_tiles.pop_back();
    }
    for (size_t i = 0; i < rooms.size(); ++i) {
        // The loop above leaves no more tiles than rooms, so the index reaches the tile count
        // exactly when one more is needed.
        if (i == m_tiles.size()) {
            auto* tile = new HallRightGroupInnerClass0(this, roomDataGroup);
            tile->installEventFilter(this);
            m_tiles.push_back(tile);
            // Qt keeps a child hidden when it is created under a parent already on screen, so the
            // tile must be shown explicitly.
            tile->show();
        }
        m_tiles[i]->setRoom(rooms[i]);
    }
    layoutTiles();
}

void HallRightGroup::layoutTiles() {
    const double s = m_scale;
    const int margin = static_cast<int>(20 * s);
    const int top = static_cast<int>(10 * s);
    const int titleH = static_cast<int>(40 * s);
    titleContext->setGeometry(margin, top, std::max(0, width() - 2 * margin), titleH);
    const int scrollTop = top + titleH + static_cast<int>(10 * s);
    // The scroller starts 4 * s left of the title and the tiles are indented by the same amount
    // inside it, which lines the two up and leaves a little room around the tiles.
    contextScroll->setGeometry(margin - static_cast<int>(4 * s), scrollTop,
                               std::max(0, width() - 2 * margin + static_cast<int>(8 * s)),
                               std::max(0, height() - scrollTop));
    const int gap = static_cast<int>(14 * s);
    // Room for the scroll bar whether it shows or not, so no tile ever sits under it.
    const int inner = contextScroll->width() -
                      contextScroll->verticalScrollBar()->sizeHint().width() -
                      static_cast<int>(8 * s);
    const int minTile = static_cast<int>(168 * s);
    // n tiles need n * minTile + (n - 1) * gap, which gives this quotient. At scale 1 with inner
    // 750, (750 + 14) / (168 + 14) is 4 columns, and each tile widens to (750 - 42) / 4 = 177. A
    // narrower pane still gets one column, even below the minimum width.
    const int cols = std::max(1, (inner + gap) / (minTile + gap));
    const int tileW = std::max(1, (inner - gap * (cols - 1)) / cols);
    const int tileH = static_cast<int>(HallRoomItemRenderer::kTileHeight * s);
    const int pad = static_cast<int>(4 * s);
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        // Tiles fill row by row: with 4 columns, tile 5 lands in column 1 of row 1, counted from
        // 0.
        const int c = static_cast<int>(i) % cols;
        const int r = static_cast<int>(i) / cols;
        m_tiles[i]->setGeometry(pad + c * (tileW + gap), pad + r * (tileH + gap), tileW, tileH);
    }
    // Rounds up: 9 tiles in 4 columns make (9 + 3) / 4 = 3 rows, and no tiles make 0.
    const int rows = (static_cast<int>(m_tiles.size()) + cols - 1) / cols;
    // The extra 60 * s below the last row is where the status pill floats when the list is
    // scrolled to its end.
    roomDataGroup->resize(inner + pad * 2,
                          std::max(1, pad * 2 + rows * tileH + std::max(0, rows - 1) * gap +
                                          static_cast<int>(60 * s)));
    // Passes the present state back in, only to place the pill and the hint for the new geometry.
    setStatus(!statusGroup->isHidden(), !statusbusy->isHidden(), requestLabel->text());
}

void HallRightGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTiles();
}

bool HallRightGroup::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press counts only while the scroller is enabled, that is, with no request running.
        if (contextScroll->isEnabled())
            _bScroll = true;
        break;
    case QEvent::Leave:
        // Leaving a tile or the tile host happens while the pointer moves about inside the grid
        // and does not end the pull; leaving the viewport does.
        if (watched != contextScroll->viewport())
            break;
        [[fallthrough]];
    case QEvent::MouseButtonRelease:
        if (_bScroll) {
            // Cleared at the first release, so the same release reaching another filtered widget
            // does not ask for a second page.
            _bScroll = false;
            // When all the tiles fit, value and maximum are equal, so a plain tap also gets this
            // far; the page check in getRoomList then decides.
            const QScrollBar* bar = contextScroll->verticalScrollBar();
            // Qt never scrolls past the end, so being at it counts as pulling past it. The page
            // is asked once the release has reached the tile under it: disabling the scroller
            // now would swallow the tile's tap.
            if (bar->value() >= bar->maximum())
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // By the time the queued call runs, the tap may have led to a login or a
                        // release that ended listening, and then no page must be asked for.
                        if (m_listening)
                            getRoomList();
                    },
                    Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    // The events are only observed here; passing them to the base class lets the tiles and the
    // scroller handle them as usual.
    return QWidget::eventFilter(watched, event);
}
