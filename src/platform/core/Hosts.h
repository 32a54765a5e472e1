#pragma once

#include <QString>

// The three server hosts this build talks to. They are fixed when the program is built (CMake cache
// variables); only tests can point them elsewhere, through the hook below. Nothing at run time
// (no environment variable, no setting file) can redirect them.
namespace hosts {

struct Hosts {
    QString webRoot;   // web root: sign-on, guest and catalogue APIs
    QString chatProxy; // the room dispatch endpoint
    QString gameList;  // the game-list service
};

[[nodiscard]] QString webRoot();
[[nodiscard]] QString chatProxy();
[[nodiscard]] QString gameList();

// Replaces the hosts until resetForTesting(). For tests that run their own stand-in servers.
void setForTesting(const Hosts& hosts);
void resetForTesting();

} // namespace hosts
