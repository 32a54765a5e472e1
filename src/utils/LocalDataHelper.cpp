#include "utils/LocalDataHelper.h"

#include "platform/store/LocalStore.h"

#include <algorithm>

namespace {

const QString kRecentRooms = QStringLiteral("recentRooms");
const QString kIsFirst = QStringLiteral("isFirst");

} // namespace

std::optional<Json> LocalDataHelper::roomRecord(const Json& value) {
    if (!value.is_object() || toU32(value, "_id") == 0)
        return std::nullopt;
    // Written in the order of the room's fields.
    Json r = Json::object();
    auto number = [&](const char* k) { r[k] = toU32(value, k); };
    auto text = [&](const char* k) {
        const Json& v = json::field(value, k);
        r[k] = v.is_string() ? v : Json("");
    };
    number("_curuser");
    text("_description");
    text("_face");
    text("_host");
    number("_id");
    number("_maxuser");
    text("_name");
    text("_nick");
    number("_port");
    number("_rank");
    text("_simple_name");
    text("_site");
    const Json& load = json::field(value, "_load");
    r["_load"] = load.is_boolean() ? load.get<bool>() : true;
    return r;
}

std::vector<Json> LocalDataHelper::recentRoomsFrom(const Json& list) {
    std::vector<Json> out;
    if (!list.is_array())
        return out;
    for (const Json& entry : list) {
        if (out.size() == kMaxRecentRooms)
            break;
        std::optional<Json> room = roomRecord(entry);
        if (!room)
            continue;
        const uint32_t id = toU32(*room, "_id");
        if (std::any_of(out.begin(), out.end(),
                        [id](const Json& r) { return toU32(r, "_id") == id; }))
            continue;
        out.push_back(std::move(*room));
    }
    return out;
}

void LocalDataHelper::addRecentRoom(const Json& room) {
    std::optional<Json> record = roomRecord(room);
    if (!record)
        return;
    LocalStore& store = LocalStore::open();
    // The new record goes first, so reading the list back keeps it and drops every older
    // entry with its number; a damaged list comes out clean as well.
    Json list = Json::array();
    list.push_back(std::move(*record));
    const Json& stored = store.get(kRecentRooms);
    if (stored.is_array())
        list.insert(list.end(), stored.begin(), stored.end());
    Json kept = Json::array();
    for (Json& r : recentRoomsFrom(list))
        kept.push_back(std::move(r));
    store.set(kRecentRooms, kept);
}

std::optional<std::vector<Json>> LocalDataHelper::getRecentRooms() {
    const Json& stored = LocalStore::open().get(kRecentRooms);
    if (!stored.is_array())
        return std::nullopt;
    return recentRoomsFrom(stored);
}

bool LocalDataHelper::isSecondOpen() {
    LocalStore& store = LocalStore::open();
    const Json& v = store.get(kIsFirst);
    const bool was = v.is_boolean() && v.get<bool>();
    store.set(kIsFirst, true);
    return was;
}
