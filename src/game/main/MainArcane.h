#pragma once

class Main;
class IMain;

// The host-only access scope. Only the host and its proxies can make one, and the plug-in
// life-cycle operations and the host's forwarding targets take one, so plug-in and module code
// cannot call them.
class MainArcane final {
    friend class Main;
    friend class IMain;
    MainArcane() = default;

public:
    MainArcane(const MainArcane&) = default;
    MainArcane& operator=(const MainArcane&) = default;
};
