// "ShareObject" messages through the transport without sockets: the room's public object feeds
// the command table, every other name is mirrored.
#include "TransportHelpers.h"
#include "fixtures/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The tests below hand messages straight to RcvShareObject and never run an event loop, so the
// address only has to be well formed. The room number decides which object name counts as the
// room's public one.
std::unique_ptr<ktv_ws> offlineTransport(uint32_t room) {
    return std::make_unique<ktv_ws>(QStringLiteral("ws://127.0.0.1:9/client"), "100", "key", room,
                                    true, "", "nick");
}

// The parse result is dereferenced unchecked, so text must be valid JSON.
Json parse(const char* text) {
    return *json::parse(std::string_view(text));
}

// obAray is given as JSON text and parsed here, so the message carries a real array and not a
// string.
Json shareObject(const char* name, const char* obAray) {
    return Json{{"cmd", "ShareObject"}, {"sobj", name}, {"obAray", parse(obAray)}};
}

// "id:ob id:ob ..." in list order.
QString entries(const ktv_ShareObject& so) {
    // The id is printed bare and ob as JSON, so an ob of text keeps its quotes: id a with ob x
    // gives a:"x".
    QStringList out;
    for (const auto& e : so.obArray())
        out << e.id + QLatin1Char(':') + QString::fromStdString(json::write(e.ob));
    return out.join(QLatin1Char(' '));
}

QStringList mirrorNames(const ktv_ws& t) {
    QStringList out;
    for (const auto& so : t.shareObjects())
        out << so->obname();
    return out;
}

} // namespace

// The public object's name is "publicRoomSend" followed by the room number. For that name each ADD
// element's ob is run as a command, which logs the handler's name first and the "recv" line
// second. Other names leave the log empty and show up as a mirror.
TEST(ShareObject, PublicRoomObjectFeedsTheCommandTableOthersAreMirrored) {
    struct Case {
        const char* name;
        // Unsigned, so that 4294967295 is written into the object name as it stands; as a signed
        // 32-bit number it would read -1 and the name would not match.
        uint32_t room;
        Json message;
        QList<QString> log;
        QStringList mirrors;
    };
    // In the case of six elements, only the last gives log lines: the first has no ob, and the
    // others carry MOD, Del, SEND or a lower-case "add". In the CMD_PACK case one list item is
    // JSON text and the other an object, and both must be run.
    const Case cases[] = {
        {"this room's public object: handler, then ReceiveJSON; no mirror",
         12,
         shareObject("publicRoomSend12",
                     R"([{"event":"ADD","data":{"id":1,"ob":{"cmd":"CHAT_TEXT","n":1}}}])"),
         {"CHAT_TEXT", R"(recv {"cmd":"CHAT_TEXT","n":1})"},
         {}},
        {"another room's public object is an ordinary mirror",
         12,
         shareObject("publicRoomSend13",
                     R"([{"event":"ADD","data":{"id":1,"ob":{"cmd":"CHAT_TEXT"}}}])"),
         {},
         {"publicRoomSend13"}},
        {"only ADD elements with an ob count",
         12,
         shareObject("publicRoomSend12", R"([
             {"event":"ADD","data":{"id":1}},
             {"event":"MOD","data":{"id":2,"ob":{"cmd":"CHAT_TEXT","n":2}}},
             {"event":"Del","data":{"id":3,"ob":{"cmd":"CHAT_TEXT","n":3}}},
             {"event":"SEND","data":[{"id":4,"ob":{"cmd":"CHAT_TEXT","n":4}}]},
             {"event":"add","data":{"id":5,"ob":{"cmd":"CHAT_TEXT","n":5}}},
             {"event":"ADD","data":{"id":6,"ob":{"cmd":"USERLIST"}}}])"),
         {"USERLIST", R"(recv {"cmd":"USERLIST"})"},
         {}},
        {"a batch inside is unpacked; the batch itself raises nothing",
         12,
         shareObject("publicRoomSend12", R"([{"event":"ADD","data":{"id":1,"ob":
             {"cmd":"CMD_PACK","list":["{\"cmd\":\"CHAT_TEXT\"}",{"cmd":"USERLIST"}]}}}])"),
         {"CHAT_TEXT", R"(recv {"cmd":"CHAT_TEXT"})", "USERLIST", R"(recv {"cmd":"USERLIST"})"},
         {}},
        {"room numbers are unsigned",
         4294967295u,
         shareObject("publicRoomSend4294967295",
                     R"([{"event":"ADD","data":{"id":1,"ob":{"cmd":"CHAT_TEXT"}}}])"),
         {"CHAT_TEXT", R"(recv {"cmd":"CHAT_TEXT"})"},
         {}},
        {"a name that is not text drops the message",
         12,
         Json{{"cmd", "ShareObject"}, {"sobj", 5}, {"obAray", Json::array()}},
         {},
         {}},
        {"events that are not a list",
         12,
         Json{{"cmd", "ShareObject"}, {"sobj", "scores"}, {"obAray", Json::object()}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = offlineTransport(c.room);
        TransportLog rec;
        // CMD_PACK and ShareObject are observed as well, so a handler call for the wrapper itself
        // would add a line and fail the comparison.
        rec.attach(*t, {"CHAT_TEXT", "USERLIST", "CMD_PACK", "ShareObject"});
        t->RcvShareObject(c.message);
        EXPECT_EQ(rec.log, c.log);
        EXPECT_EQ(mirrorNames(*t), c.mirrors);
    }
}

