#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class HallRoomItemRenderer;
class QWidget;

namespace driver {

// Drives the client's screens as a user would, by name and never by coordinates: it finds
// widgets among the visible top-level windows by object name (or, failing that, by class name,
// a subclass included, so a screen can be found by its class), waits for them to show, scrolls
// them into view and taps them in their centre, and types into them. Every wait runs the event loop
// and is bounded.
class Driver {
public:
    static constexpr int kDefaultWaitMs = 10000;

    // The visible widgets of that object name or class name, in tree order, windows first.
    [[nodiscard]] QList<QWidget*> findAll(const QString& name) const;
    [[nodiscard]] QWidget* find(const QString& name, int index = 0) const;

    // Runs the event loop until pred holds or ms pass; whether it holds.
    bool waitUntil(const std::function<bool()>& pred, int ms = kDefaultWaitMs) const;
    // Until the index-th widget of the name is visible; it, or null after ms.
    QWidget* waitFor(const QString& name, int index = 0, int ms = kDefaultWaitMs) const;
    // Waits for the widget, then a press and release with the left button at its centre.
    bool tap(const QString& name, int index = 0, int ms = kDefaultWaitMs) const;
    // Waits for the widget, gives it focus, selects what it holds and types text over it.
    bool type(const QString& name, const QString& text, int ms = kDefaultWaitMs) const;

    // The hall's visible room tiles, in grid order.
    [[nodiscard]] QList<HallRoomItemRenderer*> roomTiles() const;
    // Until at least n room tiles are laid out with their room's picture.
    bool waitForRoomTiles(int n, int ms = kDefaultWaitMs) const;
    // Taps the tile of that room once the hall lists it.
    bool tapRoom(quint32 roomId, int ms = kDefaultWaitMs) const;

    // Until at least n visible video surfaces have each painted a frame.
    bool waitForPaintedVideo(int n, int ms = kDefaultWaitMs) const;

    // Object names of the visible named widgets, for a failure message.
    [[nodiscard]] QStringList visibleNames() const;
};

} // namespace driver
