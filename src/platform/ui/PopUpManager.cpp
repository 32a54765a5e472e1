/*
 * Shows widgets as children of one stage and tracks them in a single process-wide State, whose
 * entries run from bottom to top. addPopUp takes a pop-up in, with a ModalLayer directly beneath
 * it if it is modal; removePopUp and removeAll first take entries out of the list and then hand
 * them to takeOff. That order lets the hooks of a StageWidget call back into the manager without
 * meeting a half-removed entry. A StageWatcher on the stage resizes the layers along with it.
 */
#include "platform/ui/PopUpManager.h"

#include "platform/ui/StageWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Covers the stage under a modal pop-up: dims what is below and takes every mouse event.
class ModalLayer final : public QWidget {
public:
    explicit ModalLayer(QWidget* stage)
        : QWidget(stage) {
        // Together with the accepting handlers below, this keeps mouse events from passing up to
        // the stage, which is the parent.
        setAttribute(Qt::WA_NoMousePropagation, true);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(stage->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 110));
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
};

struct Entry {
    QPointer<QWidget> popUp;
    QPointer<QWidget> layer; // modal only
};

// Keeps the layers the stage's size.
class StageWatcher final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct State {
    QPointer<QWidget> stage;
    std::vector<Entry> entries;
    StageWatcher* watcher = nullptr;
};

State& state() {
    static State s;
    return s;
}

void prune() {
    auto& e = state().entries;
    e.erase(std::remove_if(e.begin(), e.end(), [](const Entry& x) { return !x.popUp; }), e.end());
}

std::vector<Entry>::iterator find(const QWidget* w) {
    auto& e = state().entries;
    return std::find_if(e.begin(), e.end(), [w](const Entry& x) { return x.popUp == w; });
}

// Works on its own copy of the entry, since leaveStage runs hooks that may change the list.
void takeOff(Entry entry) {
    if (entry.layer) {
        entry.layer->hide();
        entry.layer->deleteLater();
    }
    if (QWidget* w = entry.popUp) {
        w->hide();
        if (auto* s = qobject_cast<StageWidget*>(w))
            s->leaveStage();
        w->deleteLater();
    }
}

bool StageWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == state().stage) {
        for (const Entry& e : state().entries)
            if (e.layer)
                e.layer->setGeometry(state().stage->rect());
    }
    return false;
}

} // namespace

void PopUpManager::setStage(QWidget* stage) {
    removeAll();
    State& s = state();
    if (s.stage && s.watcher)
        s.stage->removeEventFilter(s.watcher);
    delete s.watcher;
    s.watcher = nullptr;
    s.stage = stage;
    if (stage) {
        s.watcher = new StageWatcher(stage);
        stage->installEventFilter(s.watcher);
    }
}

QWidget* PopUpManager::stageWidget() {
    return state().stage;
}

bool PopUpManager::addPopUp(QWidget* popUp, bool modal) {
    if (!popUp)
        return false;
    State& s = state();
    if (!s.stage) {
        qWarning("pop-up manager: no stage; the pop-up is dropped");
        delete popUp;
        return false;
    }
    prune();
    // Adding a pop-up again only raises it: the modal argument is not applied and enterStage is
    // not called a second time.
    if (isPopUp(popUp)) {
        bringToFront(popUp);
        return true;
    }
    Entry entry{popUp, nullptr};
    if (modal) {
        auto* layer = new ModalLayer(s.stage);
        layer->show();
        layer->raise();
        entry.layer = layer;
    }
    // setParent moves a widget to the origin of its new parent and hides it, so the position is
    // kept and show() comes afterwards.
    const QPoint at = popUp->pos();
    popUp->setParent(s.stage);
    popUp->move(at);
    // Listed before enterStage, so addedToStage can already find, raise or remove the pop-up.
    s.entries.push_back(entry);
    popUp->show();
    popUp->raise();
    popUp->setFocus(Qt::PopupFocusReason);
    if (auto* sw = qobject_cast<StageWidget*>(popUp))
        sw->enterStage();
    return true;
}

void PopUpManager::removePopUp(QWidget* popUp) {
    // With dead entries gone, a null popUp matches nothing.
    prune();
    auto it = find(popUp);
    if (it == state().entries.end())
        return;
    Entry entry = *it;
    state().entries.erase(it);
    takeOff(entry);
}

void PopUpManager::removeAll() {
    // Emptied before any hook runs: a pop-up added from removedFromStage lands in the new list and
    // survives this loop.
    auto entries = std::move(state().entries);
    state().entries.clear();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        takeOff(*it);
}

void PopUpManager::centerPopUp(QWidget* popUp) {
    if (!popUp || !state().stage)
        return;
    const QSize s = state().stage->size();
    // A 400 x 250 panel on a 1280 x 720 stage goes to (440, 235). Size the pop-up first, and
    // centre it again after a stage resize, as the watcher adjusts only the layers.
    popUp->move((s.width() - popUp->width()) / 2, (s.height() - popUp->height()) / 2);
}

void PopUpManager::bringToFront(QWidget* popUp) {
    auto it = find(popUp);
    if (it == state().entries.end())
        return;
    Entry entry = *it;
    state().entries.erase(it);
    state().entries.push_back(entry);
    // Layer first, then pop-up: the other way round the layer would cover its own pop-up and take
    // its clicks.
    if (entry.layer)
        entry.layer->raise();
    entry.popUp->raise();
}

bool PopUpManager::isPopUp(const QWidget* popUp) {
    if (!popUp)
        return false;
    return find(popUp) != state().entries.end();
}

bool PopUpManager::isModal(const QWidget* popUp) {
    auto it = find(popUp);
    return it != state().entries.end() && it->layer;
}

int PopUpManager::count() {
    prune();
    return static_cast<int>(state().entries.size());
}
