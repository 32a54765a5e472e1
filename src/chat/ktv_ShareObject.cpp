#include "chat/ktv_ShareObject.h"

#include <cmath>

ktv_ShareObject::ktv_ShareObject(QString name, ktv_ws* transport)
    : m_obname(std::move(name))
    , m_transport(transport) {}

QString ktv_ShareObject::idText(const Json& id) {
    return toText(id);
}

qsizetype ktv_ShareObject::find(const QString& id) const {
    for (size_t i = 0; i < m_obArray.size(); ++i)
        if (m_obArray[i].id == id)
            return static_cast<qsizetype>(i);
    return -1;
}

void ktv_ShareObject::insertAt(Entry entry, const Json& pos) {
    // Numeric text counts as its number; anything that isn't a whole position in range appends.
    const double p = toReal(pos);
    const auto len = static_cast<double>(m_obArray.size());
    if (std::isfinite(p) && std::floor(p) == p && p >= 1 && p <= len + 1) {
        const auto at = static_cast<std::ptrdiff_t>(p) - 1;
        m_obArray.insert(m_obArray.begin() + at, std::move(entry));
        return;
    }
    m_obArray.push_back(std::move(entry));
}

void ktv_ShareObject::Add(const Json& record) {
    const QString id = idText(json::field(record, "id"));
    if (const qsizetype at = find(id); at >= 0)
        m_obArray.erase(m_obArray.begin() + at);
    insertAt(Entry{id, json::field(record, "ob")}, json::field(record, "pos"));
}

void ktv_ShareObject::Del(const Json& record) {
    if (const qsizetype at = find(idText(json::field(record, "id"))); at >= 0)
        m_obArray.erase(m_obArray.begin() + at);
}

void ktv_ShareObject::MOD(const Json& record) {
    const QString id = idText(json::field(record, "id"));
    if (const qsizetype at = find(id); at >= 0) {
        m_obArray[static_cast<size_t>(at)].ob = json::field(record, "ob");
        return;
    }
    insertAt(Entry{id, json::field(record, "ob")}, json::field(record, "pos"));
}

void ktv_ShareObject::SEND(const Json& records) {
    if (!records.is_array())
        return;
    for (const Json& r : records) {
        const QString id = idText(json::field(r, "id"));
        if (const qsizetype at = find(id); at >= 0)
            m_obArray[static_cast<size_t>(at)].ob = json::field(r, "ob");
        else
            m_obArray.push_back(Entry{id, json::field(r, "ob")});
    }
}

void ktv_ShareObject::apply(const Json& events) {
    if (!events.is_array())
        return;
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
            Add(data);
            if (auto fn = UpdateAdd)
                fn(id, ob);
        } else if (k == "Del") {
            Del(data);
            if (auto fn = UpdateDel)
                fn(id, ob);
        } else if (k == "MOD") {
            MOD(data);
            if (auto fn = UpdateMod)
                fn(id, ob);
        } else if (k == "SEND") {
            SEND(data);
            if (auto fn = UpdateSend)
                fn(data);
        }
    }
    if (auto fn = UpdateAll)
        fn(m_obArray);
}
