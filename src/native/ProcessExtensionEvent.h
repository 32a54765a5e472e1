#pragma once

#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"

#include <cstdint>

// Progress of an upgrade download or of a game package's installation or removal, typed by
// the status record's "cmd". The field names are the ones the listeners use.
class ProcessExtensionEvent : public Event {
public:
    static inline const QString UPGRADE_PROGRESS = QStringLiteral("UPGRADE_PROGRESS");
    static inline const QString UPGRADE_CANCEL = QStringLiteral("UPGRADE_CANCEL");
    static inline const QString PLUGIN_STARTED = QStringLiteral("PLUGIN_STARTED");
    static inline const QString PLUGIN_PROGRESS = QStringLiteral("PLUGIN_PROGRESS");
    static inline const QString PLUGIN_SETUP = QStringLiteral("PLUGIN_SETUP");
    static inline const QString PLUGIN_COMPLETE = QStringLiteral("PLUGIN_COMPLETE");
    static inline const QString PLUGIN_ERROR = QStringLiteral("PLUGIN_ERROR");
    static inline const QString PLUGIN_UNINSTALL_ERROR = QStringLiteral("PLUGIN_UNINSTALL_ERROR");
    static inline const QString PLUGIN_UNINSTALL_COMPLETE =
        QStringLiteral("PLUGIN_UNINSTALL_COMPLETE");

    explicit ProcessExtensionEvent(QString type, int32_t persent = 0, QString description = {},
                                   QString tag = {})
        : Event(std::move(type))
        , persent(persent)
        , description(std::move(description))
        , tag(std::move(tag)) {}

    [[nodiscard]] static EventDispatcher& dispatcher();

    int32_t persent;
    QString description;
    QString tag;
};
