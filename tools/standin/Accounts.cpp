/*
 * Issues session keys to the demo member and to guests, and tells later whether a number and key
 * belong together. All of it is held in memory by one object: signOn and saveGuest add entries,
 * check and nickOf only look them up.
 */
#include "standin/Accounts.h"

#include <QCryptographicHash>

namespace standin {

QString Accounts::digestOf(const QString& password) {
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

std::optional<QString> Accounts::signOn(const QString& user, const QString& digest) {
    const bool known =
        user == kMemberAccount || user == kMemberPassport || user == QString::number(kMemberUin);
    // Hex letters in the digest may be in either case. The key counter moves only after this test,
    // so a refusal uses up no number.
    if (!known || digest.compare(digestOf(kMemberPassword), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString key = QStringLiteral("sk-%1").arg(++m_memberKeys);
    m_memberSessions.insert(key);
    return key;
}

Accounts::Guest Accounts::saveGuest(const QString& nick) {
    Guest g;
    g.uin = m_nextGuest++;
    g.nick = nick;
    // Guest 900001 gets gk-1 and 900002 gets gk-2.
    g.key = QStringLiteral("gk-%1").arg(g.uin - kFirstGuestUin + 1);
    m_guests.insert(g.uin, g);
    return g;
}

Accounts::Entry Accounts::check(quint32 uin, const QString& session) const {
    if (uin == kMemberUin)
        return m_memberSessions.contains(session) ? Entry::Member : Entry::StaleSession;
    const auto it = m_guests.constFind(uin);
    if (it != m_guests.constEnd() && it->key == session)
        return Entry::Guest;
    return Entry::UnknownGuest;
}

QString Accounts::nickOf(quint32 uin) const {
    if (uin == kMemberUin)
        return kMemberNick;
    // An unknown number yields a default Guest and so an empty nick.
    return m_guests.value(uin).nick;
}

} // namespace standin
