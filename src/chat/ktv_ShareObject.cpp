/*
 * Keeps an ordered list in short blocks, with an index from id to block, and replays server events
 * on it. Every change goes through erase(), insertAt() or a direct write to a found entry, and
 * each marks the flat copy stale so that obArray() rebuilds it on demand. The index must follow
 * each entry that moves between blocks, which happens when erase() joins a short block to its
 * neighbour and when split() halves a long one.
 */
#include "chat/ktv_ShareObject.h"

#include "platform/core/Log.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <iterator>


ktv_ShareObject::ktv_ShareObject(QString name)
    : m_obname(std::move(name)) {}

QString ktv_ShareObject::idText(const Json& id) {
    return toText(id);
}

// The index names the block, and a scan of that block finds the entry. The pointer is good only
// until the next insertion or removal, which may shift or move entries.
ktv_ShareObject::Entry* ktv_ShareObject::find(const QString& id) {
    const auto it = m_where.find(id);
    if (it == m_where.end())
        return nullptr;
    for (Entry& e : it->second->entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

// The returned reference is to a shared buffer: a later change followed by another call rewrites
// it, so callers that need the old list must copy it.
const std::vector<ktv_ShareObject::Entry>& ktv_ShareObject::obArray() const {
    if (m_flatStale) {
        m_flat.clear();
        m_flat.reserve(m_size);
        for (const auto& b : m_blocks)
            m_flat.insert(m_flat.end(), b->entries.begin(), b->entries.end());
        m_flatStale = false;
    }
    return m_flat;
}

void ktv_ShareObject::erase(const QString& id) {
    const auto it = m_where.find(id);
    if (it == m_where.end())
        return;
    Block* block = it->second;
    m_where.erase(it);
    auto& entries = block->entries;
    entries.erase(
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; }));
    --m_size;
    changed();
    const auto at = std::find_if(m_blocks.begin(), m_blocks.end(),
                                 [&](const auto& b) { return b.get() == block; });
    if (entries.empty()) {
        // The index holds raw block pointers; this block can go because its last id has already
        // left the index.
        m_blocks.erase(at);
        return;
    }
    // A short block joins the next one, so the blocks stay few.
    const auto next = at + 1;
    if (entries.size() < kBlock / 2 && next != m_blocks.end()) {
        // The index is repointed first, while the ids are still readable; the insert below moves
        // them out. The short block's entries go in front to keep the order.
        Block* into = next->get();
        for (auto& e : entries)
            m_where[e.id] = into;
        into->entries.insert(into->entries.begin(), std::make_move_iterator(entries.begin()),
                             std::make_move_iterator(entries.end()));
        m_blocks.erase(at);
        // Erasing from the block list invalidated the iterators, so the joined block is looked up
        // again. For example, 31 entries joining 100 give 131, above the limit of 128, and are
        // split into 65 and 66.
        const auto merged = std::find_if(m_blocks.begin(), m_blocks.end(),
                                         [&](const auto& b) { return b.get() == into; });
        if (into->entries.size() > 2 * kBlock)
            split(static_cast<size_t>(merged - m_blocks.begin()));
    }
}

void ktv_ShareObject::split(size_t block) {
    auto& from = m_blocks[block]->entries;
    auto half = std::make_unique<Block>();
    // The upper half moves to a new block right after this one: 129 entries leave 64 here and 65
    // there.
    const auto mid = from.begin() + static_cast<std::ptrdiff_t>(from.size() / 2);
    half->entries.assign(std::make_move_iterator(mid), std::make_move_iterator(from.end()));
    from.erase(mid, from.end());
    for (const auto& e : half->entries)
        m_where[e.id] = half.get();
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(half));
}