// Positions count from 1 and are valid up to length + 1. With two entries, pos 1 goes to the front
// and pos 3 to the end, while 0, -1, 9, 1.5 or no pos at all append. The text "2" is accepted as a
// number.
TEST(ShareObject, MirrorListOperations) {
    struct Case {
        const char* obAray; // applied to the list "a:1 b:2"
        const char* after;
    };
    // MOD on a listed id changes its ob in place and ignores pos; on an unknown id it inserts as
    // ADD does. Event names are matched exactly, so "Del" removes and "DEL" does nothing. SEND
    // changes listed ids in place, appends the others and ignores pos.
    const Case cases[] = {
        {R"([{"event":"ADD","data":{"id":7,"ob":0,"pos":1}}])", "7:0 a:1 b:2"},
        {R"([{"event":"ADD","data":{"id":7,"ob":0,"pos":3}}])", "a:1 b:2 7:0"},
        {R"([{"event":"ADD","data":{"id":7,"ob":0,"pos":-1}}])", "a:1 b:2 7:0"},
        {R"([{"event":"ADD","data":{"id":7,"ob":0,"pos":9}}])", "a:1 b:2 7:0"},
        {R"([{"event":"ADD","data":{"id":7,"ob":0,"pos":0}}])", "a:1 b:2 7:0"},
        {R"([{"event":"ADD","data":{"id":7,"ob":0,"pos":-2}}])", "a:1 b:2 7:0"},
        {R"([{"event":"ADD","data":{"id":7,"ob":0}}])", "a:1 b:2 7:0"},
        {R"([{"event":"ADD","data":{"id":7,"ob":0,"pos":1.5}}])", "a:1 b:2 7:0"},
        {R"([{"event":"ADD","data":{"id":7,"ob":0,"pos":"2"}}])", "a:1 7:0 b:2"},
        // An existing id is removed first, so the position counts in the shorter list.
        {R"([{"event":"ADD","data":{"id":"a","ob":9,"pos":2}}])", "b:2 a:9"},
        {R"([{"event":"ADD","data":{"id":"a","ob":9,"pos":3}}])", "b:2 a:9"},
        {R"([{"event":"Del","data":{"id":"z"}}])", "a:1 b:2"},
        {R"([{"event":"Del","data":{"id":"a"}}])", "b:2"},
        {R"([{"event":"DEL","data":{"id":"a"}}])", "a:1 b:2"},
        {R"([{"event":"MOD","data":{"id":"z","ob":0,"pos":1}}])", "z:0 a:1 b:2"},
        {R"([{"event":"MOD","data":{"id":"b","ob":5,"pos":1}}])", "a:1 b:5"},
        {R"([{"event":"Del","data":{"id":"a"}},{"event":"Del","data":{"id":"b"}},
             {"event":"MOD","data":{"id":"z","ob":0,"pos":5}}])",
         "z:0"},
        {R"([{"event":"SEND","data":[{"id":"a","ob":"x","pos":2},{"id":9,"ob":"y","pos":1}]}])",
         R"(a:"x" b:2 9:"y")"},
        // Ids are compared as text: 7 and 7.0 are one id, "07" another.
        {R"([{"event":"ADD","data":{"id":7,"ob":1}},{"event":"ADD","data":{"id":7.0,"ob":2,"pos":1}},
             {"event":"ADD","data":{"id":"07","ob":3}}])",
         "7:2 a:1 b:2 07:3"},
        {R"([{"event":"PUT","data":{"id":"c"}},"junk",{"event":"SEND","data":{"id":"c"}}])",
         "a:1 b:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obAray);
        auto t = offlineTransport(12);
        // SEND appends ids it doesn't know, which builds the starting list "a:1 b:2" in a new
        // transport for each case.
        t->RcvShareObject(shareObject(
            "scores", R"([{"event":"SEND","data":[{"id":"a","ob":1},{"id":"b","ob":2}]}])"));
        t->RcvShareObject(shareObject("scores", c.obAray));
        // The seed and the tested message use the same name, so they must share one mirror.
        ASSERT_EQ(t->shareObjects().size(), 1u);
        EXPECT_EQ(entries(*t->shareObject("scores")), c.after);
    }
}

