#include "Lorimo.h"
#include "platform/sensors/SensorsAccelerometer.h"
#include "utils/AppStart.h"

#include <QApplication>

int main(int argc, char** argv) {
    appstart::beforeApplication();
    QApplication app(argc, argv);
    appstart::afterApplication();
    // The device's accelerometer, for the dice's shake; only the app links the sensors.
    accelerometer::setFactory(&SensorsAccelerometer::open);
    // The landscape design size; every screen scales from it.
    Lorimo lorimo(QSize(980, 640));
    lorimo.show();
    return QApplication::exec();
}
