#pragma once

#include <QPointer>
#include <QWidget>

// Pop-ups as overlay child widgets of the stage (the main window's content), never separate
// windows: window activation never flips, and one grab() of the stage shows everything.
//
// Usage:
//     auto* panel = new ExitPanel;
//     panel->resize(400, 250);
//     PopUpManager::addPopUp(panel, /*modal=*/true);
//     PopUpManager::centerPopUp(panel);     // or panel->move(x, y) in stage coordinates
//     ...
//     PopUpManager::removePopUp(panel);     // leaves the stage, deleted later
//
// Promises:
// - a modal pop-up sits on a layer that covers the whole stage and swallows mouse input, so
//   nothing below it can be pressed; the layer follows the stage's size;
// - pop-ups are stacked in the order added, above the screens; bringToFront raises one;
// - a StageWidget pop-up hears addedToStage when added and removedFromStage exactly once when
//   removed (removeAll included); a removed pop-up is deleted with deleteLater, so it may
//   remove itself from inside its own button handler;
// - removing a widget that is not a pop-up does nothing.
class PopUpManager {
public:
    // The widget pop-ups are shown over; the shell sets its window's content. Pop-ups of an
    // earlier stage are removed.
    static void setStage(QWidget* stage);
    [[nodiscard]] static QWidget* stageWidget();

    // Takes ownership. Without a stage the pop-up is deleted at once and false is returned.
    static bool addPopUp(QWidget* popUp, bool modal);
    static void removePopUp(QWidget* popUp);
    static void removeAll();
    // Centres on the stage.
    static void centerPopUp(QWidget* popUp);
    static void bringToFront(QWidget* popUp);

    [[nodiscard]] static bool isPopUp(const QWidget* popUp);
    [[nodiscard]] static bool isModal(const QWidget* popUp);
    [[nodiscard]] static int count();

    PopUpManager() = delete;
};
