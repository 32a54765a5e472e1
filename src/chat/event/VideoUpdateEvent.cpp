#include "chat/event/VideoUpdateEvent.h"

const QString VideoUpdateEvent::VIDEOUPDATE_EVENT = QStringLiteral("videoupdate_event");
const QString VideoUpdateEvent::MAINVIDEO = QStringLiteral("mainvideo");
const QString VideoUpdateEvent::SMALLVIDEOSTATUC = QStringLiteral("smallvideostatus");
const QString VideoUpdateEvent::UPVIDEO = QStringLiteral("upvideo");
const QString VideoUpdateEvent::DOWNVIDEO = QStringLiteral("downvideo");
const QString VideoUpdateEvent::MICSTART = QStringLiteral("micstart");

EventDispatcher& VideoUpdateEvent::videoUpdateDispatcher() {
    // Never destroyed: listeners may still unsubscribe during static destruction.
    static auto* dispatcher = new EventDispatcher();
    return *dispatcher;
}
