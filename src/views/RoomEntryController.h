#pragma once

#include "platform/ui/ScreenId.h"

#include <QObject>
#include <QString>

#include <cstdint>

class WebApiRequest;
class ktv_Chat;
class ktv_ChatEvent;

// The room entry's state machine, without widgets: works out who enters the room (the stored
// member, renewing its session when needed; the stored guest; or a new guest registered with a
// proposed nick), logs the chat session in, and handles every failure the session reports:
// an expired session ("102"), a room password ("105"), a guest that has to register anew
// ("108"), closes and errors counted against the number of chat servers offered, and a network
// failure before the dispatch answer. On success it stores and reports the user and asks for
// the room screen; on Back it ends everything it started and asks for the hall.
//
// Promises:
// - a press that does not fit the state (a second tap, a retry while one runs) is ignored;
// - after leave() nothing of the chat session or of its web requests reaches it again;
// - Back logs the chat session out, so no hidden room connection outlives the screen.
// There is no overall time-out: with no chat server answering it waits for the servers or Back.
class RoomEntryController : public QObject {
    Q_OBJECT
public:
    enum class State { visitorLogin, userLogin, loginFail, loginPass, loginNetError };
    [[nodiscard]] static QString stateName(State state);

    static inline const QString kLoginFailed = QStringLiteral("登录失败");
    static inline const QString kEnterFailed = QStringLiteral("进入房间错误");
    static inline const QString kNetError = QStringLiteral("网络错误 请检查网络");

    explicit RoomEntryController(uint32_t roomID, QObject* parent = nullptr);
    ~RoomEntryController() override;

    // Creation: listens to the chat session and decides who enters.
    void start();

    // ---- the form -----------------------------------------------------------------------------
    [[nodiscard]] QString userName() const { return m_userName; }
    void setUserName(const QString& nick);
    [[nodiscard]] bool male() const { return m_male; }
    void setMale(bool male) { m_male = male; }
    [[nodiscard]] QString passText() const { return m_passText; }
    void setPassText(const QString& text) { m_passText = text; }

    // ---- the buttons --------------------------------------------------------------------------
    void changeNameHandle();
    void enterRoomHandle();
    void reEnterRoomHandle();
    void passEnterRoomHandle();
    void btBackHandle();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] uint32_t roomID() const { return m_roomID; }
    [[nodiscard]] bool hasLeft() const { return m_left; }

    QString _loginStatus;
    QString _visitor;
    int32_t errorCount = 0;
    int32_t closeCount = 0;
    bool isFirstConnectOk = false;
    bool _bLoginFirst = false;

Q_SIGNALS:
    void stateChanged(RoomEntryController::State state);
    // A nick proposal filled the nick field.
    void userNameChanged(const QString& nick);
    // The screen is done: clear the stack and open this one (the room or the hall).
    void leave(ScreenId next);

private:
    void setState(State state);
    void fail(const QString& status, State state = State::loginFail);
    void stopListening();

    void loginChat(const QString& pwd);
    void enterVisitorRoomHandle();
    void init();
    void getSessionHandle();
    void OnLoginSuc();
    void OnLoginFail(const QString& flag, const QString& msg);
    void onHandleClose(bool status, uint32_t server);
    void onHandleError(bool status, uint32_t server);
    void errorAndColseTest(uint32_t server);

    ktv_Chat& m_chat;
    uint32_t m_roomID;
    State m_state = State::visitorLogin;
    QString m_userName;
    QString m_passText;
    bool m_male = true;
    bool m_left = false;
    WebApiRequest* m_renewal;
    WebApiRequest* m_nick;
    WebApiRequest* m_guest;
};
