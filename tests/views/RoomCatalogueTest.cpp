// Reading the room's catalogue and game list, apart from any screen.
#include "views/RoomCatalogue.h"
#include "model/GamePlugin.h"
#include "model/GiftObject.h"
#include "platform/core/Json.h"
#include "utils/GamePackage.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace roomcatalogue;

// The text must be valid JSON: the result is unwrapped without a check.
Json parsed(const char* text) {
    return json::parse(std::string_view(text)).value();
}

QStringList namesOf(const std::vector<GiftObjectPtr>& list) {
    QStringList out;
    for (const auto& g : list)
        out << g->_PropsName.get();
    return out;
}

TEST(RoomCatalogue, TheModuleExtensionIsThreeLowerCaseLettersAndTheDescriptorPathIsShared) {
    const QString ext = gamepackage::moduleFileExtension();
    // The tests below pass the extension in as "lmx" instead of asking for it, so they rely on
    // this shape but not on the actual letters.
    EXPECT_EQ(ext.size(), 3);
    EXPECT_EQ(ext, ext.toLower());
    EXPECT_EQ(gamepackage::CONFIG_XML_PATH, QStringLiteral("META-INF/application.xml"));
}

// Groups are chosen by a TypeID that is text: "1" gifts, "2" props, "3" games. The number 1 and
// the unknown "4" are skipped, as are a group without a List and an entry that is not an object.
TEST(RoomCatalogue, GroupsAreReadByTheirTextTypeAndEntriesKeepEveryField) {
    const Json doc = parsed(R"([
        {"TypeID":1,"List":[{"Cmd":"n1","PropsName":"number type"}]},
        {"TypeID":"4","List":[{"Cmd":"n4","PropsName":"unknown type"}]},
        {"TypeID":"1","List":[
            {"Cmd":"rose","CmdPath":"fx/rose","ParentType":"7","PropsIco":"http://h/a.lmx",
             "PropsMoney":"12.7","PropsName":"玫瑰","PropsSize":3},
            {"Cmd":"free","PropsName":"free"},
            {"Cmd":"wrap","PropsName":"wrap","PropsMoney":-1},
            "not an entry"]},
        {"TypeID":"2","List":[{"Cmd":"p","PropsName":"道具","PropsIco":"http://h/p.lmx"}]},
        {"TypeID":"3","List":[{"Cmd":"g","PropsName":"游戏","PropsIco":"http://h/g.lmx"}]},
        {"TypeID":"2"}
    ])");
    const Catalogue c = parsePropsList(doc, QStringLiteral("lmx"));
    ASSERT_EQ(namesOf(c.gifts), (QStringList{"玫瑰", "free", "wrap"}));
    const GiftObject& rose = *c.gifts[0];
    EXPECT_EQ(rose._Cmd.get(), "rose");
    EXPECT_EQ(rose._CmdPath.get(), "fx/rose");
    // Numeric fields also accept text: "7" is read as 7.
    EXPECT_EQ(rose._ParentType.get(), 7u);
    EXPECT_EQ(rose._PropsIco.get(), "http://h/a.gif");
    // "12.7" loses its fraction and is not rounded, giving 12.
    EXPECT_EQ(rose._PropsMoney.get(), 12u);
    EXPECT_EQ(rose._PropsSize.get(), 3u);
    EXPECT_EQ(rose._Kind.get(), GiftObject::KIND_GIFT);
    // A missing price reads as 0, so the entry is kept as a free one.
    EXPECT_EQ(c.gifts[1]->_PropsMoney.get(), 0u);
    // The field is unsigned with 32 bits, so -1 wraps to 4294967295 and is neither refused nor set
    // to 0.
    EXPECT_EQ(c.gifts[2]->_PropsMoney.get(), 4294967295u);
    ASSERT_EQ(namesOf(c.props), QStringList{"道具"});
    EXPECT_EQ(c.props[0]->_Kind.get(), GiftObject::KIND_PROP);
    EXPECT_EQ(c.props[0]->_PropsIco.get(), "http://h/p.gif");
    // Game icons stay as the catalogue gives them.
    ASSERT_EQ(namesOf(c.games), QStringList{"游戏"});
    EXPECT_EQ(c.games[0]->_Kind.get(), GiftObject::KIND_GAME);
    EXPECT_EQ(c.games[0]->_PropsIco.get(), "http://h/g.lmx");

    // An object of groups is read through its values, in any order.
    const Catalogue fromObject =
        parsePropsList(parsed(R"({"b":{"TypeID":"2","List":[{"PropsName":"p"}]},
                   "a":{"TypeID":"1","List":[{"PropsName":"g"}]}})"),
                       QStringLiteral("lmx"));
    // The keys "b" and "a" play no part; the TypeID inside the value decides where a group goes.
    EXPECT_EQ(namesOf(fromObject.gifts), QStringList{"g"});
    EXPECT_EQ(namesOf(fromObject.props), QStringList{"p"});
    // A document that is neither an array nor an object gives an empty catalogue and no error.
    EXPECT_TRUE(parsePropsList(parsed(R"("text")"), QStringLiteral("lmx")).gifts.empty());
}

