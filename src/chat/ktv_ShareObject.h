#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <functional>
#include <vector>

class ktv_ws;

// The client copy of one named server shared object: an ordered list of entries {id, ob} that
// the server changes by "ADD", "Del", "MOD" and "SEND" events, with optional observers.
//
// Promises: ids are compared and stored as text (7 and 7.0 are "7", "07" is not); an id is
// never listed twice after Add; positions are 1-based, -1 or any position outside
// 1..length+1 (or a missing or non-integer one) appends.
class ktv_ShareObject {
public:
    struct Entry {
        QString id;
        Json ob;
    };
    using EntryObserver = std::function<void(const QString& id, const Json& ob)>;
    using SendObserver = std::function<void(const Json& data)>;
    using AllObserver = std::function<void(const std::vector<Entry>& entries)>;

    ktv_ShareObject(QString name, ktv_ws* transport);

    void Add(const Json& record);
    void Del(const Json& record);
    void MOD(const Json& record);
    void SEND(const Json& records);

    // Applies the "obAray" events of one "ShareObject" message in order, calling the observers,
    // then UpdateAll once.
    void apply(const Json& events);

    // The text form of an id, by the number-to-text rules of the wire's script origin.
    [[nodiscard]] static QString idText(const Json& id);

    [[nodiscard]] const QString& obname() const { return m_obname; }
    [[nodiscard]] const std::vector<Entry>& obArray() const { return m_obArray; }
    [[nodiscard]] ktv_ws* transport() const { return m_transport; }

    EntryObserver UpdateAdd;
    EntryObserver UpdateDel;
    EntryObserver UpdateMod;
    SendObserver UpdateSend;
    AllObserver UpdateAll;

private:
    qsizetype find(const QString& id) const;
    void insertAt(Entry entry, const Json& pos);

    QString m_obname;
    ktv_ws* m_transport = nullptr; // held, not used
    std::vector<Entry> m_obArray;
};
