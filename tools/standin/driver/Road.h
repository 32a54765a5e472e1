#pragma once

#include "platform/core/Json.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class ktv_Chat;
class RtmpMediaManager;
class VideoSurface;

namespace driver {

// The road into a room taken with the client's own parts below its screens, against the hosts
// the build (or hosts::setForTesting) names: the hall's web calls and its picture loader, the
// account calls, the chat session's log-in through the dispatch on its fixed port, and one
// media connection per mic playing into a surface. Each step waits, running the event loop,
// for at most the time it is given and says whether it got there.
class Road {
public:
    static constexpr int kStepMs = 10000;

    struct Room {
        quint32 id = 0;
        QString name;
        bool picture = false; // the cover arrived through the hall's loader
    };

    // What the log-in came to.
    struct Entry {
        QString event; // a ktv_ChatEvent type; empty when nothing came in time
        Json param;
        [[nodiscard]] bool admitted() const;
    };

    explicit Road(ktv_Chat& chat);
    ~Road();
    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;

    // The located city's first page of hot rooms, with every cover loaded.
    bool loadHall(int ms = kStepMs);
    [[nodiscard]] const QList<Room>& rooms() const { return m_rooms; }
    [[nodiscard]] quint32 regionId() const { return m_regionId; }

    // A proposed nick, registered as a guest into the session's account record.
    bool registerGuest(bool male, int ms = kStepMs);
    // A member log-in into the account record, the password's digest kept for renewals.
    // The server's reason when refused.
    std::optional<QString> signOn(const QString& account, const QString& password,
                                  int ms = kStepMs);
    // A new session key for the stored member.
    bool renew(int ms = kStepMs);

    // Logs in to the room with the account record, then waits for its service addresses. When
    // no answer came in time, the entry is the dispatch's close (or nothing).
    Entry enter(quint32 room, const QString& pwd = {}, int ms = kStepMs);
    // One media connection per mic (main, mic 1, mic 2) playing into the surfaces, until each
    // surface has a decoded frame.
    bool play(const std::array<VideoSurface*, 3>& surfaces, int ms = kStepMs);
    [[nodiscard]] RtmpMediaManager* media(int mic) const;
    // Closes the media connections and logs out.
    void leave();

private:
    std::optional<Json> call(const QString& path, const Json& record, int ms);

    ktv_Chat& m_chat;
    QList<Room> m_rooms;
    quint32 m_regionId = 0;
    QString m_digest;
    std::array<std::unique_ptr<RtmpMediaManager>, 3> m_media;
};

} // namespace driver
