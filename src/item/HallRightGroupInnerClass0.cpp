#include "item/HallRightGroupInnerClass0.h"

#include "event/RoomLoginEvent.h"
#include "ui/HallRightGroup.h"
#include "utils/LocalDataHelper.h"

HallRightGroupInnerClass0::HallRightGroupInnerClass0(HallRightGroup* outer, QWidget* parent)
    : HallRoomItemRenderer(parent)
    , outerDocument(outer) {}

void HallRightGroupInnerClass0::onTap() {
    if (!room())
        return;
    // Copies: the listeners may clear the screen stack (and so this tile) while they run.
    const Json record = room()->toRecord();
    const uint32_t id = room()->_id;
    RoomLoginEvent e(RoomLoginEvent::ROOMLOGIN_EVENT, id);
    RoomLoginEvent::roomLoginDispatcher().dispatchEvent(e);
    LocalDataHelper::addRecentRoom(record);
}