bool ktv_ShareObject::insertAt(Entry entry, const Json& pos) {
    if (m_size >= kMaxEntries)
        return false;
    // Numeric text counts as its number; anything that isn't a whole position in range appends.
    const double p = toReal(pos);
    size_t at = m_size;
    // With 3 entries, position 1 gives index 0 and position 4 gives index 3, the end; 0, 5 and 2.5
    // leave the append default.
    if (std::isfinite(p) && std::floor(p) == p && p >= 1 && p <= static_cast<double>(m_size) + 1)
        at = static_cast<size_t>(p) - 1;
    if (m_blocks.empty())
        m_blocks.push_back(std::make_unique<Block>());
    // The block the position falls in: appending goes to the last block straight away.
    size_t b = m_blocks.size() - 1;
    size_t offset = m_blocks[b]->entries.size();
    if (at < m_size) {
        b = 0;
        offset = at;
        // With blocks of 64 and 50 entries, position 70 is index 69, which becomes offset 5 in the
        // second block. Index 64 stays at the end of the first, which is the same place in the
        // order. The walk can't run off the list because the index is below the total size.
        while (offset > m_blocks[b]->entries.size()) {
            offset -= m_blocks[b]->entries.size();
            ++b;
        }
    }
    Block* block = m_blocks[b].get();
    // Must come before the insertion, which moves the entry and its id away.
    m_where.emplace(entry.id, block);
    block->entries.insert(block->entries.begin() + static_cast<std::ptrdiff_t>(offset),
                          std::move(entry));
    ++m_size;
    changed();
    if (block->entries.size() > 2 * kBlock)
        split(b);
    return true;
}

// The old entry goes first, so "pos" counts the list without it. This also frees a place, so
// adding a listed id again succeeds even in a full mirror.
bool ktv_ShareObject::Add(const Json& record) {
    const QString id = idText(json::field(record, "id"));
    erase(id);
    return insertAt(Entry{id, json::field(record, "ob")}, json::field(record, "pos"));
}

void ktv_ShareObject::Del(const Json& record) {
    erase(idText(json::field(record, "id")));
}

// A listed id keeps its place and only its value changes; "pos" matters just for an id that is
// new.
bool ktv_ShareObject::MOD(const Json& record) {
    const QString id = idText(json::field(record, "id"));
    if (Entry* e = find(id)) {
        e->ob = json::field(record, "ob");
        changed();
        return true;
    }
    return insertAt(Entry{id, json::field(record, "ob")}, json::field(record, "pos"));
}

// Merges the records into the list: entries the records don't name stay, and new ids are appended
// whatever "pos" they carry.
size_t ktv_ShareObject::SEND(const Json& records) {
    if (!records.is_array())
        return 0;
    size_t dropped = 0;
    for (const Json& r : records) {
        const QString id = idText(json::field(r, "id"));
        if (Entry* e = find(id)) {
            e->ob = json::field(r, "ob");
            changed();
        } else if (!insertAt(Entry{id, json::field(r, "ob")}, Json())) {
            ++dropped;
        }
    }
    return dropped;
}

// Event names are matched exactly, so "DEL" from the server is skipped. UpdateDel is called even
// for an id that wasn't listed, and UpdateAll even for an empty array.
void ktv_ShareObject::apply(const Json& events) {
    if (!events.is_array())
        return;
    size_t dropped = 0;
    // Observers may register others; copy each before the call so a change can't cut it off.
    for (const Json& e : events) {
        const Json& kind = json::field(e, "event");
        if (!kind.is_string())
            continue;
        const std::string& k = kind.get_ref<const std::string&>();
        const Json& data = json::field(e, "data");
        const QString id = idText(json::field(data, "id"));
        const Json& ob = json::field(data, "ob");
        if (k == "ADD") {
            if (!Add(data)) {
                ++dropped;
                continue;
            }
            if (auto fn = UpdateAdd)
                fn(id, ob);
        } else if (k == "Del") {
            Del(data);
            if (auto fn = UpdateDel)
                fn(id, ob);
        } else if (k == "MOD") {
            if (!MOD(data)) {
                ++dropped;
                continue;
            }
            if (auto fn = UpdateMod)
                fn(id, ob);
        } else if (k == "SEND") {
            dropped += SEND(data);
            if (auto fn = UpdateSend)
                fn(data);
        }
    }
    if (dropped > 0)
        qCWarning(logRoom) << "shared object" << m_obname << "is full at" << kMaxEntries
                            << "entries:" << dropped << "new entries dropped";
    if (auto fn = UpdateAll)
        fn(obArray());
}
