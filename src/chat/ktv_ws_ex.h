#pragma once

#include "chat/ktv_KeepAlive.h"
#include "platform/core/Json.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ktv_ChatCallback;

// The command layer of the room protocol: the one place where the wire form of every room
// command is fixed. Each start() makes a new transport, registers a handler per server command
// on it, and hands the extracted fields to the chat session through ktv_ChatCallback; the send
// operations build every client command (fields in wire order) and write it through the
// transport. It runs the keep-alive.
//
// Promises:
// - a transport replaced by start() is detached first: nothing it reports afterwards (its own
//   closing included) reaches the session; it is then closed as close() does ("CS_CLOSE" and
//   the close handshake) and released, never deleted at once, so start() may run inside one of
//   its callbacks and the new log-in starts without waiting for the old connection to end;
// - sends before the first start() do nothing;
// - start() and close() may be called from inside any callback.
class ktv_ws_ex : public QObject {
    Q_OBJECT
public:
    // What the command layer needs of the transport of one log-in (ktv_ws in production).
    class Transport : public QObject {
    public:
        using Handler = std::function<void(const Json& message)>;
        using Text = std::function<void(const QString& jsonStr)>;
        using QObject::QObject;
        ~Transport() override = default;

        // One handler per command text; registering again replaces it.
        virtual void Insert_CommomCmdDeal(const QString& cmd, Handler handler) = 0;
        // Writes the message as compact JSON; announced unless "cmd" is "CMD_ECHO" or
        // "CMD_GAME".
        virtual void send(const Json& message) = 0;
        // Writes the text unchanged; announced.
        virtual void sendJSON(const QString& text) = 0;
        // "CS_CLOSE", then the connection closed and any race abandoned.
        virtual void close() = 0;
        // Receivers of the "SendJSON" and "ReceiveJSON" notices; wantsReceiveJSON says whether
        // a handled message needs serialising for "ReceiveJSON" at all. Null functions detach.
        virtual void setNotices(Text sendJSON, Text receiveJSON,
                                std::function<bool()> wantsReceiveJSON) = 0;
        // The command layer is done with this transport (closed and detached, so nothing it
        // reports reaches a session): delete it on a later event-loop turn, or later still
        // while the connection it closed is finishing its close handshake.
        virtual void release() { deleteLater(); }
    };

    struct StartArgs {
        QString url;
        QString uin;
        QString session;
        uint32_t roomid = 0;
        bool capFlag = false;
        QString pwd;
        QString nick;
    };
    // Makes the transport of one log-in; it starts connecting at once.
    using TransportFactory = std::function<std::unique_ptr<Transport>(const StartArgs&)>;

    // The command texts of the server commands, in the order their handlers are registered.
    static const std::array<const char*, 28> kServerCommands;

    explicit ktv_ws_ex(QObject* parent = nullptr);
    ~ktv_ws_ex() override;

    // Replaces how transports are made (tests install a fake). Affects the next start().
    void setTransportFactory(TransportFactory factory);
    // The current way (a test that installs a fake puts the one it found back).
    [[nodiscard]] TransportFactory transportFactory() const { return m_factory; }

    // Begins a log-in on a new transport; nofity receives the callbacks and must outlive the
    // log-in (the chat session lives for the whole run).
    void start(const QString& url, const QString& uin, const QString& session, uint32_t roomid,
               bool capFlag, const QString& pwd, const QString& nick, ktv_ChatCallback* nofity);
    // Ends the current log-in ("CS_CLOSE", connection closed, race abandoned) and stops the
    // keep-alive. Nothing happens before the first start().
    void close();

    // The transport of the current log-in, or null before the first start().
    [[nodiscard]] Transport* ktvManager() const;
    [[nodiscard]] ktv_KeepAlive& keepAlive() { return *m_keepAlive; }

    // ---- client commands ------------------------------------------------------------------
    // text: an array of chat segments; desUin 0 = the whole room.
    void SendChatText(const Json& text, uint32_t desUin, bool bSecret);
    void SendReqMic(int32_t index, uint32_t desuin);
    void SendMicDown(int32_t index, uint32_t desuin);
    void SendReqUserList(double totalNum, double reqNum);
    void SendTopMic(int32_t index);
    void SendDelMic(int32_t index);
    // Fills the innermost "msg" of the caller's {"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT"}}
    // envelope and sends it; des_nick carries the target's number again. Nothing is sent when
    // the envelope or its "msg" is not a record.
    void SendGift(const QString& giftname, uint32_t desUin, int32_t num, const QString& giftcmd,
                  int32_t gifttype, Json envelope);
    void SendAddDel_Member_Manager_Deney(int32_t adddel, int32_t type, uint32_t uin);
    void SendRoomStatus(int32_t status);
    void SendBroadCast(const Json& str);
    void SendRoomName(const QString& name, const QString& descripe, const QString& pwd,
                      const QString& captime, const QString& salutatory);
    void SendRoomChatPermit(int32_t type, int32_t permit);
    void SendStamp(const QString& des_uin, const QString& type, const QString& id);
    void SendReqMainMic(uint32_t desuin);
    void SendDownMainMic(uint32_t desuin);
    void SendDelMainMic(uint32_t desuin);
    void SendTopMainMic(uint32_t desuin);
    void SetMainMicRule(int32_t index);
    void AddMainMicMember(uint32_t uin);
    void DelMainMicMember(uint32_t uin);
    void UpLoadHead();
    void UpLoadEmotion();
    void SendPersonalMicConnect(uint32_t micuin);
    void SendPersonalMicDisConnect(uint32_t micuin);
    void SendPersonMicOpen();
    void SendKick(uint32_t desuin);
    void SendFreeKick(uint32_t desuin);
    void SendFreeAllKick();
    void SendDice(bool pf);
    // A "CMD_GAME" envelope, written unchanged and not announced.
    void SendRequestPlugin(const Json& message);
    // A ready JSON text, written unchanged and announced.
    void SendJSON(const QString& text);
    // Sets {"cmd":"CMD_AUTH"} as the innermost "msg" of the caller's game envelope and sends it;
    // nothing is sent unless the envelope holds a "msg" record holding a "msg" record.
    void RequestAuth(Json message);
    // Set "cmd" on the caller's record and send it; nothing is sent for a record that is
    // missing (null) or not a record.
    void RequestModList(Json message);
    void EnterGame(Json message);
    void GameInvite(Json message);
    void GameInviteAccept(Json message);

private:
    struct Link;
    void registerHandlers(const std::shared_ptr<Link>& link);
    void detachCurrent();
    void send(const Json& message);
    void sendSmallVideo(const char* op, int32_t index, uint32_t desuin);
    void setCmdAndSend(Json message, const char* cmd);

    TransportFactory m_factory;
    std::unique_ptr<ktv_KeepAlive> m_keepAlive;
    QPointer<Transport> m_transport;
    std::shared_ptr<Link> m_link; // the current transport's session, cut off by detach
};
