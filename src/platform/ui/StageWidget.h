#pragma once

#include <QWidget>

// A widget that the view navigator or the pop-up manager puts on the stage and takes off it
// again. addedToStage runs when it is shown there; removedFromStage runs exactly once, when it
// leaves, before it is scheduled for deletion: drop listeners and handlers there, so nothing of
// the widget runs after it left, even while it still waits for deleteLater. Parts inside it
// that must stop when it leaves hear leftStage(), right after removedFromStage.
class StageWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    [[nodiscard]] bool isOnStage() const { return m_onStage; }

    // Called by the navigator and the pop-up manager only.
    void enterStage();
    void leaveStage();

    // The nearest stage widget that holds w (w itself included); null when there is none.
    [[nodiscard]] static StageWidget* holding(QWidget* w);

Q_SIGNALS:
    void leftStage();

protected:
    virtual void addedToStage() {}
    virtual void removedFromStage() {}

private:
    bool m_onStage = false;
    bool m_left = false;
};
