#pragma once

#include "platform/core/Json.h"

#include <QString>

class MyInfo;

// The account web APIs: the member sign-on "PlatFormUserLogin" (at member log-in and at
// session renewal) and the guest calls "GetRandNick" and "SaveGuest". Builds their request
// records and reads their answers into the account record; sending them is WebApiRequest's.
//
// The sign-on request carries the password digest and its answer the session key: neither is
// ever logged (both are registered with the redacting log as soon as they are known).
namespace AccountApi {

inline const QString kSignOnPath = QStringLiteral("orvane/sso/sso_api.php");
inline const QString kGuestPath = QStringLiteral("orvane/api/w6_ktv/guest_api.php");

// The request address prefixes below a web root ending in "/" (by default ktv_Chat's).
[[nodiscard]] QString signOnPrefix(const QString& webRoot);
[[nodiscard]] QString guestPrefix(const QString& webRoot);
[[nodiscard]] QString signOnPrefix();
[[nodiscard]] QString guestPrefix();

// The MD5 of the password as 32 lowercase hexadecimal digits.
[[nodiscard]] QString passwordDigest(const QString& password);

enum class SignOnForm { MemberLogIn, Renewal };

// "User" is the account text exactly as typed; digest as passwordDigest gives it.
[[nodiscard]] Json memberLogInRecord(const QString& account, const QString& digest);
// "User" is the stored passport when there is one, else the user number; the stored digest.
[[nodiscard]] Json renewalRecord(const MyInfo& info);
[[nodiscard]] Json randNickRecord(bool male);
[[nodiscard]] Json saveGuestRecord(bool male, const QString& nick);

// "Flag" is the number 100: any other value, a text included, is a refusal.
[[nodiscard]] bool isFlagOk(const Json& answer);

// A sign-on answer. Accepted: the account fields are taken into info and it becomes a member
// ("Openid" into the passport at member log-in only). Refused: info is left untouched and the
// answer's "FlagString" is the reason to show.
struct SignOnResult {
    bool accepted = false;
    QString reason;
};
SignOnResult takeSignOn(MyInfo& info, const Json& answer, SignOnForm form);

// The proposed nick, whatever "Flag" says; empty when the answer has none.
[[nodiscard]] QString randNickOf(const Json& answer);

// A guest registration answer: accepted, the guest's number, nick and session key go into info,
// any member's password digest and passport are cleared and it becomes a visitor; refused, info
// is left untouched.
bool takeSaveGuest(MyInfo& info, const Json& answer);

} // namespace AccountApi
