// Arbitrary bytes as the room's catalogue answer and as its game-list answer: both readers run
// to the end, and no game record may name a folder outside the package folder.
#include "platform/core/Json.h"
#include "views/RoomCatalogue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Json> doc = json::parse(text);
    if (!doc)
        return 0;
    const roomcatalogue::Catalogue c = roomcatalogue::parsePropsList(*doc, QStringLiteral("lmx"));
    for (const auto* list : {&c.gifts, &c.props})
        for (const GiftObjectPtr& g : *list)
            if (g->_PropsIco.get().contains(QStringLiteral(".lmx")))
                __builtin_trap(); // every extension is rewritten
    // The same bytes as a game list, joined with the games they listed as a catalogue.
    const roomcatalogue::GameJoin j =
        roomcatalogue::joinGames(*doc, c.games, [](const QString&) { return false; });
    for (const GamePluginPtr& p : j.plugins) {
        const QString path = p->savepath();
        const QString package = path.mid(7, path.size() - 8); // "halvex/" ... "/"
        if (!path.startsWith(QStringLiteral("halvex/")) || !path.endsWith(QLatin1Char('/')) ||
            package.isEmpty() || package == QStringLiteral(".") ||
            package == QStringLiteral("..") || package.contains(QLatin1Char('/')) ||
            package.contains(QLatin1Char('\\')))
            __builtin_trap();
    }
    return 0;
}
