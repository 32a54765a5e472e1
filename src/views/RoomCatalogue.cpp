/*
 * Turns two JSON answers into plain lists without holding state between calls. parsePropsList
 * walks the groups and hands each to readGroup, which sorts the entries by kind and has gift and
 * prop icons changed by rewriteIcon. The games collected there are the second input of joinGames,
 * so the catalogue has to be parsed first. A listed game is kept only when its command matches a
 * catalogue game and its address and package name pass the checks; otherwise it is skipped and the
 * loop goes on.
 */
#include "views/RoomCatalogue.h"

#include "platform/net/UrlPolicy.h"
#include "utils/GamePackage.h"

#include <QUrl>

namespace roomcatalogue {

namespace {

GiftObjectPtr entryOf(const Json& e, uint32_t kind, const QString& icon) {
    return std::make_shared<GiftObject>(toText(e, "Cmd"), toText(e, "CmdPath"),
                                        toU32(e, "ParentType"), icon, toU32(e, "PropsMoney"),
                                        toText(e, "PropsName"), toU32(e, "PropsSize"), kind);
}

// Appends to out rather than replacing, so two groups with the same TypeID add up: 3 and then 2
// gift objects give 5 gifts, in the order received.
void readGroup(const Json& group, const QString& ext, Catalogue& out) {
    const Json& typeId = json::field(group, "TypeID");
    // Compared as text: the number 1 is no gift group.
    if (!typeId.is_string())
        return;
    const std::string& t = typeId.get_ref<const std::string&>();
    uint32_t kind = 0;
    std::vector<GiftObjectPtr>* into = nullptr;
    if (t == "1") {
        kind = GiftObject::KIND_GIFT;
        into = &out.gifts;
    } else if (t == "2") {
        kind = GiftObject::KIND_PROP;
        into = &out.props;
    } else if (t == "3") {
        kind = GiftObject::KIND_GAME;
        into = &out.games;
    } else {
        return;
    }
    const Json& list = json::field(group, "List");
    if (!list.is_array())
        return;
    for (const Json& e : list) {
        if (!e.is_object())
            continue;
        const QString icon = toText(e, "PropsIco");
        into->push_back(
            entryOf(e, kind, kind == GiftObject::KIND_GAME ? icon : rewriteIcon(icon, ext)));
    }
}

// 100 or 1 given as a number or as numeric text.
bool numberIs(const Json& v, double wanted) {
    // Testing the type first keeps true from passing as 1, whatever toReal would make of it.
    return (v.is_number() || v.is_string()) && toReal(v) == wanted;
}

// null, false, 0 and "" count as no game list; an empty array is a list.
bool emptyValued(const Json& v) {
    if (&v == &json::missing() || v.is_discarded() || v.is_null() ||
        (v.is_boolean() && !v.get<bool>()))
        return true;
    if (v.is_number())
        return v.get<double>() == 0.0;
    return v.is_string() && v.get_ref<const std::string&>().empty();
}

} // namespace

QString rewriteIcon(const QString& url, const QString& ext) {
    // With an empty ext the search text would be a lone dot, and "a.b" would turn into "a.gifb".
    if (ext.isEmpty())
        return url;
    QString out = url;
    out.replace(QLatin1Char('.') + ext, QStringLiteral(".gif"), Qt::CaseSensitive);
    return out;
}

Catalogue parsePropsList(const Json& doc, const QString& moduleExt) {
    Catalogue out;
    // Iterating a scalar would yield the scalar itself, so it is turned away here. For an object
    // the loop visits the member values, not the keys.
    if (!doc.is_array() && !doc.is_object())
        return out;
    for (const Json& group : doc)
        readGroup(group, moduleExt, out);
    return out;
}

GameJoin joinGames(const Json& gameInfo, const std::vector<GiftObjectPtr>& gameList,
                   const std::function<bool(const QString&)>& savepathInstalled) {
    GameJoin out;
    if (!numberIs(json::field(gameInfo, "Flag"), 100))
        return out;
    const Json& games = json::field(gameInfo, "GameList");
    // Tested ahead of the array check because the outcomes differ: null or 0 clears markNew, while
    // another non-array value, such as true, leaves it set.
    if (emptyValued(games)) {
        out.markNew = false;
        return out;
    }
    if (!games.is_array())
        return out;
    for (const Json& game : games) {
        const QString cmd = toText(game, "game_name");
        auto entry = std::find_if(gameList.begin(), gameList.end(),
                                  [&](const GiftObjectPtr& g) { return g->_Cmd.get() == cmd; });
        if (entry == gameList.end())
            continue;
        const QString url = toText(game, "down_addr");
        // The package name becomes a folder under the user's directory, and the address goes
        // to the native installer: only web addresses and plain file names pass.
        if (!urlpolicy::isAllowed(QUrl(url, QUrl::StrictMode)))
            continue;
        const QString filename = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
        const QString package = gamepackage::packageNameOf(filename);
        if (package.isEmpty())
            continue;
        auto plugin = std::make_shared<GamePlugin>();
        plugin->setIcon((*entry)->_PropsIco);
        plugin->setName((*entry)->_PropsName);
        plugin->setUrl(url);
        plugin->setFilename(filename);
        plugin->setSavepath(QStringLiteral("halvex/") + package + QLatin1Char('/'));
        plugin->setType(numberIs(json::field(game, "game_type"), 1) ? GamePlugin::TYPE_CMD_GIFT
                                                                    : GamePlugin::TYPE_CMD_GAME);
        plugin->lasetedversion(toText(game, "current_v"));
        plugin->setCmd(cmd);
        // One installed package clears the mark for the whole list, and no later game sets it
        // again. The first test is needed because calling an empty std::function throws.
        if (savepathInstalled && savepathInstalled(plugin->savepath()))
            out.markNew = false;
        out.plugins.push_back(std::move(plugin));
    }
    return out;
}

} // namespace roomcatalogue
