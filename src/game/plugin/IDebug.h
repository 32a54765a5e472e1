#pragma once

#include "game/plugin/Export.h"

#include <QString>
#include <QVariant>

// A listener on a log channel: the channel calls the operation named like the level. The name
// assert is written in parentheses so that the standard macro does not replace it.
class ORVANE_EXPORT IDebug {
public:
    virtual ~IDebug();

    virtual void(assert)(const QVariant& condition, const QString& message = {}) = 0;
    virtual void waring(const QString& message) = 0;
    virtual void error(const QString& message) = 0;
    virtual void log(const QString& message) = 0;
    virtual void debug(const QString& message) = 0;
};
