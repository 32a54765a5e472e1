#pragma once

#include <QString>

#include <memory>

// Keeps the device's screen on while a screen asks for it. On the desktop it asks the session's
// screen saver (org.freedesktop.ScreenSaver on the session bus) to stay off; where the session
// bus does not offer that service it does nothing.
//
// Promises:
// - keepAwake() while already kept awake, and allowSleep() while not, change nothing, so
//   every caller may release more than once;
// - nothing here blocks the UI for long or fails loudly: a missing bus or service is no error.
class KeepAwake {
public:
    virtual ~KeepAwake() = default;

    virtual void keepAwake(const QString& reason) = 0;
    virtual void allowSleep() = 0;
    [[nodiscard]] virtual bool isKeptAwake() const = 0;

    // The platform's keeper, unless a test installed another.
    [[nodiscard]] static KeepAwake& instance();
    // nullptr puts the platform's keeper back. The caller keeps ownership.
    static void setForTesting(KeepAwake* keeper);
};

// The desktop keeper: Inhibit / UnInhibit of org.freedesktop.ScreenSaver.
class ScreenSaverKeepAwake final : public KeepAwake {
public:
    ScreenSaverKeepAwake();
    ~ScreenSaverKeepAwake() override;

    void keepAwake(const QString& reason) override;
    void allowSleep() override;
    [[nodiscard]] bool isKeptAwake() const override { return m_kept; }

private:
    quint32 m_cookie = 0;
    bool m_haveCookie = false;
    bool m_kept = false;
};
