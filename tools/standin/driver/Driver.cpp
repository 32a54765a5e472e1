/*
 * Drives the application's Qt widgets from inside the process: it finds visible ones by object
 * name or class name and sends them clicks and keys. Searches start at the top-level windows and
 * go down through the children, and an index counts matches in that order. The waiting methods
 * repeat their search through fixtures::waitUntil, so they see widgets that are created or
 * replaced meanwhile. The widget pointers are borrowed and hold only until the application deletes
 * the widget.
 */
#include "standin/driver/Driver.h"

#include "fixtures/FakeRoomServer.h"
#include "item/HallRoomItemRenderer.h"
#include "model/RoomObject.h"
#include "platform/av/VideoSurface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

namespace driver {
namespace {

// A child widget inside its parent's window; a child that is a window of its own (a pop-up, a
// drop-down) is one of the top-level windows and is walked as one.
bool isInnerWidget(const QObject* child) {
    return child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow();
}

// inherits() also accepts base classes, so "QWidget" matches any widget.
bool matches(const QWidget* w, const QString& name) {
    return w->objectName() == name || w->inherits(name.toLatin1().constData());
}

// Scrolls every scroll area that holds the widget until it is in view, as a user would before
// tapping it.
void scrollIntoView(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(w, 0, 0);
}

// Lists a parent before its children and leaves out everything below a hidden widget. A widget
// scrolled out of view still counts as visible, which is why tap() scrolls first.
void collect(QWidget* w, const QString& name, QList<QWidget*>& out) {
    if (!w->isVisible())
        return;
    if (matches(w, name))
        out.push_back(w);
    for (QObject* child : w->children())
        if (isInnerWidget(child))
            collect(static_cast<QWidget*>(child), name, out);
}

void names(QWidget* w, QStringList& out) {
    if (!w->isVisible())
        return;
    if (!w->objectName().isEmpty())
        out << w->objectName();
    for (QObject* child : w->children())
        if (isInnerWidget(child))
            names(static_cast<QWidget*>(child), out);
}

} // namespace

QList<QWidget*> Driver::findAll(const QString& name) const {
    QList<QWidget*> out;
    for (QWidget* top : QApplication::topLevelWidgets())
        collect(top, name, out);
    return out;
}

QWidget* Driver::find(const QString& name, int index) const {
    const QList<QWidget*> all = findAll(name);
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

bool Driver::waitUntil(const std::function<bool()>& pred, int ms) const {
    return fixtures::waitUntil(pred, ms);
}

QWidget* Driver::waitFor(const QString& name, int index, int ms) const {
    QWidget* found = nullptr;
    waitUntil([&] { return (found = find(name, index)) != nullptr; }, ms);
    return found;
}

// The wait is for the widget to appear, not to become enabled: one that is disabled when found
// fails at once.
bool Driver::tap(const QString& name, int index, int ms) const {
    QWidget* w = waitFor(name, index, ms);
    if (!w || !w->isEnabled())
        return false;
    scrollIntoView(w);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    return true;
}

bool Driver::type(const QString& name, const QString& text, int ms) const {
    QWidget* w = waitFor(name, 0, ms);
    if (!w)
        return false;
    w->setFocus(Qt::OtherFocusReason);
    // Selecting all and deleting makes the new text replace the old instead of adding to it.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    // Key by key with the text on each event: QTest's own typing knows only ASCII keys.
    for (const QChar c : text) {
        // Each event carries one UTF-16 unit, so a character outside the basic plane arrives as
        // two key presses.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
    }
    return true;
}

bool Driver::waitForPaintedVideo(int n, int ms) const {
    return waitUntil(
        [&] {
            const QList<QWidget*> surfaces = findAll(QStringLiteral("VideoSurface"));
            int painted = 0;
            // A surface without a painted frame is asked to repaint, so that a later poll can find
            // it painted.
            for (QWidget* w : surfaces) {
                // The cast relies on no widget of another class having "VideoSurface" as its
                // object name, since a search accepts either.
                if (static_cast<VideoSurface*>(w)->paintedSerial() > 0)
                    ++painted;
                else
                    w->update();
            }
            // n is a minimum, but all surfaces found must be painted: with n = 1 and two surfaces,
            // one painted is not enough.
            return surfaces.size() >= n && painted == surfaces.size();
        },
        ms);
}

QList<HallRoomItemRenderer*> Driver::roomTiles() const {
    QList<HallRoomItemRenderer*> out;
    for (QWidget* w : findAll(QStringLiteral("HallRoomItemRenderer")))
        out.push_back(static_cast<HallRoomItemRenderer*>(w));
    return out;
}

bool Driver::waitForRoomTiles(int n, int ms) const {
    return waitUntil(
        [&] {
            int shown = 0;
            // A tile adds 1 when it has a room, a cover and a non-empty size, otherwise 0.
            for (const HallRoomItemRenderer* tile : roomTiles())
                shown += tile->room() && tile->hasCover() && !tile->size().isEmpty();
            return shown >= n;
        },
        ms);
}

bool Driver::tapRoom(quint32 roomId, int ms) const {
    int index = -1;
    waitUntil(
        [&] {
            const QList<HallRoomItemRenderer*> tiles = roomTiles();
            // The loop runs to the end, so of several tiles for one room the last is taken.
            for (int i = 0; i < tiles.size(); ++i)
                if (tiles[i]->room() && tiles[i]->room()->_id.get() == roomId)
                    index = i;
            return index >= 0;
        },
        ms);
    // The index fits because roomTiles() and tap() both count in findAll() order; it holds as long
    // as the tiles don't change in between.
    return index >= 0 && tap(QStringLiteral("HallRoomItemRenderer"), index, 0);
}

QStringList Driver::visibleNames() const {
    QStringList out;
    for (QWidget* top : QApplication::topLevelWidgets())
        names(top, out);
    return out;
}

} // namespace driver
