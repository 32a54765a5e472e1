#include "Lorimo.h"
#include "utils/AppStart.h"

#include <QApplication>

int main(int argc, char** argv) {
    appstart::beforeApplication();
    QApplication app(argc, argv);
    appstart::afterApplication();
    // The landscape design size; every screen scales from it.
    Lorimo lorimo(QSize(980, 640));
    lorimo.show();
    return QApplication::exec();
}
