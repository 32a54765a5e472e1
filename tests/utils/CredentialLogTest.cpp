/*
 * Walks through the sign-on paths against a fake server while the log is captured, then searches
 * the log for the secrets that were used. The steps are a member sign-on, a failing renewal, a
 * guest registration, the native report and two store writes. Store directory, secret store and
 * native context are process-wide, so they are replaced at the start and put back at the end. The
 * registered secrets must be cleared before the first request, and the capture must already run by
 * then.
 */
#include "chat/model/MyInfo.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/LogCapture.h"
#include "native/DesktopNativeContext.h"
#include "native/ServiceExtension.h"
#include "platform/core/Log.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/StoredUser.h"
#include "utils/AccountApi.h"
#include "utils/WebApiRequest.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

// Sends one request and waits for its outcome.
WebApiRequest::Result call(const QString& prefix, const Json& record) {
    // The request and the result both live in this frame, and the callback writes to the result by
    // reference, so the function waits here until the outcome has come. After 5 seconds it records
    // a failure and hands back a default Result.
    WebApiRequest request;
    std::optional<WebApiRequest::Result> got;
    request.post(prefix, record, [&](const WebApiRequest::Result& r) { got = r; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
    return got.value_or(WebApiRequest::Result{});
}

TEST(CredentialLog, NoCredentialOrRequestParameterReachesTheLog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalStore::setDirectoryForTesting(dir.path());
    SecretStore::install(std::make_unique<MemorySecretStore>());
    ServiceExtension::resetForTesting();
    ServiceExtension::setContextFactory([] { return std::make_unique<DesktopNativeContext>(); });
    // Nothing registered earlier may hide a leak: each secret must be registered on the way.
    logging::clearSecretsForTesting();

    // The keys are distinctive texts, so that a match in the log can hardly be a coincidence.
    const QString sessionKey = QStringLiteral("sk-7d1f0c2b9e44");
    const QString guestKey = QStringLiteral("gk-33aa55cc77ee");
    FakeHttpServer server;
    server.route("/orvane/sso/sso_api.php",
                 FakeHttpServer::Reply::json(
                     (R"({"Flag":100,"Uin":"4000000001","Nick":"member","SessionKey":")" +
                      sessionKey + R"(","Openid":"op-1","Token":"tok-5e6f7a8b"})")
                         .toUtf8()));
    // Both guest calls use the same path. This route is tied to the exact parameter text of the
    // nick request, and the plain route below serves the save.
    server.route("/orvane/api/w6_ktv/guest_api.php", "parameter",
                 R"({"Tag":"GetRandNick","Gender":"1"})",
                 FakeHttpServer::Reply::json(R"({"Nick":"random nick"})"));
    server.route(
        "/orvane/api/w6_ktv/guest_api.php",
        FakeHttpServer::Reply::json(
            (R"({"Flag":100,"Uin":900001,"Nick":"guest","SessionKey":")" + guestKey + R"("})")
                .toUtf8()));
    server.route("/broken/sso_api.php", FakeHttpServer::Reply::statusOnly(500));
    const QString root = server.url("/").toString();

    // Capturing starts before the first request, so whatever the steps below log is searched.
    LogCapture log;
    MyInfo info;

    // Member sign-on, as the log-in screen makes it, and a renewal that fails.
    const QString digest = AccountApi::passwordDigest(QStringLiteral("s3cret pass"));
    // The ampersand in the account name would end the query value if it were sent unescaped.
    const WebApiRequest::Result signOn =
        call(AccountApi::signOnPrefix(root), AccountApi::memberLogInRecord("acct&x", digest));
    ASSERT_TRUE(signOn.completed());
    ASSERT_TRUE(
        AccountApi::takeSignOn(info, signOn.answer, AccountApi::SignOnForm::MemberLogIn).accepted);
    // takeSignOn leaves _M5Dpass alone, so the digest is stored by hand before the renewal record
    // is built from info.
    info._M5Dpass = digest;
    EXPECT_FALSE(call(server.url("/broken/sso_api.php?parameter=").toString(),
                      AccountApi::renewalRecord(info))
                     .completed());

    // Guest registration.
    const WebApiRequest::Result nick =
        call(AccountApi::guestPrefix(root), AccountApi::randNickRecord(true));
    ASSERT_TRUE(nick.completed());
    const WebApiRequest::Result guest =
        call(AccountApi::guestPrefix(root),
             AccountApi::saveGuestRecord(true, AccountApi::randNickOf(nick.answer)));
    ASSERT_TRUE(guest.completed());
    MyInfo guestInfo;
    ASSERT_TRUE(AccountApi::takeSaveGuest(guestInfo, guest.answer));

    // The native report and the store write.
    ServiceExtension::getInstance().checkUser(QString::number(info._Uin.get()), digest,
                                              info._Nick.get(), false);
    StoredUser user;
    user.nick = info._Nick.get();
    user.uin = info._Uin.get();
    user.MD5pass = digest;
    user.SessionKey = info._SessionKey.get();
    user.PassPort = info._PassPort.get();
    user.isGuest = false;
    ASSERT_TRUE(StoredUser::write(user));
    // A store that cannot be written logs as well.
    LocalStore::setDirectoryForTesting(dir.path() + "/lorimo.json/none");
    EXPECT_FALSE(StoredUser::write(user));

    // One sign-on, one failed renewal and two guest calls make four. A different number would mean
    // that a step was skipped or repeated, and the search below would cover the wrong set.
    ASSERT_EQ(server.requests().size(), 4);
    // The requests were logged (by path), so the absence below means something.
    EXPECT_TRUE(log.contains("sso_api.php"));
    EXPECT_TRUE(log.contains("guest_api.php"));
    EXPECT_TRUE(log.contains("failed"));

    // The fixed secrets come first; the loop then adds what each request really sent.
    QStringList forbidden = {digest, sessionKey, guestKey, QStringLiteral("tok-5e6f7a8b")};
    for (const FakeHttpServer::Request& r : server.requests()) {
        const QByteArray target = r.target;
        // Skipping the 10 characters of "parameter=" leaves the value as it travelled, up to the
        // end of the target. It is listed next to the form queryValue returns, because a log line
        // could hold either of them.
        const QByteArray value = target.mid(target.indexOf("parameter=") + 10);
        forbidden << QString::fromLatin1(value) << r.queryValue("parameter");
    }
    for (const QString& secret : forbidden) {
        // An empty entry would mean that a parameter was not found. Any log contains the empty
        // text, so the test stops here instead of reporting a misleading leak.
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << "\n"
                                           << log.all().toStdString();
    }
    EXPECT_FALSE(log.contains("parameter="));

    // Puts the process-wide settings back, since the temporary directory disappears with this test
    // and later tests share the process.
    ServiceExtension::resetForTesting();
    ServiceExtension::setContextFactory({});
    LocalStore::setDirectoryForTesting({});
    SecretStore::install(nullptr);
}

} // namespace