// The match is the point followed by the extension, anywhere in the address and with case
// respected. It is a plain text replacement, so host, folders and file name are treated alike.
TEST(RoomCatalogue, IconsHaveEveryModuleExtensionRewritten) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://h/a.lmx", "http://h/a.gif"},
        {"http://h/x.lmx/b.lmx", "http://h/x.gif/b.gif"},             // two in one address
        {"http://h/d.lmx.files/a.png", "http://h/d.gif.files/a.png"}, // in a folder name
        {"http://h/A.LMX", "http://h/A.LMX"},                         // upper case stays
        {"http://h/lmx.png", "http://h/lmx.png"},                     // no point before it
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewriteIcon(QString::fromUtf8(c.in), QStringLiteral("lmx")), c.out) << c.in;
}

// One trailing .zip is removed and the remainder must be a usable folder name. "mygame.1.2.zip"
// keeps its inner points, while "...zip" would leave ".." and climb out of the save folder.
// Backslashes and control characters are refused too, and an empty result is the refusal.
TEST(RoomCatalogue, PackageNamesThatCouldLeaveTheirFolderAreRefused) {
    const struct {
        const char* file;
        const char* package;
    } cases[] = {
        {"mygame.1.2.zip", "mygame.1.2"},
        {"plain", "plain"},
        {"..zip", ""}, // the package would be "."
        {"...zip", ""},
        {".zip", ""},
        {"..", ""},
        {".", ""},
        {"", ""},
        {"a\\b.zip", ""},
        {"a\tb.zip", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gamepackage::packageNameOf(QString::fromUtf8(c.file)), QString::fromUtf8(c.package)) << c.file;
    }
}

// Two entries share the command "mygame" and differ in name and icon, so a join shows which of
// them it took. The last argument, 3, is the kind the catalogue gives to games.
std::vector<GiftObjectPtr> catalogueGames() {
    return {std::make_shared<GiftObject>("mygame", "", 0, "http://h/i1.png", 0, "我的游戏", 0, 3),
            std::make_shared<GiftObject>("mygame", "", 0, "http://h/i2.png", 0, "second", 0, 3),
            std::make_shared<GiftObject>("other", "", 0, "http://h/o.png", 0, "其他", 0, 3)};
}

// The callback stands for the test whether a package is installed. It receives the save path, and
// here it records the path and answers no.
TEST(RoomCatalogue, GamesAreJoinedWithTheFirstCatalogueEntryOfTheirCommand) {
    QStringList asked;
    const GameJoin j = joinGames(parsed(R"({"Flag":100,"GameList":[
            {"game_name":"mygame","down_addr":"http://h/pk/mygame.1.2.zip","game_type":"1",
             "current_v":3},
            {"game_name":"other","down_addr":"https://h/plain","game_type":1,"current_v":"2.0"},
            {"game_name":"mygame","down_addr":"http://h/pk/mygame.1.2.zip","game_type":2},
            {"game_name":"missing","down_addr":"http://h/m.zip"}]})"),
                                 catalogueGames(), [&](const QString& p) {
                                     asked << p;
                                     return false;
                                 });
    // Four games are listed, but "missing" has no catalogue entry and gives no record.
    ASSERT_EQ(j.plugins.size(), 3u);
    const GamePlugin& first = *j.plugins[0];
    EXPECT_EQ(first.name(), QString::fromUtf8("我的游戏"));
    // i1.png belongs to the first "mygame" entry; i2.png would mean that a later duplicate had
    // won.
    EXPECT_EQ(first.icon(), "http://h/i1.png");
    EXPECT_EQ(first.url(), "http://h/pk/mygame.1.2.zip");
    EXPECT_EQ(first.filename(), "mygame.1.2.zip");
    EXPECT_EQ(first.savepath(), "halvex/mygame.1.2/");
    EXPECT_EQ(first.cmd(), "mygame");
    // The type was the text "1" here and is the number 1 for the next game; both give the same
    // constant.
    EXPECT_EQ(first.type(), GamePlugin::TYPE_CMD_GIFT);
    // The version was sent as the number 3 and is stored as text.
    EXPECT_EQ(first.lasetedVersion(), "3");
    EXPECT_TRUE(first.description().isEmpty());
    // An address without .zip uses its whole last part as the folder.
    EXPECT_EQ(j.plugins[1]->savepath(), "halvex/plain/");
    EXPECT_EQ(j.plugins[1]->type(), GamePlugin::TYPE_CMD_GIFT);
    // Listed twice: two records, each joined with the first entry.
    EXPECT_EQ(j.plugins[2]->type(), GamePlugin::TYPE_CMD_GAME);
    EXPECT_EQ(j.plugins[2]->icon(), "http://h/i1.png");
    EXPECT_TRUE(j.markNew);
    // One question per record, in list order. The repeated game is asked about again, and
    // "missing" is never asked about.
    EXPECT_EQ(asked, (QStringList{"halvex/mygame.1.2/", "halvex/plain/", "halvex/mygame.1.2/"}));
}

