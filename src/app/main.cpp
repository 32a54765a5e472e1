#include "Lorimo.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"
#include "platform/sensors/SensorsAccelerometer.h"
#include "platform/store/StoredUser.h"
#include "views/Screens.h"

#include <QApplication>

int main(int argc, char** argv) {
    memory::tuneAllocator();
    logging::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lorimo"));
    QApplication::setApplicationVersion(QStringLiteral("1.3.7"));

    // The stored user's secrets, before any screen or the native context exists.
    StoredUser::startUp();
    accelerometer::setFactory(&SensorsAccelerometer::open);
    screens::registerAll();
    // The landscape design size; every screen scales from it.
    Lorimo lorimo(QSize(980, 640));
    lorimo.show();
    return QApplication::exec();
}
