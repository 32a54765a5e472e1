#pragma once

#include "platform/ui/View.h"
#include "views/RoomEntryController.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class GenderSwitch;

// The screen between the hall and a room; its datum is the room number (quint32). The work is
// RoomEntryController's; this screen shows its states and forwards the presses and the Back key.
// Texts that come from a server are shown as plain text.
class lmLoginConnectView : public View {
    Q_OBJECT
public:
    explicit lmLoginConnectView(QWidget* parent = nullptr);
    ~lmLoginConnectView() override;

    [[nodiscard]] RoomEntryController* controller() const { return m_controller; }

    // The widgets the states show (named as the screen's logic names them).
    QLineEdit* userName = nullptr;
    GenderSwitch* sexSwitch = nullptr;
    QPushButton* changeNameButton = nullptr;
    QPushButton* enterButton = nullptr;
    QLabel* loginStatusLabel = nullptr;
    QPushButton* retryButton = nullptr;
    QLabel* passLabel = nullptr;
    QLineEdit* passText = nullptr;
    QPushButton* passEnterButton = nullptr;
    QLabel* loginNetErrorLabel = nullptr;
    QPushButton* backButton = nullptr;

protected:
    void addedToStage() override;
    void removedFromStage() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showState(RoomEntryController::State state);
    void onLeave(ScreenId next);
    void build();

    QPointer<RoomEntryController> m_controller;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_roomLabel = nullptr;
    double m_scale = 1;
};
