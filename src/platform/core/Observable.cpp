#include "platform/core/Observable.h"

ObservableRecord::~ObservableRecord() {
    if (m_subs) {
        for (auto& s : m_subs->list)
            s->removed = true;
        // The first subscriber lives inside the storage it is listed in; letting go of the list
        // frees both (a notification under way holds its own copies).
        m_subs->list.clear();
    }
}

ObservableRecord::SubscriptionId ObservableRecord::subscribe(QObject* owner, Handler handler) {
    if (!m_subs)
        m_subs = std::make_shared<Subs>();
    Sub made{m_subs->next++, QPointer<QObject>(owner), owner != nullptr, false, std::move(handler)};
    std::shared_ptr<Sub> sub;
    if (!m_subs->firstTaken) {
        // Most records have one subscriber: it shares the storage's allocation.
        m_subs->firstTaken = true;
        m_subs->first = std::move(made);
        sub = std::shared_ptr<Sub>(m_subs, &m_subs->first);
    } else {
        sub = std::make_shared<Sub>(std::move(made));
    }
    m_subs->list.push_back(sub);
    return sub->id;
}

void ObservableRecord::unsubscribe(SubscriptionId id) {
    if (!m_subs)
        return;
    m_subs->list.removeIf([id](const auto& s) {
        if (s->id == id) {
            s->removed = true;
            return true;
        }
        return false;
    });
}

void ObservableRecord::unsubscribeOwner(const QObject* owner) {
    if (!m_subs)
        return;
    m_subs->list.removeIf([owner](const auto& s) {
        if (s->owner.data() == owner) {
            s->removed = true;
            return true;
        }
        return false;
    });
}

bool ObservableRecord::hasListeners() const {
    if (!m_subs)
        return false;
    for (const auto& s : m_subs->list)
        if (!s->removed && !(s->hadOwner && s->owner.isNull()))
            return true;
    return false;
}

void ObservableRecord::notify(const char* field, const QVariant& oldValue,
                              const QVariant& newValue) {
    if (!m_subs)
        return;
    std::shared_ptr<Subs> keep = m_subs;
    // Drop subscribers whose owner is gone before taking the snapshot.
    keep->list.removeIf([](const auto& s) { return s->hadOwner && s->owner.isNull(); });
    const auto snapshot = keep->list;
    const PropertyChange change{this, field, oldValue, newValue};
    for (const auto& s : snapshot) {
        if (s->removed || (s->hadOwner && s->owner.isNull()))
            continue;
        auto hold = s;
        hold->fn(change);
    }
}
