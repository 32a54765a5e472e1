#include "utils/ScreenScale.h"

#include "utils/BenchParam.h"

#include <QGuiApplication>
#include <QScreen>

namespace screenscale {

double current() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    const QSize size = screen->size();
    return BenchParam::getUIScale(size.width(), size.height());
}

} // namespace screenscale