// Observers for single elements run as each element is applied. The ALL observer runs once at the
// end of each message with the final list, even when the message holds no elements.
TEST(ShareObject, ObserversRunInElementOrderThenAllOnce) {
    auto t = offlineTransport(12);
    QStringList calls;
    // The returned lambda refers to calls and keeps only the pointer kind, so calls must outlive
    // the transport's use of it and kind must be a literal. A discarded ob, as a removal passes,
    // is logged as "-".
    const auto entry = [&](const char* kind) {
        return [&calls, kind](const QString& id, const Json& ob) {
            const std::string value = ob.is_discarded() ? "-" : json::write(ob);
            calls << QStringLiteral("%1 %2 %3").arg(kind, id, QString::fromStdString(value));
        };
    };
    t->Insert_ShareObjectEventUpdate("scores", "ADD", ktv_ShareObject::EntryObserver(entry("add")));
    // Observer names and event names differ here: the observer registered as "DEL" is the one that
    // runs for a "Del" event. The one registered as "Del" is never called, which the missing "Del"
    // line in the result shows.
    t->Insert_ShareObjectEventUpdate("scores", "DEL", ktv_ShareObject::EntryObserver(entry("del")));
    t->Insert_ShareObjectEventUpdate("scores", "Del", ktv_ShareObject::EntryObserver(entry("Del")));
    t->Insert_ShareObjectEventUpdate("scores", "MOD", ktv_ShareObject::EntryObserver(entry("mod")));
    // The SEND observer gets the whole data array in one call, so two records give the single line
    // "send 2" and no add lines.
    t->Insert_ShareObjectEventUpdate("scores", "SEND",
                                     ktv_ShareObject::SendObserver([&](const Json& d) {
                                         calls << QStringLiteral("send %1").arg(d.size());
                                     }));
    t->Insert_ShareObjectEventUpdate(
        "scores", "ALL",
        ktv_ShareObject::AllObserver([&](const std::vector<ktv_ShareObject::Entry>& all) {
            calls << QStringLiteral("all %1").arg(all.size());
        }));
    // Registering an observer creates the mirror at once, before any message has named it.
    EXPECT_EQ(mirrorNames(*t), QStringList{"scores"});

    // Ids 1, 2 and 3 are listed after SEND. The "DEL" event changes nothing and "Del" takes out 2,
    // so ALL sees two entries. The empty message that follows reports the same two again.
    t->RcvShareObject(shareObject("scores", R"([
        {"event":"ADD","data":{"id":1,"ob":"x"}},
        {"event":"MOD","data":{"id":1,"ob":"y"}},
        {"event":"SEND","data":[{"id":2,"ob":"z"},{"id":3,"ob":"w"}]},
        {"event":"DEL","data":{"id":2}},
        {"event":"Del","data":{"id":2}}])"));
    t->RcvShareObject(shareObject("scores", "[]"));
    EXPECT_EQ(calls,
              (QStringList{"add 1 \"x\"", "mod 1 \"y\"", "send 2", "del 2 -", "all 2", "all 2"}));
}

namespace {

// The list operations as written plainly, with a scan per id: what the indexed mirror must
// match through any mix of positional inserts and removals.
struct PlainMirror {
    std::vector<std::pair<QString, Json>> list;

