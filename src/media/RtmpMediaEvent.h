#pragma once

#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"

#include <QVariantMap>

// The one report of the media library: a type text and a free record. The scheduler, the
// version query and the media manager all report through it; owners subscribe on the object
// that reports, not on a class-level dispatcher.
class RtmpMediaEvent : public Event {
public:
    inline static const QString ScheduleResult = QStringLiteral("SchedulRequest.Result");
    inline static const QString ScheduleError = QStringLiteral("SchedulRequest.Error");
    inline static const QString ScheduleInfo = QStringLiteral("SchedulRequest.Info");
    inline static const QString GetSvrVersionInfo = QStringLiteral("GetSvrVersion.Info");
    inline static const QString GetSvrVersionErr = QStringLiteral("GetSvrVersion.Error");
    inline static const QString RtmpMediaInfo = QStringLiteral("RtmpMedia.Info");
    inline static const QString RtmpMediaError = QStringLiteral("RtmpMedia.Error");
    inline static const QString RtmpMediaNetStreamInfo = QStringLiteral("RtmpMedia.NetStreamInfo");
    inline static const QString RtmpMediaReset = QStringLiteral("RtmpMedia.Reset");
    // Declared for callers that switch on them; nothing sends these.
    inline static const QString PlayError = QStringLiteral("RTMPMEDIA.PLAY.ERROR");
    inline static const QString PlayInfo = QStringLiteral("RTMPMEDIA.PLAY.INFO");
    inline static const QString PlayNetStreamInfo = QStringLiteral("RTMPMEDIA.PLAY.NETSTREAM.INFO");
    inline static const QString PublishError = QStringLiteral("RTMPMEDIA.PUBLISH.ERROR");
    inline static const QString PublishInfo = QStringLiteral("RTMPMEDIA.PUBLISH.INFO");
    inline static const QString PublishNetStreamInfo =
        QStringLiteral("RTMPMEDIA.PUBLISH.NETSTREAM.INFO");

    explicit RtmpMediaEvent(QString type, QVariantMap param = {})
        : Event(std::move(type))
        , param(std::move(param)) {}

    // Empty when the type carries no values.
    QVariantMap param;
};

// Base of the objects that report RtmpMediaEvents: listeners subscribe on the object itself.
class RtmpMediaEventSource {
public:
    RtmpMediaEventSource() = default;
    virtual ~RtmpMediaEventSource() = default;
    RtmpMediaEventSource(const RtmpMediaEventSource&) = delete;
    RtmpMediaEventSource& operator=(const RtmpMediaEventSource&) = delete;

    EventDispatcher::ListenerId addEventListener(const QString& type, QObject* owner,
                                                 std::function<void(RtmpMediaEvent&)> fn) {
        return m_dispatcher.listen<RtmpMediaEvent>(type, owner, std::move(fn));
    }
    void removeListener(EventDispatcher::ListenerId id) { m_dispatcher.removeListener(id); }
    void removeEventListener(const QString& type, const QObject* owner) {
        m_dispatcher.removeEventListener(type, owner);
    }
    void removeOwner(const QObject* owner) { m_dispatcher.removeOwner(owner); }
    [[nodiscard]] bool hasEventListener(const QString& type) const {
        return m_dispatcher.hasEventListener(type);
    }

protected:
    // Listeners run synchronously and may destroy the sender: callers must not touch members
    // after this returns unless they hold a guard.
    void send(const QString& type, QVariantMap param = {}) {
        RtmpMediaEvent e(type, std::move(param));
        m_dispatcher.dispatchEvent(e);
    }

private:
    EventDispatcher m_dispatcher;
};
