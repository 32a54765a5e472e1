/*
 * Keeps listeners in per-type lists of shared entries and calls them synchronously from a copied
 * list. Removal takes an entry out of its list and also marks it, which is how a dispatch already
 * running over its copy learns of it. One connection per owner object watches for its destruction
 * and is dropped with the owner's last listener. All of this lives in a shared state block, so a
 * dispatch can outlast the dispatcher.
 */
#include "platform/core/EventDispatcher.h"

#include <QHash>

#include <unordered_map>
#include <vector>

namespace {
// hadOwner tells a listener that never had an owner from one whose owner has died, since the
// QPointer is null in both cases.
struct Entry {
    EventDispatcher::ListenerId id = 0;
    QPointer<QObject> owner;
    bool hadOwner = false;
    bool removed = false;
    EventDispatcher::Listener fn;
};
using EntryPtr = std::shared_ptr<Entry>;
} // namespace

struct EventDispatcher::State {
    QHash<QString, std::vector<EntryPtr>> byType;
    std::unordered_map<const QObject*, QMetaObject::Connection> ownerWatch;
    ListenerId nextId = 1;

    // The mark is set before the list lets go of the entry, because a running dispatch may still
    // hold it. Lists left empty are erased too.
    void dropIf(const std::function<bool(const Entry&)>& pred) {
        for (auto it = byType.begin(); it != byType.end();) {
            auto& list = it.value();
            std::erase_if(list, [&](const EntryPtr& e) {
                if (pred(*e)) {
                    e->removed = true;
                    return true;
                }
                return false;
            });
            it = list.empty() ? byType.erase(it) : std::next(it);
        }
        forgetUnusedOwners();
    }

    // Looks through all types, since an owner dropped from one type may still listen to another.
    void forgetUnusedOwners() {
        for (auto it = ownerWatch.begin(); it != ownerWatch.end();) {
            bool used = false;
            for (const auto& list : std::as_const(byType)) {
                for (const auto& e : list) {
                    if (e->owner.data() == it->first) {
                        used = true;
                        break;
                    }
                }
                if (used)
                    break;
            }
            if (!used) {
                QObject::disconnect(it->second);
                it = ownerWatch.erase(it);
            } else {
                ++it;
            }
        }
    }
};

EventDispatcher::EventDispatcher()
    : m_state(std::make_shared<State>()) {}

EventDispatcher::~EventDispatcher() {
    for (auto& [owner, conn] : m_state->ownerWatch)
        QObject::disconnect(conn);
    // If a listener destroys the dispatcher, the running dispatch still holds its copy; the marks
    // make it skip the remaining listeners.
    for (auto& list : m_state->byType)
        for (auto& e : list)
            e->removed = true;
}

EventDispatcher::ListenerId EventDispatcher::addEventListener(const QString& type, QObject* owner,
                                                              Listener listener) {
    auto entry = std::make_shared<Entry>();
    entry->id = m_state->nextId++;
    entry->owner = owner;
    entry->hadOwner = owner != nullptr;
    entry->fn = std::move(listener);
    m_state->byType[type].push_back(entry);
    if (owner && !m_state->ownerWatch.contains(owner)) {
        // The callback holds the state weakly, so an owner's connection neither keeps the state
        // alive nor touches it after it is gone.
        std::weak_ptr<State> weak = m_state;
        m_state->ownerWatch[owner] = QObject::connect(owner, &QObject::destroyed, [weak, owner]() {
            if (auto state = weak.lock()) {
                state->ownerWatch.erase(owner);
                // Qt clears QPointers before it emits destroyed, so the dying owner's entries are
                // found by their null pointer and not by comparing addresses.
                state->dropIf([](const Entry& e) { return e.hadOwner && e.owner.isNull(); });
            }
        });
    }
    return entry->id;
}

void EventDispatcher::removeListener(ListenerId id) {
    m_state->dropIf([id](const Entry& e) { return e.id == id; });
}

void EventDispatcher::removeEventListener(const QString& type, const QObject* owner) {
    auto it = m_state->byType.find(type);
    if (it == m_state->byType.end())
        return;
    std::erase_if(it.value(), [owner](const EntryPtr& e) {
        if (e->owner.data() == owner) {
            e->removed = true;
            return true;
        }
        return false;
    });
    if (it.value().empty())
        m_state->byType.erase(it);
    m_state->forgetUnusedOwners();
}

void EventDispatcher::removeOwner(const QObject* owner) {
    m_state->dropIf([owner](const Entry& e) { return e.owner.data() == owner; });
}

void EventDispatcher::removeAll() {
    m_state->dropIf([](const Entry&) { return true; });
}

bool EventDispatcher::hasEventListener(const QString& type) const {
    return listenerCount(type) > 0;
}

int EventDispatcher::listenerCount(const QString& type) const {
    auto it = m_state->byType.constFind(type);
    if (it == m_state->byType.constEnd())
        return 0;
    int n = 0;
    // Entries whose owner has died are not counted, even if they are still in the list.
    for (const auto& e : it.value())
        if (!e->removed && !(e->hadOwner && e->owner.isNull()))
            ++n;
    return n;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // The state is held for the whole dispatch: a listener may destroy this dispatcher.
    std::shared_ptr<State> state = m_state;
    auto it = state->byType.constFind(event.type());
    if (it == state->byType.constEnd())
        return true;
    // Copying the shared pointers lets listeners add or remove entries, which may reallocate or
    // erase the live list, without disturbing this loop.
    const std::vector<EntryPtr> snapshot = it.value();
    for (const auto& e : snapshot) {
        if (e->removed || (e->hadOwner && e->owner.isNull()))
            continue;
        // Keep the callable alive even if the listener removes itself while running.
        EntryPtr keep = e;
        keep->fn(event);
        // The flag is read only after a call and is not cleared here: an event passed in already
        // stopped still reaches its first live listener, then the dispatch returns false.
        if (event.isPropagationStopped())
            return false;
    }
    return true;
}
