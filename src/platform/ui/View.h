#pragma once

#include "platform/ui/ScreenId.h"
#include "platform/ui/StageWidget.h"

#include <QPointer>
#include <QVariant>

#include "platform/ui/ViewNavigator.h"

// A screen of the view navigator. The navigator sets the screen's data and context before it
// puts the screen on the stage:
// - addedToStage: the screen is the active one, data() and navigator() are set;
// - transitionEnd: the push transition has finished; always on a later event-loop turn than
//   the push, never inside it;
// - removedFromStage: the screen was popped; it is deleted with deleteLater afterwards, so it
//   may pop itself (and push the next screen) from inside its own handlers.
class View : public StageWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);

    [[nodiscard]] ScreenId screenId() const { return m_id; }
    [[nodiscard]] const QVariant& data() const { return m_data; }
    [[nodiscard]] const QVariant& context() const { return m_context; }
    // The navigator that holds the screen; null once it was popped.
    [[nodiscard]] ViewNavigator* navigator() const { return m_navigator; }

protected:
    virtual void transitionEnd() {}

private:
    friend class ViewNavigator;
    ScreenId m_id = ScreenId::Hall;
    QVariant m_data;
    QVariant m_context;
    QPointer<ViewNavigator> m_navigator;
    bool m_transitionDone = false;
};
