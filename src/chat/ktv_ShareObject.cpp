#include "chat/ktv_ShareObject.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcMirror, "lorimo.chat.mirror")

ktv_ShareObject::ktv_ShareObject(QString name)
    : m_obname(std::move(name)) {}

QString ktv_ShareObject::idText(const Json& id) {
    return toText(id);
}

std::ptrdiff_t ktv_ShareObject::find(const QString& id) const {
    const auto it = m_index.find(id);
    return it == m_index.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

void ktv_ShareObject::renumberFrom(size_t at) {
    for (size_t i = at; i < m_slots.size(); ++i)
        *m_slots[i] = i;
}

void ktv_ShareObject::eraseAt(size_t at) {
    const QString id = m_obArray[at].id;
    m_obArray.erase(m_obArray.begin() + static_cast<std::ptrdiff_t>(at));
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(at));
    m_index.erase(id);
    renumberFrom(at);
}

bool ktv_ShareObject::insertAt(Entry entry, const Json& pos) {
    if (m_obArray.size() >= kMaxEntries)
        return false;
    // Numeric text counts as its number; anything that isn't a whole position in range appends.
    const double p = toReal(pos);
    const size_t len = m_obArray.size();
    size_t at = len;
    if (std::isfinite(p) && std::floor(p) == p && p >= 1 && p <= static_cast<double>(len) + 1)
        at = static_cast<size_t>(p) - 1;
    auto [slot, added] = m_index.try_emplace(entry.id, at);
    Q_ASSERT(added);
    m_obArray.insert(m_obArray.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(at), &slot->second);
    renumberFrom(at + 1);
    return true;
}

bool ktv_ShareObject::Add(const Json& record) {
    const QString id = idText(json::field(record, "id"));
    if (const auto at = find(id); at >= 0)
        eraseAt(static_cast<size_t>(at));
    return insertAt(Entry{id, json::field(record, "ob")}, json::field(record, "pos"));
}

void ktv_ShareObject::Del(const Json& record) {
    if (const auto at = find(idText(json::field(record, "id"))); at >= 0)
        eraseAt(static_cast<size_t>(at));
}

bool ktv_ShareObject::MOD(const Json& record) {
    const QString id = idText(json::field(record, "id"));
    if (const auto at = find(id); at >= 0) {
        m_obArray[static_cast<size_t>(at)].ob = json::field(record, "ob");
        return true;
    }
    return insertAt(Entry{id, json::field(record, "ob")}, json::field(record, "pos"));
}

size_t ktv_ShareObject::SEND(const Json& records) {
    if (!records.is_array())
        return 0;
    size_t dropped = 0;
    for (const Json& r : records) {
        const QString id = idText(json::field(r, "id"));
        if (const auto at = find(id); at >= 0)
            m_obArray[static_cast<size_t>(at)].ob = json::field(r, "ob");
        else if (!insertAt(Entry{id, json::field(r, "ob")}, Json()))
            ++dropped;
    }
    return dropped;
}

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
        qCWarning(lcMirror) << "shared object" << m_obname << "is full at" << kMaxEntries
                            << "entries:" << dropped << "new entries dropped";
    if (auto fn = UpdateAll)
        fn(m_obArray);
}
