#pragma once

#include "platform/core/Observable.h"

#include <QString>

#include <cstdint>
#include <memory>

// One row of the hall menu: a sub-category of a room category, or the favourites row.
class ChildMenuObject : public ObservableRecord {
public:
    ChildMenuObject(uint32_t curuser, uint32_t id, QString label, uint32_t regionId, int32_t kind,
                    int32_t item)
        : _curuser(this, "_curuser", curuser)
        , _id(this, "_id", id)
        , label(this, "label", std::move(label))
        , _region_id(this, "_region_id", regionId)
        , _kind(this, "_kind", kind)
        , _item(this, "_item", item) {}

    Prop<uint32_t> _curuser;
    // The category the grid asks rooms for.
    Prop<uint32_t> _id;
    Prop<QString> label;
    Prop<uint32_t> _region_id;
    // Position of the row's section in the menu (0 the favourites) and of the row in it.
    Prop<int32_t> _kind;
    Prop<int32_t> _item;
};

using ChildMenuObjectPtr = std::shared_ptr<ChildMenuObject>;
