#pragma once

#include "platform/core/Event.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// Synchronous event bus keyed by type text.
//
// Promises:
// - listeners of a type are called in the order they subscribed;
// - a dispatch runs over a snapshot of the listeners taken when it starts: a listener added
//   during the dispatch is not called by it; one removed during it, or whose owner was
//   destroyed, is skipped;
// - a listener may stop the notification (Event::stopPropagation);
// - listeners are tied to an owner QObject and dropped when it is destroyed;
// - the dispatcher may be destroyed by a listener during its own dispatch.
class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;
    using ListenerId = quint64;

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // owner may be null: such a listener lives until removed by id or by removeAll.
    ListenerId addEventListener(const QString& type, QObject* owner, Listener listener);

    // Typed form: the listener is called only with events of class E.
    template <class E>
    ListenerId listen(const QString& type, QObject* owner, std::function<void(E&)> listener) {
        return addEventListener(type, owner, [fn = std::move(listener)](Event& e) {
            if (auto* typed = dynamic_cast<E*>(&e))
                fn(*typed);
        });
    }

    void removeListener(ListenerId id);
    // Removes every listener of this owner for the type.
    void removeEventListener(const QString& type, const QObject* owner);
    // Removes every listener of this owner, for all types.
    void removeOwner(const QObject* owner);
    void removeAll();

    [[nodiscard]] bool hasEventListener(const QString& type) const;
    [[nodiscard]] int listenerCount(const QString& type) const;

    // Returns false when a listener stopped the notification.
    bool dispatchEvent(Event& event);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
