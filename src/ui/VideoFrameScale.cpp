/*
 * Picks the scale in three steps: a positive argument, then the primary screen's size, then 1
 * without a screen.
 */
#include "ui/VideoFrameScale.h"

#include "utils/BenchParam.h"

#include <QGuiApplication>
#include <QScreen>

double videoFrameScale(double given) {
    if (given > 0)
        return given;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const QSize size = screen->size();
    return BenchParam::getUIScale(size.width(), size.height());
}
