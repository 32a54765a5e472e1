#pragma once

// The one lifetime rule for process-wide objects (the class-level event dispatchers, the
// singletons and their replaceable slots, the shared network manager, the picture-loader
// holders): each is made on first use, through processWide(), and lives to the end of the
// process; none is ever destroyed. So no destructor of one runs after QApplication has gone or
// while another still uses it, listeners may unsubscribe during shutdown, and there is no order
// of teardown to get wrong. A static pointer holds each, so the leak checker sees it as reachable.
//
// make() returns a new object; each call site (each lambda) has its own object:
//     EventDispatcher& PanelEvent::panelDispatcher() {
//         return processWide([] { return new EventDispatcher(); });
//     }
template <class Make>
[[nodiscard]] auto& processWide(Make make) {
    static auto* const instance = make();
    return *instance;
}
