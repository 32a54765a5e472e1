#pragma once

#include "fixtures/FakeRoomServer.h"
#include "standin/Directory.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>
#include <vector>

namespace standin {

class Accounts;

// The stand-in's room side on FakeRoomServers: the dispatch endpoint on its fixed port, naming a
// few chat servers that each accept the race connections the client closes after the handshake
// and the log-in connection that follows. A log-in is admitted by the accounts and the room's
// password; an admitted user gets the room's service addresses, its state and then its life:
// users coming and going, chat lines, broadcasts and the mics changing hands now and then. The
// stand-in never grants the user a mic: it doesn't answer the up-mic commands. A game's
// authorisation is answered with one first game message ("CMD_MOD"), which starts its module.
class RoomServers : public QObject {
    Q_OBJECT
public:
    struct Options {
        QHostAddress address = QHostAddress::LocalHost;
        quint16 dispatchPort = 8165;
        int chatServers = 3;
        int lifeIntervalMs = 3000; // one event of room life per visit this often
        int recordLimit = 0;       // passed on to the servers (0: keep everything)
    };
    // What SEND_SVRADDRINFO names. No media host: no "roomServer" entry.
    struct Services {
        QString mediaHost;
        quint16 mediaPort = 0;
        QString giftAddress;
        QString emotionAddress;
        std::array<quint32, 3> channels{}; // main, mng1, mng2: the publishers' stream names
        // The interactive game of the game list: its authorisation is answered with the
        // game's first message.
        QString demoGame;
    };

    static constexpr int kBots = 12;

    RoomServers(Directory& directory, Accounts& accounts, QObject* parent = nullptr);
    ~RoomServers() override;

    // Starts every server; false when one can't listen (error() says which).
    bool start(const Options& options, const Services& services);
    [[nodiscard]] const QString& error() const { return m_error; }

    // "ws://<address>:<dispatch port>/client".
    [[nodiscard]] QString dispatchUrl() const;
    [[nodiscard]] QStringList chatUrls() const;
    // Users in rooms now, and the "CS_CLOSE" commands received so far.
    [[nodiscard]] int visits() const { return int(m_visits.size()); }
    [[nodiscard]] int closeCommands() const { return m_closeCommands; }
    // The demo game's authorisations received so far.
    [[nodiscard]] int gameAuthorisations() const { return m_gameAuthorisations; }

private:
    struct Visit {
        FakeRoomServer::Conn* conn = nullptr;
        quint32 room = 0;
        quint32 uin = 0;
        QString nick;
        bool guest = true;
        QList<int> present;                  // bots in the room
        std::array<int, 3> mics{-1, -1, -1}; // bots on the main mic, mic 1 and mic 2
        int tick = 0;
    };

    void onDispatch(FakeRoomServer::Conn& conn);
    void onChatOpen(FakeRoomServer::Conn& conn);
    void onChatText(FakeRoomServer::Conn& conn, const QByteArray& text);
    void admit(Visit& v);
    void live(Visit& v);
    void sendMics(Visit& v);
    void onGame(const Visit& v, const Json& message);
    void send(const Visit& v, const Json& message);
    Visit* visitOf(const FakeRoomServer::Conn* conn);

    [[nodiscard]] Json botRecord(int bot) const;
    [[nodiscard]] Json ownRecord(const Visit& v) const;

    Directory& m_directory;
    Accounts& m_accounts;
    Options m_options;
    Services m_services;
    std::unique_ptr<FakeRoomServer> m_dispatch;
    std::vector<std::unique_ptr<FakeRoomServer>> m_chats;
    std::unique_ptr<FakeRoomServer> m_silent; // the chat server of the room nobody answers
    std::vector<Visit> m_visits;
    QTimer m_life;
    QString m_error;
    int m_closeCommands = 0;
    int m_gameAuthorisations = 0;
};

} // namespace standin
