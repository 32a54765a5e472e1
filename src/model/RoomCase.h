#pragma once

#include "model/ChildMenuObject.h"
#include "platform/core/Json.h"
#include "platform/core/ObservableList.h"

#include <QString>

#include <cstdint>
#include <memory>

// One room category of the hall menu, with its rows. The hall's category menu builds these; the
// chat session keeps them in its category list across rooms.
class RoomCase {
public:
    RoomCase() = default;
    virtual ~RoomCase() = default;
    RoomCase(const RoomCase&) = delete;
    RoomCase& operator=(const RoomCase&) = delete;

    QString name;
    Json id;      // as the server answered it
    Json curuser; // as the server answered it
    // Position of its section in the menu: 1 for the first category.
    int32_t kind = 0;
    std::shared_ptr<ObservableList<ChildMenuObject>> child_menu =
        std::make_shared<ObservableList<ChildMenuObject>>();
};
