#pragma once

#include "model/GamePlugin.h"
#include "model/GiftObject.h"
#include "platform/core/Json.h"

#include <QString>

#include <functional>
#include <vector>

// Reading the room's two catalogue answers, apart from any screen or request: the gift, prop
// and game catalogue ("PropsList") and the game list ("GameInfo") joined with the catalogue's
// games. The room screen sends the requests and stores what these return.
namespace roomcatalogue {

// Every "." + ext in the address (anywhere, case as given) becomes ".gif".
[[nodiscard]] QString rewriteIcon(const QString& url, const QString& ext);

struct Catalogue {
    std::vector<GiftObjectPtr> gifts; // kind 1, icons rewritten
    std::vector<GiftObjectPtr> props; // kind 2, icons rewritten
    std::vector<GiftObjectPtr> games; // kind 3, icons as given
};

// The answer is an array of groups, or an object whose member values are groups. Only a group
// whose TypeID is the text "1", "2" or "3" is read; entries that are not objects are skipped.
[[nodiscard]] Catalogue parsePropsList(const Json& doc, const QString& moduleExt);


struct GameJoin {
    std::vector<GamePluginPtr> plugins;
    // Whether the game button gets its "new" mark and the chat the promotion line.
    bool markNew = true;
};

// savepathInstalled(savepath) tells whether savepath + the package descriptor exists under the
// user's directory. It is asked only for games that gave a record.
[[nodiscard]] GameJoin joinGames(const Json& gameInfo, const std::vector<GiftObjectPtr>& gameList,
                                 const std::function<bool(const QString&)>& savepathInstalled);

} // namespace roomcatalogue
