#pragma once

#include "platform/core/Json.h"
#include "platform/core/Observable.h"

#include <QString>

#include <cstdint>
#include <memory>

// One room of the directory, as the hall's grid shows it. Every field announces its changes.
// The same record travels to the recent rooms as a plain record of its thirteen fields under
// their own names.
class RoomObject : public ObservableRecord {
public:
    explicit RoomObject(uint32_t curuser = 0, QString description = {}, QString face = {},
                        QString host = {}, uint32_t id = 0, uint32_t maxuser = 0, QString name = {},
                        QString nick = {}, uint32_t port = 0, uint32_t rank = 0,
                        QString simpleName = {}, QString site = {}, bool load = true);

    // A directory entry of a room list answer ("id", "curuser", ... as numbers or decimal
    // texts); _load is true.
    [[nodiscard]] static std::shared_ptr<RoomObject> fromEntry(const Json& entry);
    // A stored recent room ("_curuser" ... "_site"); _load is true again.
    [[nodiscard]] static std::shared_ptr<RoomObject> fromRecord(const Json& record);
    // The thirteen fields under their names.
    [[nodiscard]] Json toRecord() const;

    Prop<uint32_t> _curuser;
    Prop<QString> _description;
    Prop<QString> _face;
    Prop<QString> _host;
    Prop<uint32_t> _id;
    Prop<uint32_t> _maxuser;
    Prop<QString> _name;
    Prop<QString> _nick;
    Prop<uint32_t> _port;
    Prop<uint32_t> _rank;
    Prop<QString> _simple_name;
    Prop<QString> _site;
    // True until a tile has asked for the room's picture once: later tiles showing the same
    // record take the disk copy without asking the server for its size.
    Prop<bool> _load;
};

using RoomObjectPtr = std::shared_ptr<RoomObject>;
