/*
 * Exercises the JSON record file, the separate secret store and the recent-room list built on
 * them. The fixture gives each test an empty folder and an in-memory secret store; restart() drops
 * the loaded objects, so the next read parses the file again while the secrets stay. Tests go
 * through StoredUser and LocalDataHelper or plant raw bytes with writeFile(), then compare what is
 * read back, the file's bytes and the secret store. They hold the code to keeping secrets out of
 * the file, reading damaged content as absent or as defaults, and not joining a record to another
 * user's secrets.
 */
#include "platform/store/LocalStore.h"
#include "fixtures/LogCapture.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/StoredUser.h"
#include "utils/LocalDataHelper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// A secret store whose values never outlive the run and that says so for every write.
class RefusingSecretStore final : public SecretStore {
public:
    // An unknown name yields a null QString, which compares equal to "", so the tests cannot tell
    // a removed secret from one that was not written.
    QString read(const QString& name) const override { return values.value(name); }
    // The value is stored first and the failure callback then runs before this returns, so the
    // caller's clean-up happens inside its own write and finds the value in the map.
    void write(const QString& name, const QString& value,
               std::function<void()> onPersistFailed) override {
        values.insert(name, value);
        if (onPersistFailed)
            onPersistFailed();
    }
    void remove(const QString& name) override { values.remove(name); }
    bool available() const override { return true; }
    QHash<QString, QString> values;
};

class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LocalStore::setDirectoryForTesting(dir.path());
        // Installed once per test and left alone by restart(), so secrets can outlive the dropped
        // objects.
        SecretStore::install(std::make_unique<MemorySecretStore>());
    }
    void TearDown() override {
        LocalStore::setDirectoryForTesting({});
        SecretStore::install(nullptr);
    }
    // Drops every object as a new run would, keeping the secret store (it stands for the
    // platform's service, which outlives the app).
    void restart() { LocalStore::dropInstancesForTesting(); }
    QString path() const { return dir.path() + "/lorimo.json"; }
    // Replaces the whole file, then restarts; without that, an instance loaded earlier could go on
    // answering with its old content.
    void writeFile(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        restart();
    }
    // A file that cannot be opened gives empty bytes, so a test that looks for missing text should
    // also prove that the record was written.
    QByteArray fileBytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static Json room(uint32_t id, const char* name = "r") {
        Json r = Json::object();
        r["_curuser"] = 3;
        r["_description"] = "d";
        r["_face"] = "http://p/f.png";
        r["_host"] = "10.0.0.1";
        r["_id"] = id;
        r["_maxuser"] = 100;
        r["_name"] = name;
        r["_nick"] = "n";
        r["_port"] = 8000;
        r["_rank"] = 1;
        r["_simple_name"] = "s";
        r["_site"] = "site";
        r["_load"] = true;
        return r;
    }
    // An absent list becomes an empty vector, so a case can compare numbers without first testing
    // the optional.
    static std::vector<uint32_t> ids() {
        std::vector<uint32_t> out;
        for (const Json& r : LocalDataHelper::getRecentRooms().value_or(std::vector<Json>{}))
            out.push_back(toU32(r, "_id"));
        return out;
    }

    QTemporaryDir dir;
};

StoredUser member() {
    StoredUser u;
    u.nick = QString::fromUtf8("小明 & co");
    // Above 2147483647, the largest signed 32-bit value, so a uin squeezed through a signed int on
    // its way to the file and back would fail the comparison.
    u.uin = 4000000001u;
    u.MD5pass = "5f4dcc3b5aa765d61d8327deb882cf99";
    u.PassPort = "openid-77";
    u.SessionKey = "sk-0a1b2c3d4e5f";
    u.isGuest = false;
    return u;
}

TEST_F(LocalStoreTest, StoredUserAndRecentRoomsSurviveARestart) {
    ASSERT_TRUE(StoredUser::write(member()));
    LocalDataHelper::addRecentRoom(room(10, "ten"));
    LocalDataHelper::addRecentRoom(room(20, "twenty"));
    restart();

    const std::optional<StoredUser> u = StoredUser::read();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->nick, member().nick);
    EXPECT_EQ(u->uin, member().uin);
    EXPECT_EQ(u->MD5pass, member().MD5pass);
    EXPECT_EQ(u->PassPort, member().PassPort);
    EXPECT_EQ(u->SessionKey, member().SessionKey);
    EXPECT_FALSE(u->isGuest);

    const auto rooms = LocalDataHelper::getRecentRooms();
    ASSERT_TRUE(rooms);
    ASSERT_EQ(rooms->size(), 2u);
    // The newest room comes first, so 20, added after 10, is at index 0.
    EXPECT_EQ((*rooms)[0], room(20, "twenty")); // all thirteen fields, in their types
    EXPECT_EQ((*rooms)[1], room(10, "ten"));

    // The file holds the plain part only.
    const QByteArray bytes = fileBytes();
    EXPECT_FALSE(bytes.contains(member().MD5pass.toUtf8()));
    EXPECT_FALSE(bytes.contains(member().SessionKey.toUtf8()));
    // The key names must be missing too: an empty secret field in the file would already fail.
    EXPECT_FALSE(bytes.contains("MD5pass"));
    EXPECT_FALSE(bytes.contains("SessionKey"));
}

