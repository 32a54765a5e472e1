#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

namespace standin {

using Json = nlohmann::ordered_json;

// The stand-in's hall: a handful of cities, each with the same categories, and the rooms they
// list. Rooms are numbered so that a number alone says where it is listed:
//   hot rooms of city k (0-based), position n (1..30):  100000 + 1000·k + n
//   rooms of category row s, position i (0..19):       200000 + 20·s + i
// Two hot rooms of the first city are special: one asks for a password, and the dispatch of
// the other names only a chat server that never answers.
class Directory {
public:
    static constexpr quint32 kPasswordRoom = 100009;
    static constexpr quint32 kNoChatServerRoom = 100010;
    inline static const QString kRoomPassword = QStringLiteral("1234");
    static constexpr int kPageSize = 10;
    static constexpr int kHotPages = 3;
    static constexpr int kCategoryPages = 2;

    struct Site {
        QString group; // "热门" or "其他"
        QString city;
        QString domain;
        int ishot = 0;
        quint32 regionId = 0;
    };
    struct Row {
        quint32 id = 0;
        QString name;
    };
    struct Category {
        quint32 id = 0;
        QString name;
        QList<Row> rows;
    };
    struct Room {
        quint32 id = 0;
        QString name;
        QString nick; // the host
        QString description;
        QString site;
        quint32 curuser = 0;
        quint32 maxuser = 100;
        bool password = false;
        bool noChatServer = false;
    };

    Directory();

    [[nodiscard]] const QList<Site>& sites() const { return m_sites; }
    // The categories of a region (rows numbered per region), empty for an unknown one.
    [[nodiscard]] QList<Category> categories(quint32 regionId) const;
    [[nodiscard]] std::optional<Room> room(quint32 id) const;

    // Web API answers, from the request record.
    [[nodiscard]] Json siteList() const;
    [[nodiscard]] Json positionSite() const;
    [[nodiscard]] Json site(const QString& domain) const;
    [[nodiscard]] Json roomsCase(const Json& request) const;
    // A region's first page ("region_id") or a page of a list ("sortID", "page"); sortID 0 is
    // the hot list of the region asked for last.
    [[nodiscard]] Json roomsList(const Json& request);

private:
    [[nodiscard]] const Site* siteOfRegion(quint32 regionId) const;
    [[nodiscard]] std::optional<Row> row(quint32 id) const;
    [[nodiscard]] Json page(const QList<quint32>& ids, const QString& title, int page,
                            int lastPage) const;
    [[nodiscard]] static Json siteObject(const Site& s);
    [[nodiscard]] static Json roomEntry(const Room& r, int rank);

    QList<Site> m_sites;
    quint32 m_lastRegion = 0;
};

// A request record or answer value as text ("" when it is neither text nor number).
[[nodiscard]] QString textOf(const Json& v);
// A request value as a number (a decimal text counts), 0 otherwise.
[[nodiscard]] quint32 numberOf(const Json& v);

} // namespace standin
