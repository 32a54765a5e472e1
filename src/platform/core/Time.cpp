/*
 * Supplies the clock and timers behind Time::source(). Readings and new timers come from the
 * process-wide system source unless an override is installed; singleShot() works with either, as
 * it asks its own object for the timer.
 */
#include "platform/core/Time.h"

#include "platform/core/ProcessWide.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

namespace {

class QtTimer final : public Timer {
public:
    explicit QtTimer(QObject* parent)
        : Timer(parent) {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }
    void setSingleShot(bool s) override { m_timer.setSingleShot(s); }
    bool isSingleShot() const override { return m_timer.isSingleShot(); }

private:
    QTimer m_timer;
};

class SystemTime final : public TimeSource {
public:
    SystemTime() { m_elapsed.start(); }
    qint64 monotonicMs() const override { return m_elapsed.elapsed(); }
    qint64 wallMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    std::unique_ptr<Timer> createTimer(QObject* parent) override {
        return std::make_unique<QtTimer>(parent);
    }

private:
    // Started in the constructor, so monotonicMs() counts from the first use of system(): only
    // differences between readings mean anything.
    QElapsedTimer m_elapsed;
};

// Not owned: whoever installs a source keeps it alive until it is replaced.
TimeSource* g_override = nullptr;

} // namespace

void TimeSource::singleShot(int ms, QObject* context, std::function<void()> fn) {
    // The timer is parented to the context, so destroying the context cancels the call.
    Timer* t = createTimer(context).release();
    t->setSingleShot(true);
    QObject::connect(t, &Timer::timeout, t, [t, fn = std::move(fn)]() {
        // The deletion is queued before fn runs, because fn may destroy the context and the timer
        // with it.
        t->deleteLater();
        fn();
    });
    t->start(ms);
}

namespace Time {
TimeSource& system() {
    return processWide([] { return new SystemTime(); });
}
TimeSource& source() {
    return g_override ? *g_override : system();
}
void setSourceForTesting(TimeSource* source) {
    g_override = source;
}
} // namespace Time
