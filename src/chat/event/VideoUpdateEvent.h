#pragma once

#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// "The mic slots changed": sent on the one application-wide videoUpdateDispatcher() after the
// session has updated its VideoInfo, so the video tiles need no reference to the session. It
// carries no slot data; listeners read the session's videoInfo.
class VideoUpdateEvent : public Event {
public:
    static const QString VIDEOUPDATE_EVENT; // "videoupdate_event", the one type in use

    // Kinds.
    static const QString MAINVIDEO;        // the main mic slot was set
    static const QString SMALLVIDEOSTATUC; // both small mic slots were set
    static const QString UPVIDEO;          // declared, never sent
    static const QString DOWNVIDEO;        // declared, never sent
    static const QString MICSTART;         // declared, never sent

    VideoUpdateEvent(QString type, QString kind)
        : Event(std::move(type))
        , _kind(std::move(kind)) {}

    [[nodiscard]] std::unique_ptr<VideoUpdateEvent> clone() const {
        return std::make_unique<VideoUpdateEvent>(type(), _kind);
    }

    // The dispatcher every VideoUpdateEvent is sent on; lives for the whole run.
    [[nodiscard]] static EventDispatcher& videoUpdateDispatcher();

    QString _kind;
};
