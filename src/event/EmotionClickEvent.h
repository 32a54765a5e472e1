#pragma once

#include "platform/core/EventDispatcher.h"

#include <QString>

#include <memory>

// An emotion tapped in the emotion picker: its id and the address of its picture as it is sent.
class EmotionClickEvent : public Event {
public:
    static inline const QString EMOTION_SELECT = QStringLiteral("emotionselect_event");

    EmotionClickEvent(const QString& type, QString emotionId, QString emotionPath);

    [[nodiscard]] std::unique_ptr<EmotionClickEvent> clone() const;

    // Lives for the whole run.
    static EventDispatcher& dispatcher();

    QString _emotionId;
    QString _emotionPath;
};
