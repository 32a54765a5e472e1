#pragma once

#include "standin/Accounts.h"
#include "standin/Directory.h"
#include "standin/Media.h"
#include "standin/RoomServers.h"
#include "standin/WebApi.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

class FakeHttpServer;

namespace standin {

// The whole stand-in backend on one loopback address: the web root on its port, the dispatch
// endpoint on 8165 with its chat servers, and the media servers (on 127.0.0.1, ports picked when
// they start). It refuses an address that is not loopback.
class Standin : public QObject {
    Q_OBJECT
public:
    inline static const std::array<quint32, 3> kChannels{7001, 7002, 7003};

    struct Options {
        QHostAddress address = QHostAddress::LocalHost;
        quint16 webPort = defaultWebPort();
        quint16 dispatchPort = 8165;
        bool media = true;
        int lifeIntervalMs = 3000;
        int recordLimit = 100; // the servers keep only this much of what they saw
        // The folder of the demo game's package ("" or no package there: the game list still
        // names the game, and its download fails).
        QString demoGameDir = defaultDemoGameDir();
    };

    // The web root's port of this build's defaults (80 when it names none).
    [[nodiscard]] static quint16 defaultWebPort();
    // The host part of this build's default web root.
    [[nodiscard]] static QString defaultHost();
    // Where a build with the development module key puts the demo game's package; "" in any
    // other build.
    [[nodiscard]] static QString defaultDemoGameDir();

    explicit Standin(QObject* parent = nullptr);
    ~Standin() override;

    // Starts everything; on failure stops what did start, and error() says why.
    bool start(const Options& options);
    void stop();
    [[nodiscard]] const QString& error() const { return m_error; }

    // "<address>:<web port>": what hosts::Hosts::webRoot takes.
    [[nodiscard]] QString webRootHost() const;
    [[nodiscard]] QString chatProxyHost() const { return m_options.address.toString(); }
    [[nodiscard]] FakeHttpServer& http() const { return *m_http; }
    [[nodiscard]] RoomServers& rooms() const { return *m_rooms; }
    [[nodiscard]] WebApi& web() const { return *m_web; }
    [[nodiscard]] Media* media() const { return m_media.get(); }
    [[nodiscard]] Accounts& accounts() { return m_accounts; }
    [[nodiscard]] Directory& directory() { return m_directory; }
    // One line saying where everything listens.
    [[nodiscard]] QString summary() const;

private:
    Options m_options;
    Directory m_directory;
    Accounts m_accounts;
    std::unique_ptr<FakeHttpServer> m_http;
    std::unique_ptr<WebApi> m_web;
    std::unique_ptr<Media> m_media;
    std::unique_ptr<RoomServers> m_rooms;
    QString m_error;
};

} // namespace standin
