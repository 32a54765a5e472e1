#include "BuildConfig.h"
#include "Lorimo.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"
#include "platform/store/StoredUser.h"
#include "views/Screens.h"

#include <QApplication>

int main(int argc, char** argv) {
    memory::tuneAllocator();
    logging::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lorimo"));
    QApplication::setApplicationVersion(QString::fromLatin1(buildconfig::kVersion));

    // The stored user's secrets, before any screen or the native context exists.
    StoredUser::startUp();
    screens::registerAll();
    // The landscape design size; every screen scales from it.
    Lorimo lorimo(QSize(980, 640));
    lorimo.show();
    return QApplication::exec();
}
