/*
 * Catches Back and Escape presses in an application-wide event filter and offers them to the
 * listeners until one returns true. eventFilter picks out the press, and dispatchBack walks a copy
 * of m_entries. The alive flag of an entry is shared between that copy and the list, so a removal
 * made by a listener also reaches the dispatch already under way.
 */
#include "platform/ui/KeyRouter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <memory>

KeyRouter& KeyRouter::instance() {
    // Never destroyed: screens may remove their listeners while the app shuts down.
    static auto* const router = new KeyRouter();
    return *router;
}

KeyRouter::KeyRouter() {
    // The filter is installed only here, so the first instance() call has to come after the
    // application object is created.
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KeyRouter::ListenerId KeyRouter::addBackListener(QObject* owner, Listener listener) {
    const ListenerId id = m_next++;
    m_entries.push_back({id, owner, std::move(listener), std::make_shared<bool>(true)});
    if (owner) {
        connect(owner, &QObject::destroyed, this, [this, id] { removeListener(id); });
    }
    return id;
}

void KeyRouter::removeListener(ListenerId id) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [id](const Entry& e) { return e.id == id; });
    if (it == m_entries.end())
        return;
    *it->alive = false;
    m_entries.erase(it);
}

void KeyRouter::removeOwner(const QObject* owner) {
    if (!owner)
        return;
    // The flags go down before the entries are erased, because a running dispatchBack holds copies
    // that only the shared flag can reach.
    for (auto& e : m_entries)
        if (e.owner == owner)
            *e.alive = false;
    std::erase_if(m_entries, [owner](const Entry& e) { return e.owner == owner; });
}

int KeyRouter::listenerCount() const {
    return static_cast<int>(m_entries.size());
}

bool KeyRouter::dispatchBack() {
    const auto snapshot = m_entries;
    for (const Entry& e : snapshot) {
        if (!*e.alive)
            continue;
        if (e.fn())
            return true;
    }
    return false;
}

bool KeyRouter::isBackKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Back || event.key() == Qt::Key_Escape;
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    // A key press reaches the window first and then travels through the widgets, passing the
    // application filters at each step: it is routed once, at the window.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat is passed on, so holding the key down does not ask the listeners again for each
    // repeat.
    if (!isBackKey(*key) || key->isAutoRepeat())
        return false;
    if (!dispatchBack())
        return false;
    key->accept();
    return true;
}
