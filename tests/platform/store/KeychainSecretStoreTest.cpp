/*
 * Checks the keychain-backed secret store against a running secret service: a user's secrets must
 * come back after a simulated restart while the files on disk hold the plain record without them.
 * The service is started once for the suite, and each test gets its own data folder. Data goes in
 * through StoredUser, the pending service writes are waited for, and restart() then rebuilds the
 * store, so what is read next came from the service and not from memory.
 */
#include "PrivateSecretService.h"

#include "platform/store/KeychainSecretStore.h"
#include "platform/store/LocalStore.h"
#include "platform/store/StoredUser.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kWaitMs = 5000;

class KeychainSecretStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = new PrivateSecretService; }
    // The store is uninstalled while the service still runs, because deleting the service kills
    // its daemons.
    static void TearDownTestSuite() {
        SecretStore::install(nullptr);
        delete service;
        service = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(service->error().isEmpty()) << service->error().toStdString();
        ASSERT_TRUE(dir.isValid());
        LocalStore::setDirectoryForTesting(dir.path());
    }
    void TearDown() override { LocalStore::setDirectoryForTesting({}); }

    // A new run: every object dropped, the secrets loaded again from the service.
    static KeychainSecretStore& restart() {
        // Loaded objects and the old store go before startUp, so nothing kept in memory can answer
        // later reads.
        LocalStore::dropInstancesForTesting();
        SecretStore::install(nullptr);
        StoredUser::startUp(kWaitMs);
        auto* store = dynamic_cast<KeychainSecretStore*>(&SecretStore::instance());
        EXPECT_NE(store, nullptr) << "the secret service did not answer";
        return *store;
    }
    // Every byte the app wrote under its data folder.
    QByteArray everythingWritten() const {
        QByteArray all;
        // Hidden files are included so that a secret in a dot file would be found too.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }

    static inline PrivateSecretService* service = nullptr;
    QTemporaryDir dir;
};

TEST_F(KeychainSecretStoreTest, SecretsLiveInTheServiceAndTravelWithTheRecord) {
    KeychainSecretStore& first = restart();
    StoredUser u;
    u.nick = "member";
    u.uin = 321;
    u.MD5pass = "e10adc3949ba59abbe56e057f20f883e";
    u.SessionKey = "sess-7f3a9c";
    u.PassPort = "pp";
    u.isGuest = false;
    ASSERT_TRUE(StoredUser::write(u));
    // Service writes may still be pending when StoredUser::write returns; a restart before they
    // end could load old values.
    ASSERT_TRUE(first.waitForPending(kWaitMs));
    EXPECT_TRUE(first.available());

    const QByteArray written = everythingWritten();
    // Finding the nick proves the scan reached the record, so the two absences below mean
    // something.
    EXPECT_TRUE(written.contains("member"));
    EXPECT_FALSE(written.contains(u.MD5pass.toUtf8()));
    EXPECT_FALSE(written.contains(u.SessionKey.toUtf8()));

    restart();
    std::optional<StoredUser> back = StoredUser::read();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->MD5pass, u.MD5pass);
    EXPECT_EQ(back->SessionKey, u.SessionKey);
    EXPECT_FALSE(back->isGuest);

    // A second user replaces both secrets of the first.
    StoredUser guest;
    guest.nick = "guest";
    guest.uin = 654;
    guest.SessionKey = "sess-guest-01";
    ASSERT_TRUE(StoredUser::write(guest));
    ASSERT_TRUE(
        dynamic_cast<KeychainSecretStore&>(SecretStore::instance()).waitForPending(kWaitMs));
    restart();
    back = StoredUser::read();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uin, 654u);
    // The guest sets no MD5pass, so a leftover from the first user would show here.
    EXPECT_EQ(back->MD5pass, "");
    EXPECT_EQ(back->SessionKey, "sess-guest-01");

    // Log-out clears the service's entries as well as the record.
    StoredUser::remove();
    ASSERT_TRUE(
        dynamic_cast<KeychainSecretStore&>(SecretStore::instance()).waitForPending(kWaitMs));
    KeychainSecretStore& after = restart();
    EXPECT_FALSE(StoredUser::read());
    EXPECT_EQ(after.read(StoredUser::kMD5pass), "");
    EXPECT_EQ(after.read(StoredUser::kSessionKey), "");
}

} // namespace
