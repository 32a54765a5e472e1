#pragma once

#include "platform/ui/ScreenId.h"

#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QVariantAnimation;
class View;

// The stack of screens inside the main window.
//
// How a screen joins: its own file registers a factory for its id, once, before the first push
// (the app does it in screens::registerAll(), src/views/Screens.cpp):
//     ViewNavigator::registerScreen(ScreenId::Hall, [] { return new lmHallView; });
// How a screen is opened (screen changes clear the stack first; the hall is home):
//     navigator()->popAll();
//     navigator()->pushView(ScreenId::RoomEntry, QVariant::fromValue<quint32>(room));
// An id without a factory opens an empty screen, so the app runs while screens are missing.
//
// Promises:
// - a popped screen hears removedFromStage at once and is deleted with deleteLater, never
//   inside a handler that may still be running on it;
// - the end of a push transition reaches the new screen (View::transitionEnd) and the
//   viewChangeComplete signal on a later event-loop turn, never inside pushView; a screen
//   popped before its transition ended never hears of it;
// - the screens fill the navigator and follow its size.
class ViewNavigator : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<View*()>;

    // Replaces any factory registered for the id.
    static void registerScreen(ScreenId id, Factory factory);
    [[nodiscard]] static bool isRegistered(ScreenId id);

    // Length of the slide of a new screen; 0 ends the transition on the next event-loop turn.
    static void setDefaultTransitionMs(int ms);
    [[nodiscard]] static int defaultTransitionMs();

    explicit ViewNavigator(QWidget* parent = nullptr);
    ~ViewNavigator() override;

    // Makes the screen, puts it on top and on the stage; the screen below stays in the stack,
    // hidden. Returns the new screen.
    View* pushView(ScreenId id, const QVariant& data = {}, const QVariant& context = {});
    // Takes every screen off the stage and schedules its deletion.
    void popAll();

    [[nodiscard]] View* activeView() const;
    [[nodiscard]] int length() const { return static_cast<int>(m_stack.size()); }
    // Whether a push transition is still running.
    [[nodiscard]] bool isTransitioning() const;

Q_SIGNALS:
    // The active screen changed (push or popAll).
    void activeViewChanged(View* view);
    // The transition of the latest push ended.
    void viewChangeComplete();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void startTransition(View* incoming, const QPixmap& outgoing);
    void finishTransition(quint64 generation);
    void dropTransitionParts();

    std::vector<QPointer<View>> m_stack;
    QPointer<QLabel> m_snapshot; // the screen that was left, while the new one slides in
    QPointer<QVariantAnimation> m_slide;
    QPixmap m_leaving; // picture of the screens popAll took away, for the next slide
    quint64 m_generation = 0;
    bool m_transitioning = false;
};
