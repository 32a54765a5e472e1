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
    m_left = true;
    m_onStage = false;
    removedFromStage();
}
