/*
 * Shows the session's stamps as tiles and turns a tap into a stamp for the recipient chosen in the
 * base pane. The tap listener and the catalogue connection are made in creationComplete and undone
 * in release.
 */
#include "ui/SealFrame.h"

#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "event/StampClickEvent.h"
#include "item/StampItemRenderer.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "ui/TileGrid.h"

SealFrame::SealFrame(QWidget* parent, double scale, ktv_Chat* chat)
    : RecipientPickerPane(parent, scale, chat, QStringLiteral("印章"), REFUSAL, false)
    , _stampArray(&this->chat().stampList()) {
    stampDataGroup = new TileGrid(QStringLiteral("暂无可用的印章"), scaleUI(), this);
}

SealFrame::~SealFrame() {
    // The listener captures this, so it is also removed here in case release was not called first.
    StampClickEvent::stampSelectDispatcher().removeOwner(this);
}

void SealFrame::creationComplete() {
    StampClickEvent::stampSelectDispatcher().listen<StampClickEvent>(
        StampClickEvent::STAMPSELECT_EVENT, this, [this](StampClickEvent& e) { onTap(e); });
    connect(_stampArray, &ListNotifier::changed, this, [this] { syncTiles(); });
    // The changed signal tells only of later changes, so the tiles for the present catalogue are
    // filled here.
    syncTiles();
}

void SealFrame::release() {
    RecipientPickerPane::release();
    StampClickEvent::stampSelectDispatcher().removeOwner(this);
    _propTabBar.clear();
    // The catalogue is disconnected before the tiles are dropped, so a later change cannot fill
    // the grid again.
    disconnect(_stampArray, nullptr, this, nullptr);
    dropTiles(*stampDataGroup, m_tiles);
}

void SealFrame::onTap(StampClickEvent& event) {
    if (!isEnabled() || event._stampId.isEmpty() || event._stampType.isEmpty())
        return;
    if (refused())
        return;
    const QString to = QString::number(toPeopleNumber());
    chat().SendStamp(to, event._stampType, event._stampId);
    if (myInfo()._Money.get() >= event._price)
        ServiceExtension::getInstance().checkGiftFlow(to, event._name, 1, event._price);
}

void SealFrame::syncTiles() {
    fillTiles(*stampDataGroup, m_tiles, *_stampArray, scaleUI());
}

void SealFrame::resizeEvent(QResizeEvent* event) {
    RecipientPickerPane::resizeEvent(event);
    stampDataGroup->setGeometry(gridRect());
}
