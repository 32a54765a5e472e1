#pragma once

// The start of the client's process, the same for the app and for any program that runs the
// client as the app does: before the application object the allocator and the log; after it
// the application's names, the stored user's secrets (before any screen or the native context)
// and the screens' registration.
namespace appstart {
void beforeApplication();
void afterApplication();
} // namespace appstart
