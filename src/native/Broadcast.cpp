/*
 * Copies the five fields of a status record without checking that the tag is known.
 */
#include "native/Broadcast.h"

Broadcast Broadcast::fromRecord(const Json& record) {
    Broadcast b;
    b.tag = toText(record, "tag");
    b.content = toText(record, "content");
    b.img_url = toText(record, "img_url");
    b.time = toText(record, "time");
    b.roomid = toU32(record, "roomid");
    return b;
}
