/*
 * Builds room records from two JSON forms and writes one of them back. Both readers share build()
 * and differ only in the key prefix, while toRecord() writes the underscored form that
 * fromRecord() takes. The constructor, build() and toRecord() each list the fields, so a new field
 * has to be added to all three.
 */
#include "model/RoomObject.h"

RoomObject::RoomObject(uint32_t curuser, QString description, QString face, QString host,
                       uint32_t id, uint32_t maxuser, QString name, QString nick, uint32_t port,
                       uint32_t rank, QString simpleName, QString site, bool load)
    : _curuser(this, "_curuser", curuser)
    , _description(this, "_description", std::move(description))
    , _face(this, "_face", std::move(face))
    , _host(this, "_host", std::move(host))
    , _id(this, "_id", id)
    , _maxuser(this, "_maxuser", maxuser)
    , _name(this, "_name", std::move(name))
    , _nick(this, "_nick", std::move(nick))
    , _port(this, "_port", port)
    , _rank(this, "_rank", rank)
    , _simple_name(this, "_simple_name", std::move(simpleName))
    , _site(this, "_site", std::move(site))
    , _load(this, "_load", load) {}

namespace {

// Keys of a directory entry and of a stored record differ only by the leading underscore.
std::shared_ptr<RoomObject> build(const Json& v, const char* prefix) {
    // With the prefix "_", "rank" becomes "_rank"; with an empty prefix it stays "rank".
    auto key = [prefix](const char* name) { return std::string(prefix) + name; };
    // The arguments go by position and neighbours share types, so two swapped ones would still
    // compile.
    return std::make_shared<RoomObject>(
        toU32(v, key("curuser")), toText(v, key("description")), toText(v, key("face")),
        toText(v, key("host")), toU32(v, key("id")), toU32(v, key("maxuser")),
        toText(v, key("name")), toText(v, key("nick")), toU32(v, key("port")),
        toU32(v, key("rank")), toText(v, key("simple_name")), toText(v, key("site")), true);
}

} // namespace

std::shared_ptr<RoomObject> RoomObject::fromEntry(const Json& entry) {
    return build(entry, "");
}

std::shared_ptr<RoomObject> RoomObject::fromRecord(const Json& record) {
    return build(record, "_");
}

Json RoomObject::toRecord() const {
    Json r = Json::object();
    r["_curuser"] = _curuser.get();
    r["_description"] = jsonText(_description);
    r["_face"] = jsonText(_face);
    r["_host"] = jsonText(_host);
    r["_id"] = _id.get();
    r["_maxuser"] = _maxuser.get();
    r["_name"] = jsonText(_name);
    r["_nick"] = jsonText(_nick);
    r["_port"] = _port.get();
    r["_rank"] = _rank.get();
    r["_simple_name"] = jsonText(_simple_name);
    r["_site"] = jsonText(_site);
    // Stored but not read back: build() passes true, so a record saved with false returns as true.
    r["_load"] = _load.get();
    return r;
}
