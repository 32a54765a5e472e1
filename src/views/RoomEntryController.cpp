/*
 * Drives one attempt to enter a room, from the stored user to a request for the next screen. start
 * registers the chat listeners and picks a path: log in at once, renew the session first, or
 * propose a nick and wait for the form. Web answers and chat events then come back as callbacks
 * that either call loginChat or end in fail, which records a reason and changes the state. MyInfo
 * in the chat session is the shared store: renewal and registration fill it, and loginChat reads
 * it. The button handlers check m_state and m_left, so the state must be set before waiting on an
 * answer.
 */
#include "views/RoomEntryController.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/store/StoredUser.h"
#include "utils/AccountApi.h"
#include "utils/WebApiRequest.h"

QString RoomEntryController::stateName(State state) {
    switch (state) {
    case State::visitorLogin:
        return QStringLiteral("visitorLogin");
    case State::userLogin:
        return QStringLiteral("userLogin");
    case State::loginFail:
        return QStringLiteral("loginFail");
    case State::loginPass:
        return QStringLiteral("loginPass");
    case State::loginNetError:
        return QStringLiteral("loginNetError");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new state lacks a name.
    return {};
}

RoomEntryController::RoomEntryController(uint32_t roomID, QObject* parent)
    : QObject(parent)
    , m_chat(ktv_Chat::getInstance())
    , m_roomID(roomID)
    , m_renewal(new WebApiRequest(this))
    , m_nick(new WebApiRequest(this))
    , m_guest(new WebApiRequest(this)) {}

RoomEntryController::~RoomEntryController() {
    // The listeners capture this and the chat session is shared, so they must be gone before the
    // object is.
    stopListening();
}

// Listeners are registered before any login starts, so that an event raised during the login finds
// them in place.
void RoomEntryController::start() {
    m_chat.listen<ktv_ChatEvent>(ktv_ChatEvent::LOGINSUCCESS, this,
                                 [this](ktv_ChatEvent&) { OnLoginSuc(); });
    m_chat.listen<ktv_ChatEvent>(ktv_ChatEvent::LOGINFAIL, this, [this](ktv_ChatEvent& e) {
        OnLoginFail(toText(e.param, "flag"), toText(e.param, "msg"));
    });
    m_chat.listen<ktv_ChatEvent>(ktv_ChatEvent::HANDLE_CLOSE, this, [this](ktv_ChatEvent& e) {
        onHandleClose(toBool(e.param, "status"), toU32(e.param, "server"));
    });
    m_chat.listen<ktv_ChatEvent>(ktv_ChatEvent::HANDLE_ERROR, this, [this](ktv_ChatEvent& e) {
        onHandleError(toBool(e.param, "status"), toU32(e.param, "server"));
    });

    const auto stored = StoredUser::read();
    if (!stored) {
        setState(State::visitorLogin);
        init();
        return;
    }
    // The stored identity goes into MyInfo first because both loginChat and the renewal request
    // take their data from there.
    MyInfo& my = m_chat.myInfo();
    my._Uin = stored->uin;
    my._M5Dpass = stored->MD5pass;
    my._Nick = stored->nick;
    my._SessionKey = stored->SessionKey;
    if (!stored->isGuest) {
        setState(State::userLogin);
        // A stored key is tried as it is. If the server answers "102", OnLoginFail runs the
        // renewal then.
        if (!my._SessionKey.get().isEmpty())
            loginChat({});
        else
            getSessionHandle();
        return;
    }
    setUserName(stored->nick);
    enterVisitorRoomHandle();
}

void RoomEntryController::setUserName(const QString& nick) {
    m_userName = nick;
}

void RoomEntryController::setState(State state) {
    // Stored before the signal, so a slot that calls state() sees the new value. The signal is
    // also sent when the state does not change.
    m_state = state;
    Q_EMIT stateChanged(state);
}

void RoomEntryController::fail(const QString& status, State state) {
    // The reason has to be in place before setState, whose signal may make a slot read it.
    _loginStatus = status;
    setState(state);
}

// Also runs again from the destructor after a normal leave, so each step here has to bear being
// repeated.
void RoomEntryController::stopListening() {
    m_chat.removeOwner(this);
    m_renewal->end();
    m_nick->end();
    m_guest->end();
}

// Sends what MyInfo holds at this moment, so a renewal or registration must have finished before.
// A zero uin goes out as empty text, not as "0".
void RoomEntryController::loginChat(const QString& pwd) {
    const MyInfo& my = m_chat.myInfo();
    const uint32_t uin = my._Uin.get();
    m_chat.login(QStringLiteral("ws://") + hosts::chatProxy() + QStringLiteral(":8165/client"),
                 uin == 0 ? QString() : QString::number(uin), my._SessionKey.get(), m_roomID, true,
                 pwd, my._Nick.get());
}

void RoomEntryController::enterVisitorRoomHandle() {
    setState(State::userLogin);
    MyInfo& my = m_chat.myInfo();
    if (my._bVisitor.get()) {
        _visitor = m_userName;
        my._Nick = m_userName;
    }
    loginChat({});
}

void RoomEntryController::init() {
    // A second request replaces the first, whose answer is then ignored.
    m_nick->post(AccountApi::guestPrefix(), AccountApi::randNickRecord(m_male),
                 [this](const WebApiRequest::Result& r) {
                     if (!r.completed()) {
                         fail(kLoginFailed);
                         return;
                     }
                     // setUserName emits nothing itself, so the form is told separately about a
                     // nick it did not type.
                     setUserName(AccountApi::randNickOf(r.answer));
                     Q_EMIT userNameChanged(m_userName);
                 });
}

void RoomEntryController::changeNameHandle() {
    if (m_state != State::visitorLogin || m_left)
        return;
    init();
}

void RoomEntryController::enterRoomHandle() {
    // A second registration would make a second guest account on the server.
    if (m_state != State::visitorLogin || m_guest->isRunning() || m_left)
        return;
    // A proposal arriving now would change the nick after it was sent.
    m_nick->end();
    // Leaving visitorLogin before the request starts makes a second tap fail the state test above.
    setState(State::userLogin);
    m_guest->post(AccountApi::guestPrefix(), AccountApi::saveGuestRecord(m_male, m_userName),
                  [this](const WebApiRequest::Result& r) {
                      // The order matters: takeSaveGuest is given the answer only when the request
                      // completed. A refusal by it counts as a failed login too.
                      if (!r.completed() || !AccountApi::takeSaveGuest(m_chat.myInfo(), r.answer)) {
                          fail(kLoginFailed);
                          return;
                      }
                      loginChat({});
                  });
}

// Serves a member without a stored key and the first "102" of a login. A refused renewal shows the
// reason taken from the answer, a request that did not complete the general text.
void RoomEntryController::getSessionHandle() {
    m_renewal->post(AccountApi::signOnPrefix(), AccountApi::renewalRecord(m_chat.myInfo()),
                    [this](const WebApiRequest::Result& r) {
                        if (!r.completed()) {
                            fail(kLoginFailed);
                            return;
                        }
                        const auto result = AccountApi::takeSignOn(m_chat.myInfo(), r.answer,
                                                                   AccountApi::SignOnForm::Renewal);
                        if (!result.accepted) {
                            fail(result.reason);
                            return;
                        }
                        loginChat({});
                    });
}

void RoomEntryController::reEnterRoomHandle() {
    if (m_state != State::loginFail || m_left)
        return;
    setState(State::userLogin);
    loginChat({});
}

void RoomEntryController::passEnterRoomHandle() {
    if (m_state != State::loginPass || m_left)
        return;
    setState(State::userLogin);
    // A wrong password that brings "105" again returns the state to loginPass, so the user can try
    // another.
    loginChat(m_passText);
}

void RoomEntryController::btBackHandle() {
    if (m_left)
        return;
    m_left = true;
    // Closing raises "Handle_close" at once: stop listening first.
    stopListening();
    m_chat.logout();
    Q_EMIT leave(ScreenId::Hall);
}

void RoomEntryController::OnLoginSuc() {
    if (m_left)
        return;
    const MyInfo& my = m_chat.myInfo();
    StoredUser user;
    // A guest is stored under the nick held by the form, a member under the one in MyInfo.
    const bool guest = my._bVisitor.get();
    user.nick = guest ? m_userName : my._Nick.get();
    user.isGuest = guest;
    user.uin = my._Uin.get();
    user.MD5pass = my._M5Dpass.get();
    user.PassPort = my._PassPort.get();
    user.SessionKey = my._SessionKey.get();
    StoredUser::write(user);
    ServiceExtension& native = ServiceExtension::getInstance();
    native.checkUser(QString::number(user.uin), user.MD5pass, user.nick, user.isGuest,
                     std::nullopt);
    native.checkRoom(QString::number(m_chat.roomID()), QStringLiteral("in"));
    // Unlike Back, this does not log out: the session stays open for the room screen that follows.
    m_left = true;
    stopListening();
    Q_EMIT leave(ScreenId::Room);
}

void RoomEntryController::OnLoginFail(const QString& flag, const QString& msg) {
    // _bLoginFirst allows one renewal: the first "102" sets it and renews, a second one clears it
    // and fails with the message. A later retry by the user may therefore renew once more.
    if (flag == QLatin1String("102")) {
        isFirstConnectOk = false;
        if (!_bLoginFirst) {
            _bLoginFirst = true;
            getSessionHandle();
        } else {
            _bLoginFirst = false;
            fail(msg);
        }
    } else if (flag == QLatin1String("105")) {
        fail(msg, State::loginPass);
    } else if (flag == QLatin1String("108")) {
        // Set although no renewal ran, so a following "102" fails at once instead of renewing. It
        // also keeps onHandleClose from counting closes.
        _bLoginFirst = true;
        isFirstConnectOk = false;
        errorCount = 0;
        setState(State::visitorLogin);
        init();
    } else {
        fail(msg);
    }
}

void RoomEntryController::onHandleClose(bool status, uint32_t server) {
    if (!status) {
        fail(kNetError, State::loginNetError);
        return;
    }
    // The first close is not counted, it only sets isFirstConnectOk. While _bLoginFirst is set
    // even that does not happen, so closes around a renewal stay uncounted.
    if (!isFirstConnectOk) {
        if (!_bLoginFirst)
            isFirstConnectOk = true;
    } else {
        ++closeCount;
    }
    errorAndColseTest(server);
}

void RoomEntryController::onHandleError(bool status, uint32_t server) {
    if (!status) {
        fail(kNetError, State::loginNetError);
        return;
    }
    ++errorCount;
    errorAndColseTest(server);
}

void RoomEntryController::errorAndColseTest(uint32_t server) {
    // With server at 2, two errors fail the entry, or three closes, since the first is free; with
    // server at 0 the first event does. Widening to 64 bits keeps the sum from overflowing and the
    // comparison signed.
    if (static_cast<int64_t>(errorCount) + closeCount >= static_cast<int64_t>(server))
        fail(kEnterFailed);
}
