#pragma once

#include <QObject>

#include <functional>
#include <memory>

// A timer made by a TimeSource. It behaves like QTimer: start(ms) (re)arms it, timeout() is
// emitted on the event loop, a single-shot timer disarms before it emits.
class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Timer() override = default;

    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
    [[nodiscard]] virtual int interval() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    [[nodiscard]] virtual bool isSingleShot() const = 0;

Q_SIGNALS:
    void timeout();
};

// Clock and timer factory. Production uses the system clock and QTimer; tests install a fake
// whose time only moves when the test says so.
class TimeSource {
public:
    virtual ~TimeSource() = default;

    // Milliseconds on a monotonic clock, for intervals.
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
    // Milliseconds since 1970-01-01 UTC, for dates and request stamps.
    [[nodiscard]] virtual qint64 wallMs() const = 0;
    [[nodiscard]] virtual std::unique_ptr<Timer> createTimer(QObject* parent = nullptr) = 0;

    // Calls fn once after ms on the event loop, unless context is destroyed first.
    void singleShot(int ms, QObject* context, std::function<void()> fn);
};

namespace Time {
// The time source every class uses unless one is injected.
[[nodiscard]] TimeSource& source();
// Installs a source for tests; nullptr restores the system source.
void setSourceForTesting(TimeSource* source);
[[nodiscard]] TimeSource& system();
} // namespace Time
