#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

// A text the user confirmed in the text editor: dataType names what was edited ("name", "des",
// "salutatory", "pwd", "captime"), value is the entry as typed.
class InputCalloutEvent : public Event {
public:
    static inline const QString DATA_CHANGE = QStringLiteral("dataChange");

    InputCalloutEvent(const QString& type, QString dataType, QString value)
        : Event(type)
        , dataType(std::move(dataType))
        , value(std::move(value)) {}

    static EventDispatcher& dispatcher();

    QString dataType;
    QString value;
};
