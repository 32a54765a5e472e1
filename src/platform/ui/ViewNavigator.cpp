/*
 * Keeps a stack of screens, makes them from registered factories and slides a new one in over a
 * picture of the old. popAll empties the stack and stores that picture in m_leaving; the next
 * pushView uses it up and calls startTransition, which leads to finishTransition through a timer
 * or the slide. m_generation ties these late calls to their transition, so finishTransition
 * ignores one overtaken by a push or popAll. Hooks of the screens may push or pop again, so the
 * stack is updated before they run and checked afterwards.
 */
#include "platform/ui/ViewNavigator.h"

#include "platform/ui/View.h"

#include <QEasingCurve>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <map>

namespace {

// Created on first use, so screens can be registered while static objects are still being set up.
std::map<ScreenId, ViewNavigator::Factory>& registry() {
    static std::map<ScreenId, ViewNavigator::Factory> r;
    return r;
}

int g_transitionMs = 250;

// Stands in for a screen whose factory is not registered (yet).
class EmptyView final : public View {
public:
    using View::View;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x2b, 0x1d, 0x4e));
        g.setColorAt(1, QColor(0x12, 0x0c, 0x24));
        p.fillRect(rect(), g);
        QFont f = font();
        f.setPixelSize(std::max(12, height() / 12));
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 200));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Lorimo"));
    }
};

} // namespace

void ViewNavigator::registerScreen(ScreenId id, Factory factory) {
    registry()[id] = std::move(factory);
}

bool ViewNavigator::isRegistered(ScreenId id) {
    auto it = registry().find(id);
    return it != registry().end() && it->second;
}

void ViewNavigator::setDefaultTransitionMs(int ms) {
    g_transitionMs = std::max(0, ms);
}

int ViewNavigator::defaultTransitionMs() {
    return g_transitionMs;
}

ViewNavigator::ViewNavigator(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("ViewNavigator { background: #120c24; }"));
}

ViewNavigator::~ViewNavigator() {
    ++m_generation;
    // Screens still on the stage leave it before they go, so their listeners are dropped.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (*it)
            (*it)->leaveStage();
}

View* ViewNavigator::pushView(ScreenId id, const QVariant& data, const QVariant& context) {
    View* view = nullptr;
    // An empty factory counts as unregistered, and one that returns null also leads to the
    // EmptyView.
    if (auto it = registry().find(id); it != registry().end() && it->second)
        view = it->second();
    if (!view) {
        qWarning("navigator: no screen registered for %s; showing an empty one",
                 qPrintable(screenName(id)));
        view = new EmptyView;
    }
    if (View* below = activeView())
        below->hide();
    view->setParent(this);
    view->m_id = id;
    view->m_data = data;
    view->m_context = context;
    view->m_navigator = this;
    view->setGeometry(rect());
    m_stack.emplace_back(view);
    view->show();
    view->raise();
    view->enterStage();
    // The screen may have changed the stack already while it was added.
    if (activeView() != view)
        return view;
    // Reached only if view is still on top; a push made inside addedToStage has already sent its
    // own signal and started its own transition.
    Q_EMIT activeViewChanged(view);
    // The picture is taken out, so it serves one slide; a later push without a popAll before it
    // has a null picture and appears without sliding.
    startTransition(view, std::exchange(m_leaving, QPixmap()));
    return view;
}

void ViewNavigator::popAll() {
    ++m_generation;
    m_transitioning = false;
    dropTransitionParts();
    View* top = activeView();
    if (top && top->isVisible() && g_transitionMs > 0) {
        top->move(0, 0);
        m_leaving = top->grab();
    }
    // Taken out first: a screen's removedFromStage may push the next screen.
    auto leaving = std::move(m_stack);
    m_stack.clear();
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
        View* v = *it;
        if (!v)
            continue;
        // Cleared first, so navigator() is already null in removedFromStage; a hook that pushes
        // the next screen must have kept the navigator itself.
        v->m_navigator = nullptr;
        v->hide();
        v->leaveStage();
        v->deleteLater();
    }
    // Skipped when a hook pushed a screen, because pushView has then announced the new active one.
    if (!leaving.empty() && m_stack.empty())
        Q_EMIT activeViewChanged(nullptr);
}

View* ViewNavigator::activeView() const {
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

bool ViewNavigator::isTransitioning() const {
    return m_transitioning;
}

void ViewNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // x is left alone, as a running slide is changing it.
    for (const auto& v : m_stack)
        if (v)
            v->setGeometry(v->x(), 0, width(), height());
    if (m_snapshot)
        m_snapshot->setGeometry(rect());
}

void ViewNavigator::startTransition(View* incoming, const QPixmap& outgoing) {
    // On a new navigator two quick pushes get 1 and 2; the late call for 1 no longer matches
    // m_generation, and finishTransition returns.
    const quint64 generation = ++m_generation;
    m_transitioning = true;
    dropTransitionParts();
    if (g_transitionMs <= 0 || outgoing.isNull() || !isVisible()) {
        QTimer::singleShot(0, this, [this, generation] { finishTransition(generation); });
        return;
    }
    // The screen that was left stays in sight as a picture while the new one slides over it.
    m_snapshot = new QLabel(this);
    m_snapshot->setPixmap(outgoing);
    m_snapshot->setGeometry(rect());
    m_snapshot->show();
    // A new child lies on top of its siblings, so the picture has to be put below the incoming
    // screen.
    m_snapshot->stackUnder(incoming);
    incoming->move(width(), 0);
    auto* slide = new QVariantAnimation(this);
    m_slide = slide;
    slide->setStartValue(width());
    slide->setEndValue(0);
    slide->setDuration(g_transitionMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<View> target(incoming);
    connect(slide, &QVariantAnimation::valueChanged, this, [target](const QVariant& x) {
        if (target)
            target->move(x.toInt(), 0);
    });
    connect(slide, &QVariantAnimation::finished, this, [this, generation, target] {
        if (target)
            target->move(0, 0);
        finishTransition(generation);
    });
    slide->start();
}

void ViewNavigator::dropTransitionParts() {
    // Deleted later: this may run inside the animation's own signal.
    if (m_slide) {
        // Disconnected before stop(), so neither handler can run again for a slide that is being
        // dropped.
        m_slide->disconnect(this);
        m_slide->stop();
        m_slide->deleteLater();
    }
    if (m_snapshot) {
        m_snapshot->hide();
        m_snapshot->deleteLater();
    }
    // deleteLater has not deleted the objects yet, so the guarded pointers are cleared by hand;
    // otherwise resizeEvent would go on using the old picture.
    m_slide = nullptr;
    m_snapshot = nullptr;
}

void ViewNavigator::finishTransition(quint64 generation) {
    if (generation != m_generation)
        return;
    m_transitioning = false;
    dropTransitionParts();
    View* view = activeView();
    if (!view || view->m_transitionDone)
        return;
    view->m_transitionDone = true;
    // transitionEnd may pop this screen or push another; viewChangeComplete is then left to the
    // transition of the new one.
    QPointer<View> guard(view);
    view->transitionEnd();
    if (guard && activeView() == guard)
        Q_EMIT viewChangeComplete();
}
