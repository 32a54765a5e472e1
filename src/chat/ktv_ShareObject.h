#pragma once

#include "platform/core/Json.h"

#include <QHashFunctions> // std::hash<QString>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The client copy of one named server shared object: an ordered list of entries {id, ob} that
// the server changes by "ADD", "Del", "MOD" and "SEND" events, with optional observers.
//
// Promises: ids are compared and stored as text (7 and 7.0 are "7", "07" is not); an id is
// never listed twice after Add; positions are 1-based, -1 or any position outside
// 1..length+1 (or a missing or non-integer one) appends. Ids are found through an index and
// positions through a list of short blocks, so no event of a message costs a scan of the mirror.
// No part of the client reads a mirror, so one holds at most kMaxEntries: past it a new id is
// dropped while listed ones still change, and apply() logs one line per message with the number
// dropped.
class ktv_ShareObject {
public:
    static constexpr size_t kMaxEntries = 10000;

    struct Entry {
        QString id;
        Json ob;
    };
    using EntryObserver = std::function<void(const QString& id, const Json& ob)>;
    using SendObserver = std::function<void(const Json& data)>;
    using AllObserver = std::function<void(const std::vector<Entry>& entries)>;

    explicit ktv_ShareObject(QString name);
    ktv_ShareObject(const ktv_ShareObject&) = delete;
    ktv_ShareObject& operator=(const ktv_ShareObject&) = delete;

    // Each returns false when it dropped a new id because the mirror is full.
    bool Add(const Json& record);
    void Del(const Json& record);
    bool MOD(const Json& record);
    // The number of new ids dropped.
    size_t SEND(const Json& records);

    // Applies the "obAray" events of one "ShareObject" message in order, calling the observers
    // (not for a dropped id), then UpdateAll once.
    void apply(const Json& events);

    // The text form of an id, by the number-to-text rules of the wire's script origin.
    [[nodiscard]] static QString idText(const Json& id);

    [[nodiscard]] const QString& obname() const { return m_obname; }
    // The entries in order (a copy made on the first call after a change).
    [[nodiscard]] const std::vector<Entry>& obArray() const;

    EntryObserver UpdateAdd;
    EntryObserver UpdateDel;
    EntryObserver UpdateMod;
    SendObserver UpdateSend;
    AllObserver UpdateAll;

private:
    // A run of consecutive entries. Blocks hold between kBlock / 2 and 2 * kBlock entries (the
    // last may hold fewer), so finding a position walks the blocks and then one block.
    struct Block {
        std::vector<Entry> entries;
    };
    static constexpr size_t kBlock = 64;

    // The listed entry with this id, or null.
    [[nodiscard]] Entry* find(const QString& id);
    // False, with nothing stored, when the id is new and the mirror is full.
    bool insertAt(Entry entry, const Json& pos);
    void erase(const QString& id);
    void split(size_t block);
    void changed() { m_flatStale = true; }

    QString m_obname;
    std::vector<std::unique_ptr<Block>> m_blocks;
    // The block holding each listed id.
    std::unordered_map<QString, Block*> m_where;
    size_t m_size = 0;
    mutable std::vector<Entry> m_flat;
    mutable bool m_flatStale = false;
};
