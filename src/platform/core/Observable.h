#pragma once

#include <QObject>
#include <QPointer>
#include <QVarLengthArray>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class ObservableRecord;

// One change of one field of an observable record.
struct PropertyChange {
    ObservableRecord* source = nullptr;
    const char* field = nullptr; // the field's name as declared, e.g. "_nick"
    QVariant oldValue;
    QVariant newValue;
};

// A record that is its own change notifier. Subscribers are called synchronously in the order
// they subscribed, over a snapshot; one removed (or whose owner died) meanwhile is skipped.
// Storage for subscribers is allocated only when someone subscribes, so large lists of records
// that nobody watches stay small.
class ObservableRecord {
public:
    using Handler = std::function<void(const PropertyChange&)>;
    using SubscriptionId = quint64;

    ObservableRecord() = default;
    virtual ~ObservableRecord();
    ObservableRecord(const ObservableRecord&) = delete;
    ObservableRecord& operator=(const ObservableRecord&) = delete;

    SubscriptionId subscribe(QObject* owner, Handler handler);
    SubscriptionId subscribe(Handler handler) { return subscribe(nullptr, std::move(handler)); }
    void unsubscribe(SubscriptionId id);
    void unsubscribeOwner(const QObject* owner);
    [[nodiscard]] bool hasListeners() const;

    void notify(const char* field, const QVariant& oldValue, const QVariant& newValue);

private:
    struct Sub {
        SubscriptionId id;
        QPointer<QObject> owner;
        bool hadOwner;
        bool removed;
        Handler fn;
    };
    struct Subs {
        Sub first{};
        bool firstTaken = false;
        // Most records have one or two subscribers: no separate allocation for the list.
        QVarLengthArray<std::shared_ptr<Sub>, 2> list;
        SubscriptionId next = 1;
    };
    std::shared_ptr<Subs> m_subs;
};

// A field of an observable record: assigning a different value notifies the record's
// subscribers with the field's name and the old and new value; assigning the same value does
// nothing.
template <class T>
class Prop {
public:
    Prop(ObservableRecord* record, const char* name, T initial = T{})
        : m_record(record)
        , m_name(name)
        , m_value(std::move(initial)) {}
    Prop(const Prop&) = delete;

    Prop& operator=(const T& v) {
        set(v);
        return *this;
    }
    Prop& operator=(const Prop& other) {
        set(other.m_value);
        return *this;
    }

    void set(const T& v) {
        if (same(m_value, v))
            return;
        T old = std::exchange(m_value, v);
        if (m_record->hasListeners())
            m_record->notify(m_name, QVariant::fromValue(old), QVariant::fromValue(m_value));
    }

    [[nodiscard]] const T& get() const { return m_value; }
    operator const T&() const { return m_value; }
    [[nodiscard]] const T* operator->() const { return &m_value; }
    [[nodiscard]] const char* name() const { return m_name; }

private:
    static bool same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            // NaN stored over NaN is no change.
            return a == b || (a != a && b != b);
        } else {
            return a == b;
        }
    }

    ObservableRecord* m_record;
    const char* m_name;
    T m_value;
};
