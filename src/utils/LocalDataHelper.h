#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <vector>

// The recently entered rooms and the first-open flag of the store "lorimo".
//
// A room is kept as a plain record with the thirteen fields of a directory room under their
// names ("_curuser" ... "_load"); room tiles pass their room's record and readers build new
// rooms from what they get back. The list holds at most six rooms, newest first, never two
// with the same "_id", and never room 0.
class LocalDataHelper {
public:
    static constexpr std::size_t kMaxRecentRooms = 6;

    // Puts the room first, dropping every earlier entry with its number. A record without a
    // room number is ignored.
    static void addRecentRoom(const Json& room);
    // Nothing when the key is absent or not a list.
    [[nodiscard]] static std::optional<std::vector<Json>> getRecentRooms();
    // The stored "isFirst" (false when absent); stores it as true.
    static bool isSecondOpen();

    // A room record with every field in its type, or nothing when it is not a record or has
    // no room number.
    [[nodiscard]] static std::optional<Json> roomRecord(const Json& value);
    // The stored list as readers get it: valid records, first of each number, at most six.
    [[nodiscard]] static std::vector<Json> recentRoomsFrom(const Json& list);
};
