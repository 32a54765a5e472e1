/*
 * Builds the sign-on and guest requests as JSON records and copies accepted answers into the
 * account record. The data runs in a circle: what takeSignOn stores in MyInfo is what
 * renewalRecord later reads to sign on again. Both take functions check the flag before their
 * first write, so a refusal cannot leave a half-updated account.
 */
#include "utils/AccountApi.h"

#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "platform/core/Log.h"
#include "utils/WebApiRequest.h"

#include <QCryptographicHash>

namespace AccountApi {

QString signOnPrefix(const QString& webRoot) {
    return WebApiRequest::prefix(webRoot, kSignOnPath);
}

QString guestPrefix(const QString& webRoot) {
    return WebApiRequest::prefix(webRoot, kGuestPath);
}

QString signOnPrefix() {
    return signOnPrefix(ktv_Chat::urlDomain());
}

QString guestPrefix() {
    return guestPrefix(ktv_Chat::urlDomain());
}

QString passwordDigest(const QString& password) {
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
    // The digest signs on in place of the password.
    logging::addSecret(digest);
    return digest;
}

namespace {

Json signOnRecord(const QString& user, const QString& digest) {
    // Registered here as well because a renewal's digest comes from the stored account and not
    // through passwordDigest.
    logging::addSecret(digest);
    Json r;
    r["Tag"] = "PlatFormUserLogin";
    r["User"] = jsonText(user);
    r["PassWord"] = jsonText(digest);
    r["IPaddr"] = "";
    r["LogType"] = "";
    r["LogPlace"] = "";
    return r;
}

} // namespace

Json memberLogInRecord(const QString& account, const QString& digest) {
    return signOnRecord(account, digest);
}

Json renewalRecord(const MyInfo& info) {
    // With no stored passport, a user number of 1234 goes out as the text "1234".
    const QString& passport = info._PassPort.get();
    return signOnRecord(passport.isEmpty() ? QString::number(info._Uin.get()) : passport,
                        info._M5Dpass.get());
}

Json randNickRecord(bool male) {
    Json r;
    r["Tag"] = "GetRandNick";
    // The gender travels as text here but as a number in saveGuestRecord; in both, 1 is male and 2
    // is female.
    r["Gender"] = male ? "1" : "2";
    return r;
}

Json saveGuestRecord(bool male, const QString& nick) {
    Json info;
    info["Gender"] = male ? 1 : 2;
    info["Nick"] = jsonText(nick);
    Json r;
    r["Tag"] = "SaveGuest";
    r["GuestInfo"] = std::move(info);
    return r;
}

bool isFlagOk(const Json& answer) {
    const Json& flag = json::field(answer, "Flag");
    // The type test comes first because get<double>() throws on a text; 100 and 100.0 pass, "100"
    // does not.
    return flag.is_number() && flag.get<double>() == 100.0;
}

SignOnResult takeSignOn(MyInfo& info, const Json& answer, SignOnForm form) {
    if (!isFlagOk(answer))
        return {false, toText(answer, "FlagString")};
    const uint32_t uin = toU32(answer, "Uin");
    info._SessionKey = toText(answer, "SessionKey");
    info._Token = toText(answer, "Token");
    info._Uin = uin;
    info._SafeUin = uin;
    info._Nick = toText(answer, "Nick");
    // A renewal keeps the passport already held, the one renewalRecord sends. The password digest
    // is not written in either form, so it must reach info by another way.
    if (form == SignOnForm::MemberLogIn)
        info._PassPort = toText(answer, "Openid");
    info._Answer = toText(answer, "Answer");
    info._Question = toText(answer, "Question");
    info._Mobile = toText(answer, "Mobile");
    info._SafeMail = toText(answer, "SafeMail");
    info._bVisitor = false;
    return {true, {}};
}

QString randNickOf(const Json& answer) {
    return toText(answer, "Nick");
}

bool takeSaveGuest(MyInfo& info, const Json& answer) {
    if (!isFlagOk(answer))
        return false;
    info._SessionKey = toText(answer, "SessionKey");
    info._Uin = toU32(answer, "Uin");
    info._Nick = toText(answer, "Nick");
    // A guest never carries a member's credentials: after a member was turned away as a guest
    // they would otherwise be stored with the guest and reported at every start.
    info._M5Dpass = QString();
    info._PassPort = QString();
    info._bVisitor = true;
    return true;
}

} // namespace AccountApi