    // Gives the index of the first match, or -1 for an unknown id; callers test for at >= 0 before
    // casting to size_t.
    std::ptrdiff_t find(const QString& id) const {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].first == id)
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    }
    void insert(const QString& id, const Json& ob, const Json& pos) {
        // pos is first read as a real number, so text and fractions pass through one check. With
        // two entries, 3 passes and becomes index 2, the end of the list; 1.5 fails the floor
        // test, and 0 or 4 the range test, so these append.
        const double p = toReal(pos);
        const auto len = static_cast<double>(list.size());
        if (std::isfinite(p) && std::floor(p) == p && p >= 1 && p <= len + 1)
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(p) - 1, {id, ob});
        else
            list.emplace_back(id, ob);
    }
    void apply(const std::string& kind, const Json& data) {
        if (kind == "SEND") {
            // Each record looks up its id again, so an id that appears twice in one SEND is
            // appended once and then changed.
            for (const Json& r : data) {
                const QString id = ktv_ShareObject::idText(json::field(r, "id"));
                if (const auto at = find(id); at >= 0)
                    list[static_cast<size_t>(at)].second = json::field(r, "ob");
                else
                    list.emplace_back(id, json::field(r, "ob"));
            }
            return;
        }
        const QString id = ktv_ShareObject::idText(json::field(data, "id"));
        const auto at = find(id);
        // A listed id under MOD keeps its place and leaves here; an unknown one goes on to insert
        // below.
        if (kind == "MOD" && at >= 0) {
            list[static_cast<size_t>(at)].second = json::field(data, "ob");
            return;
        }
        // The removal comes before the insert, so the position is judged against the shorter list:
        // moving a to pos 3 in "a b" leaves length 1, 3 exceeds 2, and a is appended.
        if (at >= 0 && kind != "MOD")
            list.erase(list.begin() + at);
        if (kind != "Del")
            insert(id, json::field(data, "ob"), json::field(data, "pos"));
    }
    QString text() const {
        QStringList out;
        for (const auto& [id, ob] : list)
            out << id + QLatin1Char(':') + QString::fromStdString(json::write(ob));
        return out.join(QLatin1Char(' '));
    }
};

} // namespace

TEST(ShareObject, IndexStaysRightThroughPositionalInsertsAndRemovals) {
    // The fixed seed makes a failing run repeatable, and the step number in the messages tells
    // where it went wrong.
    std::mt19937 rng(5);
    // Mostly growth first, then mostly removals.
    std::uniform_int_distribution<int> grow(0, 3);
    std::uniform_int_distribution<int> shrink(3, 6);
    // Enough ids for the mirror's blocks to split and join again.
    std::uniform_int_distribution<int> idOf(0, 400);
    // The range reaches below 1 and beyond the highest possible length, 401, so invalid positions
    // that must append are drawn as well.
    std::uniform_int_distribution<int> posOf(-2, 420);
    ktv_ShareObject mirror(QStringLiteral("m"));
    PlainMirror plain;
    size_t most = 0;
    for (int step = 0; step < 4000; ++step) {
        // The repeated "Del" entries are weights. grow picks indexes 0 to 3, each kind equally
        // often; shrink picks 3 to 6, which is one SEND to three Del.
        const char* kinds[] = {"ADD", "Del", "MOD", "SEND", "Del", "Del", "Del"};
        const std::string k = kinds[step < 2000 ? grow(rng) : shrink(rng)];
        Json data;
        if (k == "SEND") {
            // The two obs have opposite signs, so it shows which record wrote an entry, and one id
            // is a number while the other is text.
            data = Json::array({Json{{"id", idOf(rng)}, {"ob", step}},
                                Json{{"id", std::to_string(idOf(rng))}, {"ob", -step}}});
        } else {
            // Numbers and their text form name the same entry.
            data = Json{{"id", step % 2 ? Json(idOf(rng)) : Json(std::to_string(idOf(rng)))},
                        {"ob", step}};
            // Every third step leaves pos out, which covers the append without a position.
            if (step % 3)
                data["pos"] = posOf(rng);
        }
        mirror.apply(Json::array({Json{{"event", k}, {"data", data}}}));
        plain.apply(k, data);
        ASSERT_EQ(mirror.obArray().size(), plain.list.size()) << "step " << step << " " << k;
        // The sizes are compared at every step, but the full text only at every fourth, since
        // building it walks the whole list twice.
        if (step % 4 == 0) {
            ASSERT_EQ(entries(mirror), plain.text()) << "step " << step << " " << k;
        }
        most = std::max(most, plain.list.size());
    }
    // These two bounds guard the test itself: without real growth and shrinking, the comparisons
    // would pass without having exercised much.
    EXPECT_GT(most, 300u) << "the walk must grow the mirror over several blocks";
    EXPECT_LT(plain.list.size(), 200u) << "and shrink it again";
    // Needed after the loop because the last step, 3999, is not a multiple of 4 and so had no full
    // comparison.
    EXPECT_EQ(entries(mirror), plain.text());
}

