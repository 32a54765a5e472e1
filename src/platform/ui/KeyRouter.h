#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QKeyEvent;

// The one application-level router of the device Back key. Escape counts as Back, so the
// desktop has one. Listeners are asked in the order they registered; the first that answers
// true consumes the press: no later listener and no widget sees it. The shell registers first,
// before any screen exists, so it always sees the key first.
//
// Screens register when they are added to the stage and remove themselves when they leave
// (removeOwner, or the owner's destruction). A listener may add or remove listeners, or
// destroy screens, while it runs: the press goes to a snapshot of the listeners, skipping
// those removed in the meantime.
class KeyRouter final : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<bool()>; // true: the press is consumed
    using ListenerId = quint64;

    // Installs itself as an application event filter on first use; lives for the whole run.
    [[nodiscard]] static KeyRouter& instance();

    ListenerId addBackListener(QObject* owner, Listener listener);
    void removeListener(ListenerId id);
    void removeOwner(const QObject* owner);
    [[nodiscard]] int listenerCount() const;

    // One Back press; true when a listener consumed it.
    bool dispatchBack();

    [[nodiscard]] static bool isBackKey(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyRouter();

    struct Entry {
        ListenerId id;
        QObject* owner;
        Listener fn;
        std::shared_ptr<bool> alive;
    };
    std::vector<Entry> m_entries;
    ListenerId m_next = 1;
};
