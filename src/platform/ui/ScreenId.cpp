/*
 * Maps each screen id to a fixed name for the log, for example Room to LorimoView.
 */
#include "platform/ui/ScreenId.h"

QString screenName(ScreenId id) {
    switch (id) {
    case ScreenId::Hall:
        return QStringLiteral("lmHallView");
    case ScreenId::Help:
        return QStringLiteral("lmNewHelpView");
    case ScreenId::Login:
        return QStringLiteral("lmLoginView");
    case ScreenId::Register:
        return QStringLiteral("lmRegView");
    case ScreenId::RoomEntry:
        return QStringLiteral("lmLoginConnectView");
    case ScreenId::Room:
        return QStringLiteral("LorimoView");
    }
    // Reached only by a value outside the enum. With no default case above, compilers that check
    // enum switches can warn about a new id without a name.
    return QStringLiteral("unknown");
}
