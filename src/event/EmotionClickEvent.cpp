/*
 * Carries a picked emotion to its listeners: the constructor takes over both strings, clone()
 * repeats them under the same type, and dispatcher() supplies the channel.
 */
#include "event/EmotionClickEvent.h"

#include "platform/core/ProcessWide.h"

EmotionClickEvent::EmotionClickEvent(const QString& type, QString emotionId, QString emotionPath)
    : Event(type)
    , _emotionId(std::move(emotionId))
    , _emotionPath(std::move(emotionPath)) {}

std::unique_ptr<EmotionClickEvent> EmotionClickEvent::clone() const {
    return std::make_unique<EmotionClickEvent>(type(), _emotionId, _emotionPath);
}

EventDispatcher& EmotionClickEvent::dispatcher() {
    return processWide([] { return new EventDispatcher(); });
}
