#pragma once

#include "ui/RoomPane.h"

// The room's user list pane. It binds the session's user list only while it is in view: start()
// when the room screen shows it, dispose() when it leaves view.
class UserListFrame : public RoomPane {
    Q_OBJECT
public:
    explicit UserListFrame(QWidget* parent = nullptr, double scale = -1);

    // The pane came into view: it follows the session's user list from now on.
    virtual void start() { m_started = true; }
    // The pane left view: it stops following the list.
    virtual void dispose() { m_started = false; }
    [[nodiscard]] bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};
