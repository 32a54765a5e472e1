#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace standin {

// Who may enter a room: the one demo member and the guests registered since the stand-in started,
// with the session keys issued to them. Every successful sign-on issues a new member key; the
// keys issued earlier in this run stay valid, a key from an earlier run is stale.
class Accounts {
public:
    static constexpr quint32 kMemberUin = 123456;
    static constexpr quint32 kFirstGuestUin = 900001;
    inline static const QString kMemberAccount = QStringLiteral("tester");
    inline static const QString kMemberPassport = QStringLiteral("pp-tester");
    inline static const QString kMemberPassword = QStringLiteral("secret");
    inline static const QString kMemberNick = QStringLiteral("测试会员");

    struct Guest {
        quint32 uin = 0;
        QString nick;
        QString key;
    };

    // "User" is the account, the passport or the member's number; digest the MD5 of the
    // password in lowercase hexadecimal. A new session key, or nothing when refused.
    [[nodiscard]] std::optional<QString> signOn(const QString& user, const QString& digest);
    // Registers a guest under a new number with a new key.
    Guest saveGuest(const QString& nick);

    enum class Entry { Member, Guest, StaleSession, UnknownGuest };
    // Whether uin may enter with session: a member with an issued key, a registered guest with
    // its key; a member number with another key has a stale session; anything else is a guest
    // to register again.
    [[nodiscard]] Entry check(quint32 uin, const QString& session) const;
    // The nick the server keeps for an admitted user, empty for anyone else.
    [[nodiscard]] QString nickOf(quint32 uin) const;

    [[nodiscard]] static QString digestOf(const QString& password);

private:
    int m_memberKeys = 0;
    QSet<QString> m_memberSessions;
    QHash<quint32, Guest> m_guests;
    quint32 m_nextGuest = kFirstGuestUin;
};

} // namespace standin
