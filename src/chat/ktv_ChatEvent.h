#pragma once

#include "platform/core/Event.h"
#include "platform/core/Json.h"

#include <QString>

#include <memory>

// A notice of the chat session: a type text and one free-form parameter record whose fields
// depend on the type. Sent on the session object itself (the session is the dispatcher); the
// transport and the command layer also raise "SendJSON" and "ReceiveJSON" on themselves.
//
// `param` is null ("none") until the sender fills it; where the whole received command is the
// parameter it keeps the command's keys in received order.
class ktv_ChatEvent : public Event {
public:
    // The types, in declaration order. Eight of them (MicList, MicStatus, RoomInfo,
    // ServerAddrInfo, PublicSystemMessage, KMoney, MicStart, MainMic) are declared and never sent.
    static const QString LOGINSUCCESS;         // {uin, nick}
    static const QString LOGINFAIL;            // {flag, msg}
    static const QString HANDLE_CLOSE;         // {status, server}
    static const QString HANDLE_ERROR;         // {status, server}
    static const QString USERLIST;             // {curNum}
    static const QString MICLIST;              // never sent
    static const QString MICSTATUS;            // never sent
    static const QString MEMBERMANAGER;        // {member, manager, deney}
    static const QString DICE;                 // {num, src_uin, src_nick, src_stampid, pf}
    static const QString ROOMINFO;             // never sent
    static const QString SERVERADDRINFO;       // never sent
    static const QString CHATTEXT;             // {srcuin, srcnick, desuin, desnick, textObj, ...}
    static const QString PRIVATESYSTEMMESSAGE; // {arr}
    static const QString PUBLICSYSTEMMESSAGE;  // never sent
    static const QString BROADCAST;            // the "data" value
    static const QString KMONEY;               // never sent
    static const QString RESMONEY;             // {str}
    static const QString DISPATCHFAIL;         // {str}
    static const QString ECHO;                 // {packnum, errnum, ping}
    static const QString MICSTART;             // never sent
    static const QString MAINMIC;              // never sent
    static const QString PERSONALMICOPEN;      // {micuin}
    static const QString PERSONALMICCLOSE;     // {micuin}
    static const QString MODEPATH;             // the message
    static const QString MODCMD;               // the message
    static const QString MODNOTIFY;            // the message
    static const QString MODLIST;              // the message
    static const QString ENTERGAMEFAIL;        // the message
    static const QString GAMEINVITE;           // the message
    static const QString LOGOLD;               // {str}
    static const QString SENDJSON;             // {jsonStr}
    static const QString RECVJSON;             // {jsonStr}
    static const QString DAOJUSYSTEMMESSAGE;   // {str}

    explicit ktv_ChatEvent(QString type, Json param = Json())
        : Event(std::move(type))
        , param(std::move(param)) {}

    // A copy with the same type and parameter.
    [[nodiscard]] std::unique_ptr<ktv_ChatEvent> clone() const {
        return std::make_unique<ktv_ChatEvent>(type(), param);
    }

    Json param;
};
