/*
 * Runs the process start in two fixed sequences: allocator tuning precedes the log's installation,
 * and the stored user is started before the screens are registered.
 */
#include "utils/AppStart.h"

#include "BuildConfig.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"
#include "platform/store/StoredUser.h"
#include "views/Screens.h"

#include <QCoreApplication>

namespace appstart {

void beforeApplication() {
    memory::tuneAllocator();
    logging::install();
}

void afterApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("lorimo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(buildconfig::kVersion));
    StoredUser::startUp();
    screens::registerAll();
}

} // namespace appstart
