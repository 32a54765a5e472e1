/*
 * Answers directory requests with JSON made from fixed tables of cities, categories and names.
 * Rooms are not stored: an id encodes its city and place, and room() works the same room out of it
 * each time. List pages are made by generating ids and passing them through room(). The one thing
 * requests change is m_lastRegion, which roomsList sets and falls back on when a request names no
 * region.
 */
#include "standin/Directory.h"

#include <array>

namespace standin {
namespace {

// Hot rooms are 100000 plus 1000 per city plus a position from 1, so 101003 is the second city's
// third. Category rooms are 200000 plus 20 per row plus an index from 0, so row 101 owns 202020 to
// 202039.
constexpr quint32 kHotBase = 100000;
constexpr quint32 kCategoryBase = 200000;
constexpr quint32 kRowsPerCategoryRoom = 20; // rooms a category row lists: two pages

const std::array<const char*, 12> kRoomNames = {
    "夜色K歌房",  "周末歌会", "老歌新唱", "青春合唱团", "午夜电台", "麦霸集中营",
    "轻音乐茶座", "民谣小馆", "欢乐交友", "情歌对唱",   "星光舞台", "好声音练歌房"};
const std::array<const char*, 10> kHostNicks = {"小鹿", "阿杰", "晴天", "木子", "大海",
                                                "星星", "雨桐", "北辰", "米粒", "凡凡"};

// The categories every city has; row numbers are these plus 1000 per city after the first.
struct CategorySeed {
    quint32 id;
    const char* name;
    std::array<std::pair<quint32, const char*>, 3> rows;
    // How many of the three rows are real; the others are fillers with id 0 that must not be
    // listed.
    int rowCount;
};
const std::array<CategorySeed, 3> kCategories = {{
    {1, "K歌", {{{101, "新人"}, {102, "金曲"}, {103, "情歌"}}}, 3},
    {2, "交友", {{{201, "聊天"}, {202, "同城"}, {0, ""}}}, 2},
    {3, "才艺", {{{301, "唱将"}, {0, ""}, {0, ""}}}, 1},
}};

QString text(const char* s) {
    return QString::fromUtf8(s);
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

QString textOf(const Json& v) {
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    // Tested before the signed case because is_number_integer is true for unsigned values as well,
    // and the largest of them don't fit a qint64.
    if (v.is_number_unsigned())
        return QString::number(v.get<quint64>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    return {};
}

// Takes a JSON integer or decimal text. Anything else gives 0, which roomsList reads as no sort
// chosen.
quint32 numberOf(const Json& v) {
    if (v.is_number_unsigned() || v.is_number_integer())
        return static_cast<quint32>(v.get<qint64>());
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>()).toUInt();
    return 0;
}

Directory::Directory() {
    // Region ids must run without gaps in this order, because a region's distance from the first
    // one serves as its index in this list.
    m_sites = {
        {text("热门"), text("青岚市"), QStringLiteral("t1"), 1, 42},
        {text("热门"), text("临川市"), QStringLiteral("t2"), 1, 43},
        {text("热门"), text("白鹭市"), QStringLiteral("t3"), 1, 44},
        {text("其他"), text("云港市"), QStringLiteral("t4"), 0, 45},
        {text("其他"), text("松原市"), QStringLiteral("t5"), 0, 46},
    };
}

const Directory::Site* Directory::siteOfRegion(quint32 regionId) const {
    for (const Site& s : m_sites)
        if (s.regionId == regionId)
            return &s;
    return nullptr;
}

QList<Directory::Category> Directory::categories(quint32 regionId) const {
    const Site* s = siteOfRegion(regionId);
    if (!s)
        return {};
    // Region 44 gives 2000, so row 101 becomes 2101. room() divides by 1000 to get the city back,
    // so the seed ids must stay below 1000.
    const quint32 offset = 1000 * (regionId - m_sites.first().regionId);
    QList<Category> out;
    for (const CategorySeed& seed : kCategories) {
        Category c{seed.id, text(seed.name), {}};
        for (int i = 0; i < seed.rowCount; ++i)
            c.rows.push_back(Row{seed.rows[i].first + offset, text(seed.rows[i].second)});
        out.push_back(c);
    }
    return out;
}

std::optional<Directory::Row> Directory::row(quint32 id) const {
    for (const Site& s : m_sites)
        for (const Category& c : categories(s.regionId))
            for (const Row& r : c.rows)
                if (r.id == id)
                    return r;
    return std::nullopt;
}

std::optional<Directory::Room> Directory::room(quint32 id) const {
    Room r;
    r.id = id;
    // With five cities this admits 100001 to 104999, which keeps the city index below within
    // m_sites.
    if (id > kHotBase && id < kHotBase + 1000 * quint32(m_sites.size())) {
        const quint32 city = (id - kHotBase) / 1000;
        const quint32 position = (id - kHotBase) % 1000;
        if (position < 1 || position > kHotPages * kPageSize)
            return std::nullopt;
        r.site = m_sites[int(city)].domain;
    } else if (id >= kCategoryBase) {
        // Division drops the index within the row: 222045 gives 22045 / 20 = 1102, and 1102 / 1000
        // = 1 picks the second city.
        const auto listed = row((id - kCategoryBase) / kRowsPerCategoryRoom);
        if (!listed)
            return std::nullopt;
        r.site = m_sites[int(listed->id / 1000)].domain;
    } else {
        return std::nullopt;
    }
    // These values depend on the id alone, so a room looks the same in a list and on its own. Id
    // 100001 takes name index 5 and has 5 + 47 = 52 users.
    r.name = text(kRoomNames[id % kRoomNames.size()]);
    r.nick = text("主持") + text(kHostNicks[(id / 3) % kHostNicks.size()]);
    r.curuser = 5 + (id * 37) % 90;
    r.description = text("欢迎来到") + r.name;
    // The special rooms replace generated text, so they come after it, and their ids must pass the
    // range checks above.
    if (id == kPasswordRoom) {
        r.name = text("密码房间");
        r.password = true;
        r.description = text("进入需要密码 ") + kRoomPassword;
    } else if (id == kNoChatServerRoom) {
        r.name = text("维修中的房间");
        r.noChatServer = true;
        r.description = text("聊天服务器没有应答");
    }
    return r;
}

Json Directory::siteObject(const Site& s) {
    return Json{{"area", 1},
                {"city", 10},
                {"city_name", utf8(s.city)},
                {"domain", utf8(s.domain)},
                {"footer_url", ""},
                {"header_url", ""},
                {"id", s.regionId - 41},
                {"ishot", s.ishot},
                {"item_icon", ""},
                {"item_url", ""},
                {"province", 2},
                {"region_id", s.regionId},
                {"rooms_bg_url", ""},
                {"status", 1},
                {"uptime", 0},
                {"video_url", ""},
                {"weather_id", 0}};
}

Json Directory::siteList() const {
    Json out = Json::object();
    for (const Site& s : m_sites) {
        Json& group = out[utf8(s.group)];
        // Indexing an absent name creates a null member, so a group's first city starts its array
        // here.
        if (group.is_null())
            group = Json::array();
        group.push_back(
            Json{{"city_name", utf8(s.city)}, {"domain", utf8(s.domain)}, {"ishot", s.ishot}});
    }
    return out;
}

Json Directory::positionSite() const {
    return siteObject(m_sites.first());
}

Json Directory::site(const QString& domain) const {
    for (const Site& s : m_sites)
        if (s.domain == domain)
            return siteObject(s);
    return Json::object();
}

Json Directory::roomsCase(const Json& request) const {
    Json cases = Json::array();
    const quint32 region = numberOf(request.value("RegionId", Json()));
    for (const Category& c : categories(region)) {
        Json rows = Json::array();
        quint32 total = 0;
        for (const Row& r : c.rows) {
            // Stays between 5 and 24: row 101 has 5 + 707 % 20 = 12. The category's total is the
            // sum of its rows.
            const quint32 users = 5 + (r.id * 7) % 20;
            total += users;
            rows.push_back(Json{
                {"curuser", users}, {"id", r.id}, {"name", utf8(r.name)}, {"region_id", region}});
        }
        cases.push_back(
            Json{{"name", utf8(c.name)}, {"id", c.id}, {"curuser", total}, {"child_menu", rows}});
    }
    return Json{{"rooms_case", cases}};
}

Json Directory::roomEntry(const Room& r, int rank) {
    return Json{{"id", r.id},
                {"curuser", r.curuser},
                {"description", utf8(r.description)},
                {"face", ""},
                {"host", "127.0.0.1"},
                {"maxuser", r.maxuser},
                {"name", utf8(r.name)},
                {"nick", utf8(r.nick)},
                {"port", 0},
                {"rank", rank},
                {"simple_name", utf8(r.name.left(2))},
                {"site", utf8(r.site)}};
}

Json Directory::page(const QList<quint32>& ids, const QString& title, int pageNo,
                     int lastPage) const {
    Json list = Json::array();
    const int first = (pageNo - 1) * kPageSize;
    // Pages count from 1. Page 0 gives a negative start and a page past the end starts beyond the
    // ids; both end the loop at once and give an empty list. The rank runs on across pages.
    for (int i = first; i >= 0 && i < ids.size() && i < first + kPageSize; ++i)
        if (const auto r = room(ids[i]))
            list.push_back(roomEntry(*r, i + 1));
    return Json{{"Data",
                 {{"room_list", list},
                  {"title", utf8(title)},
                  {"curPage", pageNo},
                  {"lastPage", lastPage}}}};
}

Json Directory::roomsList(const Json& request) {
    QList<quint32> ids;
    if (request.contains("region_id")) {
        const quint32 region = numberOf(request["region_id"]);
        // An unknown region leaves the earlier choice in force.
        if (siteOfRegion(region))
            m_lastRegion = region;
    }
    const quint32 sortId = numberOf(request.value("sortID", Json()));
    const int pageNo = request.contains("page") ? int(numberOf(request["page"])) : 1;
    if (sortId == 0) {
        // m_lastRegion is set only to known regions and 0 means the first city, so the lookup
        // finds a site for the next line to use.
        const Site* s = siteOfRegion(m_lastRegion ? m_lastRegion : m_sites.first().regionId);
        const quint32 base = kHotBase + 1000 * (s->regionId - m_sites.first().regionId);
        for (int n = 1; n <= kHotPages * kPageSize; ++n)
            ids.push_back(base + quint32(n));
        return page(ids, text("热门房间"), pageNo, kHotPages);
    }
    const auto listed = row(sortId);
    if (!listed)
        return page({}, QString(), pageNo, 0);
    // room() divides by the same constant to find the row again, and i stays below it so that no
    // id runs into the next row.
    for (quint32 i = 0; i < kRowsPerCategoryRoom; ++i)
        ids.push_back(kCategoryBase + kRowsPerCategoryRoom * sortId + i);
    return page(ids, listed->name, pageNo, kCategoryPages);
}

} // namespace standin
