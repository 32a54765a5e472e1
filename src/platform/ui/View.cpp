/*
 * Builds the base of the screens; a QWidget subclass needs WA_StyledBackground to paint a style
 * sheet background.
 */
#include "platform/ui/View.h"

View::View(QWidget* parent)
    : StageWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
}
