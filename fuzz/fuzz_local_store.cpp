// Arbitrary bytes as the local store's file, through every reader of its keys.
#include "platform/store/LocalStore.h"
#include "platform/store/StoredUser.h"
#include "utils/LocalDataHelper.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Json store = LocalStore::decode(bytes);
    // Decoding must give an object for any input, empty or malformed bytes included, because the
    // readers below look up keys in it.
    if (!store.is_object())
        __builtin_trap();
    if (auto user = StoredUser::fromRecord(json::field(store, "user")))
        (void)user->toRecord();
    const std::vector<Json> rooms =
        LocalDataHelper::recentRoomsFrom(json::field(store, "recentRooms"));
    // This bound also keeps the pairwise comparison below short.
    if (rooms.size() > LocalDataHelper::kMaxRecentRooms)
        __builtin_trap();
    // Compares every pair once, since a room id may appear only once in the recent list.
    for (size_t i = 0; i < rooms.size(); ++i)
        for (size_t j = i + 1; j < rooms.size(); ++j)
            if (toU32(rooms[i], "_id") == toU32(rooms[j], "_id"))
                __builtin_trap();
    return 0;
}
