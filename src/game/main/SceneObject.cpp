/*
 * Presents a container widget as a scene with indexed children and mouse listeners. Child
 * operations go to the container's own IElementContainer interface when it has one, and otherwise
 * work on its direct child widgets, using Qt's stacking order as the index. Mouse events arrive
 * through an event filter on the container and are dispatched to listeners by type name. Once the
 * container is gone or destroy has run, queries give empty values and changes do nothing.
 */
#include "game/main/SceneObject.h"

#include "game/main/IElementContainer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>

SceneObject::SceneObject(QWidget* container)
    : m_container(container)
    , m_isElement(dynamic_cast<IElementContainer*>(container) != nullptr) {
    if (m_container)
        m_container->installEventFilter(this);
}

SceneObject::~SceneObject() {
    destroy();
}

// Can be called repeatedly, and the destructor does so. Clearing the listeners also ends a
// dispatch in progress, since it looks each listener up again before calling it.
void SceneObject::destroy() {
    if (m_container)
        m_container->removeEventFilter(this);
    m_container = nullptr;
    m_listeners.clear();
}

IElementContainer* SceneObject::element() const {
    return m_isElement && m_container ? dynamic_cast<IElementContainer*>(m_container.data())
                                      : nullptr;
}

QList<QWidget*> SceneObject::children() const {
    if (!m_container)
        return {};
    // Qt keeps child widgets in stacking order, bottom first, and updates that order on raise and
    // stackUnder, so list positions serve as scene indexes.
    return m_container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

QString SceneObject::getURL() const {
    // The address is given only while the container's window is visible.
    if (!m_container || !m_container->window()->isVisible())
        return {};
    return QUrl::fromLocalFile(QCoreApplication::applicationFilePath()).toString();
}

qreal SceneObject::mouseX() const {
    return m_container ? m_container->mapFromGlobal(QCursor::pos()).x() : 0;
}

qreal SceneObject::mouseY() const {
    return m_container ? m_container->mapFromGlobal(QCursor::pos()).y() : 0;
}

qreal SceneObject::width() const {
    return m_container ? m_container->width() : 0;
}

qreal SceneObject::height() const {
    return m_container ? m_container->height() : 0;
}

// The index counts positions among the other children, so the child itself is taken out first.
// With A, B, C from the bottom, placing A at 1 leaves B, C and puts A under C, giving B, A, C.
// Negative indexes go to the bottom, and those past the end to the top.
void SceneObject::place(QWidget* child, int index) {
    QList<QWidget*> others = children();
    others.removeAll(child);
    index = std::clamp(index, 0, static_cast<int>(others.size()));
    if (index >= others.size())
        child->raise();
    else
        child->stackUnder(others[index]);
}

void SceneObject::addChildAt(QWidget* child, int index) {
    if (!child || !m_container)
        return;
    if (auto* e = element()) {
        e->insertElement(child, index);
        return;
    }
    // A widget that is already a child is only restacked.
    if (child->parentWidget() != m_container)
        child->setParent(m_container);
    place(child, index);
    // setParent hides a widget, so it must be shown again.
    child->show();
}

void SceneObject::removeChild(QWidget* child) {
    if (!child || !m_container)
        return;
    if (auto* e = element()) {
        e->removeElement(child);
        return;
    }
    // Leaves widgets of other parents alone.
    if (child->parentWidget() != m_container)
        return;
    child->hide();
    // Without a parent the widget is no longer deleted with the container; whoever removed it has
    // to see to that.
    child->setParent(nullptr);
}

void SceneObject::setChildIndex(QWidget* child, int index) {
    if (!child || !m_container)
        return;
    if (auto* e = element()) {
        e->moveElement(child, index);
        return;
    }
    if (child->parentWidget() == m_container)
        place(child, index);
}

int SceneObject::getChildIndex(QWidget* child) const {
    if (!m_container)
        return -1;
    if (auto* e = element())
        return e->elementIndex(child);
    // indexOf gives -1 for a widget that is not a direct child.
    return static_cast<int>(children().indexOf(child));
}

int SceneObject::numChildren() const {
    if (!m_container)
        return 0;
    if (auto* e = element())
        return e->elementCount();
    return static_cast<int>(children().size());
}

void SceneObject::addEventListener(const QString& type, const SceneListener& listener) {
    if (!m_container || !listener)
        return;
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [&](const auto& e) { return e.first == type; });
    if (it == m_listeners.end()) {
        m_listeners.emplace_back(type, std::vector<SceneListener>{listener});
        return;
    }
    // The same listener is kept once per type, so adding it twice still gives one call per event.
    if (std::find(it->second.begin(), it->second.end(), listener) == it->second.end())
        it->second.push_back(listener);
}

void SceneObject::removeEventListener(const QString& type, const SceneListener& listener) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [&](const auto& e) { return e.first == type; });
    if (it == m_listeners.end())
        return;
    it->second.erase(std::remove(it->second.begin(), it->second.end(), listener), it->second.end());
    // Types without listeners are dropped, so an entry in m_listeners has at least one listener.
    if (it->second.empty())
        m_listeners.erase(it);
}

void SceneObject::dispatch(const QString& type, const QPointF& pos) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [&](const auto& e) { return e.first == type; });
    if (it == m_listeners.end())
        return;
    // Listeners may add or remove listeners while they run, which would invalidate iterators into
    // the live list. Ones added during this dispatch wait for the next event.
    const std::vector<SceneListener> snapshot = it->second;
    const SceneEvent event{type, pos};
    QPointer<SceneObject> self(this);
    for (const SceneListener& listener : snapshot) {
        // An earlier listener may have deleted this object, so no member can be touched before
        // this test.
        if (!self)
            return;
        // Looked up afresh for each listener, so one removed by an earlier listener in the same
        // dispatch is not called.
        auto now = std::find_if(m_listeners.begin(), m_listeners.end(),
                                [&](const auto& e) { return e.first == type; });
        if (now == m_listeners.end() ||
            std::find(now->second.begin(), now->second.end(), listener) == now->second.end())
            continue;
        try {
            (*listener)(event);
        } catch (...) {
            // Listener code is the plug-in's; its errors never reach the event loop.
        }
    }
}

bool SceneObject::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_container)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        m_pressed = true;
        dispatch(QStringLiteral("mouseDown"), static_cast<QMouseEvent*>(event)->position());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const QPointF pos = static_cast<QMouseEvent*>(event)->position();
        // Settled before mouseUp goes out, because its listeners may resize or drop the container.
        // A click needs an earlier press and a release inside: in a container 100 wide, x 99.4
        // rounds to 99 and counts, while 99.6 rounds to 100 and gives mouseUp only.
        const bool click = m_pressed && m_container && m_container->rect().contains(pos.toPoint());
        m_pressed = false;
        QPointer<SceneObject> self(this);
        dispatch(QStringLiteral("mouseUp"), pos);
        // A mouseUp listener may have deleted this object, in which case the click is dropped.
        if (self && click)
            dispatch(QStringLiteral("click"), pos);
        break;
    }
    case QEvent::MouseMove:
        dispatch(QStringLiteral("mouseMove"), static_cast<QMouseEvent*>(event)->position());
        break;
    default:
        break;
    }
    // The event is never consumed, so the container still handles it as usual.
    return false;
}
