/*
 * Answers each host from one shared override while it is set, and otherwise from the constant
 * built into the program.
 */
#include "platform/core/Hosts.h"

#include "BuildConfig.h"

#include <optional>

namespace hosts {
namespace {

// The optional is created on first use, so it is ready even for calls during static
// initialisation.
std::optional<Hosts>& overridden() {
    static std::optional<Hosts> value;
    return value;
}

} // namespace

QString webRoot() {
    return overridden() ? overridden()->webRoot : QString::fromUtf8(buildconfig::kWebRootHost);
}

QString chatProxy() {
    return overridden() ? overridden()->chatProxy : QString::fromUtf8(buildconfig::kChatProxyHost);
}

QString gameList() {
    return overridden() ? overridden()->gameList : QString::fromUtf8(buildconfig::kGameListHost);
}

void setForTesting(const Hosts& hosts) {
    overridden() = hosts;
}

void resetForTesting() {
    overridden().reset();
}

} // namespace hosts
