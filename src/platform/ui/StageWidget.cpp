/*
 * Guards a one-way life on the stage with two flags: enterStage takes effect once, and m_left
 * stays set, so a widget that left cannot come back.
 */
#include "platform/ui/StageWidget.h"

void StageWidget::enterStage() {
    if (m_onStage || m_left)
        return;
    m_onStage = true;
    addedToStage();
}

void StageWidget::leaveStage() {
    if (m_left)
        return;
    // Set before the hook, so a leaveStage() call from inside removedFromStage returns at once.
    m_left = true;
    m_onStage = false;
    removedFromStage();
    Q_EMIT leftStage();
}

StageWidget* StageWidget::holding(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* stage = qobject_cast<StageWidget*>(w))
            return stage;
    return nullptr;
}
