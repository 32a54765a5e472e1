/*
 * Defines the event's type and kind texts and the one dispatcher that the session sends on and the
 * video tiles listen to, so both sides meet without knowing each other.
 */
#include "chat/event/VideoUpdateEvent.h"

#include "platform/core/ProcessWide.h"

const QString VideoUpdateEvent::VIDEOUPDATE_EVENT = QStringLiteral("videoupdate_event");
const QString VideoUpdateEvent::MAINVIDEO = QStringLiteral("mainvideo");
const QString VideoUpdateEvent::SMALLVIDEOSTATUC = QStringLiteral("smallvideostatus");
const QString VideoUpdateEvent::UPVIDEO = QStringLiteral("upvideo");
const QString VideoUpdateEvent::DOWNVIDEO = QStringLiteral("downvideo");
const QString VideoUpdateEvent::MICSTART = QStringLiteral("micstart");

EventDispatcher& VideoUpdateEvent::videoUpdateDispatcher() {
    return processWide([] { return new EventDispatcher(); });
}