// The mark is on by default. It goes off when a listed game is installed, or when Flag is 100, as
// number or text, and GameList is absent, null, false, 0 or "". An empty array still counts as a
// list and keeps the mark, and so does any other flag shown here.
TEST(RoomCatalogue, TheNewMarkShowsUnlessAGameIsInstalledOrASuccessHasNoList) {
    const struct {
        const char* answer;
        bool markNew;
    } cases[] = {
        {R"({"Flag":100,"GameList":[]})", true},
        {R"({"Flag":"100","GameList":[{"game_name":"mygame","down_addr":"http://h/a.zip"}]})",
         true},
        {R"({"Flag":101})", true},
        {R"({"Flag":"abc"})", true},
        {R"({"Flag":100})", false},
        {R"({"Flag":100,"GameList":null})", false},
        {R"({"Flag":100,"GameList":false})", false},
        {R"({"Flag":100,"GameList":0})", false},
        {R"({"Flag":100,"GameList":""})", false},
        // A game without a catalogue entry is never tested.
        {R"({"Flag":100,"GameList":[{"game_name":"nocat","down_addr":"http://h/n.zip"}]})", true},
    };
    for (const auto& c : cases) {
        // Reports just halvex/n/ as installed. That is the folder of "nocat", so the last case
        // would lose its mark if the game were tested before it was joined.
        const GameJoin j = joinGames(parsed(c.answer), catalogueGames(), [](const QString& p) {
            return p == QStringLiteral("halvex/n/");
        });
        EXPECT_EQ(j.markNew, c.markNew) << c.answer;
    }
    // The first game is not installed and the second is. One installed game is enough to clear the
    // mark, wherever it stands in the list.
    const GameJoin installed = joinGames(
        parsed(R"({"Flag":100,"GameList":[{"game_name":"other","down_addr":"http://h/o.zip"},
                                          {"game_name":"mygame","down_addr":"http://h/a.zip"}]})"),
        catalogueGames(), [](const QString& p) { return p == QStringLiteral("halvex/a/"); });
    EXPECT_FALSE(installed.markNew);
    // Finding an installed game does not end the join early; both records are made.
    EXPECT_EQ(installed.plugins.size(), 2u);
}

TEST(RoomCatalogue, UnsafePackageAddressesGiveNoRecordAndNoFileTest) {
    for (const char* addr :
         {"http://h/...zip", "http://h/.zip", "http://h/..", "http://h/", "http://h/a\\b.zip",
          "file:///tmp/mygame.zip", "ftp://h/a.zip", "mygame.zip"}) {
        bool asked = false;
        const Json answer = {
            {"Flag", 100},
            {"GameList", Json::array({{{"game_name", "mygame"}, {"down_addr", addr}}})}};
        // The callback has to stay uncalled, because a refused address must not even lead to a
        // look at the disk.
        const GameJoin j = joinGames(answer, catalogueGames(), [&](const QString&) {
            asked = true;
            return false;
        });
        EXPECT_TRUE(j.plugins.empty()) << addr;
        EXPECT_FALSE(asked) << addr;
    }
}

// Subscribers hear the name of the changed field, in the order of the writes. The version is the
// exception: it is stored silently, so a view that shows it gets no signal to refresh.
TEST(RoomCatalogue, GamePluginWritersNotifyExceptTheVersion) {
    GamePlugin p;
    QStringList heard;
    p.subscribe([&](const PropertyChange& c) { heard << QString::fromLatin1(c.field); });
    p.setName("n");
    p.setIcon("i");
    p.setUrl("u");
    p.setDescription("d");
    p.setSavepath("s");
    p.setFilename("f");
    p.setCmd("c");
    p.setType(GamePlugin::TYPE_CMD_GAME);
    p.setModulefile("m");
    p.lasetedversion("9");
    // Nine names for ten writes; the value "9" is confirmed separately below.
    EXPECT_EQ(heard, (QStringList{"name", "icon", "url", "description", "savepath", "filename",
                                  "cmd", "type", "modulefile"}));
    EXPECT_EQ(p.lasetedVersion(), "9");
    EXPECT_EQ(GamePlugin::TYPE_CMD_GIFT, "CMD_GIFT");
    EXPECT_EQ(GamePlugin::TYPE_CMD_GAME, "CMD_GAME");

    GiftObject g("c", "p", 1, "i", 2, "n", 3, 1);
    QStringList giftHeard;
    g.subscribe([&](const PropertyChange& c) { giftHeard << QString::fromLatin1(c.field); });
    // Here a plain assignment to the member notifies, and the name reported keeps its leading
    // underscore.
    g._PropsMoney = 5;
    g._PropsName = QStringLiteral("m");
    EXPECT_EQ(giftHeard, (QStringList{"_PropsMoney", "_PropsName"}));
}

} // namespace
