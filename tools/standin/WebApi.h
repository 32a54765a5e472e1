#pragma once

#include "standin/Directory.h"

#include <QHash>
#include <QString>

class FakeHttpServer;

namespace standin {

class Accounts;

// The stand-in's web root on a FakeHttpServer: the directory and room-list APIs, the sign-on and
// guest APIs, the room covers, the stamp, emotion and gift catalogues with their icons, and a
// small registration page. Every answer is computed from its request.
class WebApi {
public:
    inline static const QString kRegionsPath = QStringLiteral("/orvane/regions/regions_api.php");
    inline static const QString kRoomsPath = QStringLiteral("/orvane/api/w6_ktv/rooms_api.php");
    inline static const QString kSignOnPath = QStringLiteral("/orvane/sso/sso_api.php");
    inline static const QString kGuestPath = QStringLiteral("/orvane/api/w6_ktv/guest_api.php");
    inline static const QString kEmotionPath = QStringLiteral("/orvane/api/emotion_api.php");
    inline static const QString kGiftPath = QStringLiteral("/orvane/api/props_api.php");
    inline static const QString kPicturePrefix = QStringLiteral("/orvane/pic/");
    // The game list service's API, at the game-list host (the web root's by default).
    inline static const QString kGameListPath = QStringLiteral("/lorimo/lorimo/lorimo_api.php");
    inline static const QString kPassportPath = QStringLiteral("/passport/");

    WebApi(FakeHttpServer& server, Directory& directory, Accounts& accounts);

    // "http://<address>:<port>" without a trailing "/".
    [[nodiscard]] QString root() const;
    // The full addresses the room servers hand out for the two catalogues.
    [[nodiscard]] QString emotionAddress() const { return root() + kEmotionPath; }
    [[nodiscard]] QString giftAddress() const { return root() + kGiftPath; }

private:
    [[nodiscard]] Json regions(const Json& request) const;
    [[nodiscard]] Json signOn(const Json& request);
    [[nodiscard]] Json guest(const Json& request);
    [[nodiscard]] Json emotions(const Json& request) const;
    [[nodiscard]] Json gifts() const;
    [[nodiscard]] Json games() const;
    static constexpr const char* kDemoGame = "lucky_wheel";
    [[nodiscard]] QByteArray picture(const QString& path);

    FakeHttpServer& m_server;
    Directory& m_directory;
    Accounts& m_accounts;
    QHash<QString, QByteArray> m_pictures; // drawn once per address
    int m_nickCount = 0;
};

} // namespace standin