TEST(ShareObject, AFullMirrorDropsNewIdsOnlyAndSaysHowManyOncePerMessage) {
    ktv_ShareObject mirror(QStringLiteral("big"));
    Json fill = Json::array();
    // Ids run from 0 without a pos, so id i stands at index i once the list is full. Reaching the
    // limit exactly must not log a drop.
    for (size_t i = 0; i < ktv_ShareObject::kMaxEntries; ++i)
        fill.push_back(Json{{"event", "ADD"}, {"data", Json{{"id", i}, {"ob", 0}}}});
    {
        LogCapture log;
        mirror.apply(fill);
        EXPECT_FALSE(log.contains(QStringLiteral("dropped")));
    }
    ASSERT_EQ(mirror.obArray().size(), ktv_ShareObject::kMaxEntries);

    QStringList added;
    // Set only after the fill, so it records just the adds of the next message.
    mirror.UpdateAdd = [&](const QString& id, const Json&) { added << id; };
    LogCapture log;
    // new1 to new4 each arrive while the list is full and are dropped, which gives the 4 in the
    // log line. Id 5 is already listed, so its ADD is a move and still goes through. Removing 9
    // frees the one place that "fits" takes.
    mirror.apply(parse(R"([
        {"event":"ADD","data":{"id":"new1","ob":1}},
        {"event":"ADD","data":{"id":5,"ob":"moved","pos":1}},
        {"event":"MOD","data":{"id":"new2","ob":2}},
        {"event":"MOD","data":{"id":7,"ob":"changed"}},
        {"event":"SEND","data":[{"id":8,"ob":"sent"},{"id":"new3"},{"id":"new4"}]},
        {"event":"Del","data":{"id":9}},
        {"event":"ADD","data":{"id":"fits","ob":3}}])"));
    // Listed ids still move and change; a removal makes room for one new id.
    EXPECT_EQ(added, (QStringList{"5", "fits"}));
    const auto& list = mirror.obArray();
    ASSERT_EQ(list.size(), ktv_ShareObject::kMaxEntries);
    EXPECT_EQ(list.front().id, "5");
    EXPECT_EQ(list.front().ob, "moved");
    // Moving 5 to the front shifts only ids 0 to 4, so 7 and 8 still stand at their own index; the
    // removal of 9 lies behind them.
    EXPECT_EQ(list[7].ob, "changed");
    EXPECT_EQ(list[8].ob, "sent");
    EXPECT_EQ(list.back().id, "fits");
    // Four drops in one message must be summed up in a single line, so a full mirror can't flood
    // the log.
    const QStringList lines = log.lines().filter(QStringLiteral("dropped"));
    ASSERT_EQ(lines.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"big\""))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(": 4 new entries dropped")))
        << lines[0].toStdString();
}

TEST(ShareObject, APeerMakesAtMost64MirrorsRegisteredObserversAlwaysGetTheirs) {
    auto t = offlineTransport(12);
    LogCapture log;
    // Each message names a new object, so the last three go over the limit and leave one "mirrors
    // full" line apiece.
    for (size_t i = 0; i < ktv_ws::kMaxShareObjects + 3; ++i)
        t->RcvShareObject(shareObject(("obj" + std::to_string(i)).c_str(),
                                      R"([{"event":"ADD","data":{"id":1,"ob":1}}])"));
    EXPECT_EQ(t->shareObjects().size(), ktv_ws::kMaxShareObjects);
    EXPECT_EQ(log.lines().filter(QStringLiteral("mirrors full")).size(), 3);
    // Names count from obj0, so with a limit of 64 obj64 is the first one refused.
    EXPECT_EQ(t->shareObject(QStringLiteral("obj64")), nullptr);
    // A listed name still changes; the room's public object is never a mirror.
    t->RcvShareObject(shareObject("obj0", R"([{"event":"ADD","data":{"id":2,"ob":2}}])"));
    EXPECT_EQ(entries(*t->shareObject(QStringLiteral("obj0"))), "1:1 2:2");
    // The limit is already reached here, and registering an observer still creates its mirror: the
    // limit holds for names that come in by message.
    t->Insert_ShareObjectEventUpdate(QStringLiteral("ours"), QStringLiteral("ALL"),
                                     ktv_ShareObject::AllObserver([](const auto&) {}));
    EXPECT_NE(t->shareObject(QStringLiteral("ours")), nullptr);
}