TEST_F(LocalStoreTest, LogOutRemovesTheUserWithItsSecrets) {
    ASSERT_TRUE(StoredUser::write(member()));
    StoredUser::remove();
    EXPECT_FALSE(StoredUser::read());
    EXPECT_EQ(SecretStore::instance().read(StoredUser::kMD5pass), "");
    EXPECT_EQ(SecretStore::instance().read(StoredUser::kSessionKey), "");
    restart();
    // After the restart this looks at the record as loaded from disk, so it also proves that the
    // removal was saved.
    EXPECT_FALSE(LocalStore::open().contains("user"));
    EXPECT_FALSE(StoredUser::read());
}

TEST_F(LocalStoreTest, RecentRoomsKeepSixNewestFirstWithoutRepeats) {
    // A null before means that the entry is removed, so the add starts with no list; any other
    // value is stored as it is, even when it is not an array.
    struct Case {
        const char* name;
        Json before;
        uint32_t add;
        std::vector<uint32_t> after;
    };
    // Going through array_t keeps a single room an array of one element instead of leaving the
    // choice to the brace list.
    auto list = [](std::initializer_list<Json> rooms) { return Json(Json::array_t(rooms)); };
    const Case cases[] = {
        {"empty", Json(), 1, {1}},
        {"seventh drops the oldest",
         list({room(6), room(5), room(4), room(3), room(2), room(1)}),
         7,
         {7, 6, 5, 4, 3, 2}},
        {"fourth moves to the front",
         list({room(6), room(5), room(4), room(3), room(2), room(1)}),
         3,
         {3, 6, 5, 4, 2, 1}},
        // Every earlier entry of the number goes, also from a list damaged elsewhere.
        {"repeats removed", list({room(5), room(3), room(5), room(3), room(2)}), 5, {5, 3, 2}},
        {"not a list", Json::object(), 9, {9}},
        {"room 0 is no room", list({room(4)}), 0, {4}},
    };
    // The cases share one store, so each sets or removes the list before adding. In the fourth
    // case 5 is added to 5, 3, 5, 3, 2: both old 5s go, the second 3 goes as a repeat, and 5, 3, 2
    // remain.
    for (const Case& c : cases) {
        if (c.before.is_null())
            LocalStore::open().remove("recentRooms");
        else
            LocalStore::open().set("recentRooms", c.before);
        LocalDataHelper::addRecentRoom(room(c.add, "new"));
        EXPECT_EQ(ids(), c.after) << c.name;
    }

    // The room that is already first is replaced by the newer record.
    LocalStore::open().set("recentRooms", Json::array({room(6, "old"), room(5)}));
    // The number stays the same and the name changes, which shows that the stored record is
    // replaced and not just kept in front.
    LocalDataHelper::addRecentRoom(room(6, "new"));
    const auto rooms = LocalDataHelper::getRecentRooms();
    ASSERT_TRUE(rooms);
    ASSERT_EQ(rooms->size(), 2u);
    EXPECT_EQ(toText((*rooms)[0], "_name"), "new");
}

