#pragma once

#include "standin/Directory.h"

#include <QHash>
#include <QString>

class FakeHttpServer;

namespace standin {

class Accounts;

// The stand-in's web root on a FakeHttpServer: the directory and room-list APIs, the sign-on and
// guest APIs, the room covers, the stamp, emotion and gift catalogues with their icons, and a
// small registration page, and the demo game's package when the build made one. Every answer
// is computed from its request.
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
    inline static const QString kGamePrefix = QStringLiteral("/orvane/game/");
    // The demo game: its command, the module class its package is built from, and its type in
    // the game list (2: an interactive game, "CMD_GAME").
    static constexpr const char* kDemoGame = "ECHO_GAME";
    static constexpr const char* kDemoGameClass = "EchoGame";
    static constexpr int kDemoGameType = 2;

    // demoGameDir: the folder with the demo game's package, "<class>-<8 hex digits>.zip".
    WebApi(FakeHttpServer& server, Directory& directory, Accounts& accounts,
           const QString& demoGameDir = {});

    // "http://<address>:<port>" without a trailing "/".
    [[nodiscard]] QString root() const;
    // The demo package's file name, "" when there is none.
    [[nodiscard]] const QString& demoPackage() const { return m_demoPackage; }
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
    [[nodiscard]] QByteArray picture(const QString& path);

    FakeHttpServer& m_server;
    Directory& m_directory;
    Accounts& m_accounts;
    QHash<QString, QByteArray> m_pictures; // drawn once per address
    int m_nickCount = 0;
    QString m_demoPackage;
    QString m_demoPackagePath;
};

} // namespace standin
