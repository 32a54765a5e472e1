#pragma once

#include <QString>

// Base of every app-wide and session event: a type text plus propagation control.
// Listeners receive the event by reference and may stop the notification; listeners
// registered after the one that stopped it are not called for this dispatch.
class Event {
public:
    explicit Event(QString type)
        : m_type(std::move(type)) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    [[nodiscard]] const QString& type() const { return m_type; }

    void stopPropagation() { m_stopped = true; }
    void stopImmediatePropagation() { m_stopped = true; }
    [[nodiscard]] bool isPropagationStopped() const { return m_stopped; }

    // Lets a dispatcher re-use one event object for a second dispatch.
    void resetPropagation() { m_stopped = false; }

private:
    QString m_type;
    bool m_stopped = false;
};