TEST_F(LocalStoreTest, DamagedContentReadsAsAbsentWithoutCrashing) {
    // Each case pairs raw file bytes with a check that runs after they are loaded. A file that is
    // not a JSON object gives no user, while a bad field inside a good user record falls back to a
    // default.
    struct Case {
        const char* name;
        QByteArray file;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"truncated file", R"({"user":{"nick":"a","uin":5,"isGu)",
         [] { EXPECT_FALSE(StoredUser::read()); }},
        {"not a record", R"([1,2,3])", [] { EXPECT_FALSE(StoredUser::read()); }},
        {"binary", QByteArray("\x00\xff\xfe{", 4), [] { EXPECT_FALSE(StoredUser::read()); }},
        {"user is a number", R"({"user":5})", [] { EXPECT_FALSE(StoredUser::read()); }},
        {"uin not a number", R"({"user":{"nick":"a","uin":"abc","isGuest":false}})",
         [] {
             auto u = StoredUser::read();
             ASSERT_TRUE(u);
             // Text that is no number gives 0 and leaves the rest of the record usable; the case
             // after this one shows that "123456" is accepted as a number.
             EXPECT_EQ(u->uin, 0u);
             EXPECT_FALSE(u->isGuest);
         }},
        {"uin as text", R"({"user":{"uin":"123456","isGuest":true}})",
         [] { EXPECT_EQ(StoredUser::read()->uin, 123456u); }},
        {"isGuest absent", R"({"user":{"nick":"a","uin":5}})",
         [] { EXPECT_TRUE(StoredUser::read()->isGuest); }},
        {"isGuest not a boolean", R"({"user":{"nick":7,"uin":5,"isGuest":"false"}})",
         [] {
             auto u = StoredUser::read();
             // The text "false" is not a boolean, so it counts like an absent flag and the user
             // reads as a guest. The numeric nick becomes empty in the same way.
             EXPECT_TRUE(u->isGuest);
             EXPECT_EQ(u->nick, "");
         }},
        {"recentRooms an object", R"({"recentRooms":{"_id":5}})",
         [] { EXPECT_FALSE(LocalDataHelper::getRecentRooms()); }},
        {"recentRooms damaged",
         R"({"recentRooms":[{"_id":1},{"_id":2},7,{"_id":1},{"_id":"3"},null,{"_id":0},)"
         R"({"_id":4},{"_id":2},{"_id":5},{"_id":6},{"_id":7}]})",
         [] {
             // Reading in file order: 1 and 2 are kept, the bare 7 is skipped, the second 1 is a
             // repeat, "3" converts to 3, null and room 0 are skipped, 4 is kept, the second 2 is
             // a repeat, and 5 and 6 fill the six places. Room 7 would be the seventh and is left
             // out.
             EXPECT_EQ(ids(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture starts before the file is planted, so it covers the load whether that
        // happens in the restart or at the first read in the check.
        LogCapture log;
        writeFile(c.file);
        c.check();
        const std::optional<Json> parsed = json::parse(c.file);
        // Damage is judged for the file as a whole. The truncated, array and binary cases count; a
        // wrong type inside a valid object must not be logged.
        const bool damaged = !parsed || !parsed->is_object();
        EXPECT_EQ(log.contains("local store"), damaged) << "a damaged file is logged";
    }

    // A damaged file is replaced whole by the next write.
    writeFile(R"({"user":{"ni)");
    ASSERT_TRUE(StoredUser::write(member()));
    restart();
    EXPECT_EQ(StoredUser::read()->nick, member().nick);
    EXPECT_TRUE(LocalStore::decode(fileBytes()).contains("user"));
}

TEST_F(LocalStoreTest, FailuresNeverPairOneUsersRecordWithAnothersSecrets) {
    ASSERT_TRUE(StoredUser::write(member()));

    // The record cannot be committed: the old user's secrets are gone and no new one is kept.
    QFile::remove(path());
    // A folder at the file's own path makes the commit fail whatever the user's rights are.
    ASSERT_TRUE(QDir().mkpath(path())); // a folder where the file should be
    restart();
    StoredUser other = member();
    other.uin = 9;
    other.MD5pass = "0cc175b9c0f578b6a0ac8bbba1c5e4b0";
    other.SessionKey = "sk-other-user";
    EXPECT_FALSE(StoredUser::write(other));
    // Both values must be empty: the old user's would not fit the new login, and the new user's
    // have no record to belong to.
    EXPECT_EQ(SecretStore::instance().read(StoredUser::kMD5pass), "");
    EXPECT_EQ(SecretStore::instance().read(StoredUser::kSessionKey), "");
    ASSERT_TRUE(QDir(path()).removeRecursively());
    restart();

    // The secrets cannot be kept: the record stands alone rather than with stale secrets.
    SecretStore::install(std::make_unique<RefusingSecretStore>());
    ASSERT_TRUE(StoredUser::write(member()));
    restart();
    const auto u = StoredUser::read();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->uin, member().uin);
    // The refusing store is still installed and restart() does not clear its map, so these empty
    // reads come from how the failed write was handled and not from the store being lost.
    EXPECT_EQ(u->MD5pass, "");
    EXPECT_EQ(u->SessionKey, "");
}

TEST_F(LocalStoreTest, SecondOpenIsFalseOnlyTheFirstTimeEver) {
    // The first call answers false and leaves the mark itself, so the very next call is already
    // true; the restart then shows that the mark was saved to disk.
    EXPECT_FALSE(LocalDataHelper::isSecondOpen());
    EXPECT_TRUE(LocalDataHelper::isSecondOpen());
    restart();
    EXPECT_TRUE(LocalDataHelper::isSecondOpen());
    EXPECT_EQ(LocalStore::open().get("isFirst"), Json(true));
}

} // namespace
