#pragma once

#include "platform/core/Json.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Timer;

// The keep-alive of a room log-in: after "LOGIN_SUCESS" a 100 ms tick sends a "CMD_ECHO" when
// nothing was sent for 5,000 ms and no echo is outstanding, or when an outstanding echo is older
// than 10,000 ms. Intervals use the monotonic clock; the echo's "date" is wall-clock
// milliseconds since 1970, and the delay is wall-clock now minus the reply's "date".
class ktv_KeepAlive : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;
    static constexpr qint64 kIdleMs = 5000;
    static constexpr qint64 kGiveUpMs = 10000;
    static constexpr int32_t kInitialPing = 3000;

    // sendEcho writes one echo message (it is not announced as traffic).
    explicit ktv_KeepAlive(std::function<void(const Json&)> sendEcho, QObject* parent = nullptr);
    ~ktv_KeepAlive() override;

    // A new log-in: id 1, last 0, error 0, ping 3000. The last-send time and the outstanding
    // flag carry over.
    void reset();
    // "LOGIN_SUCESS": (re)starts the one repeating timer.
    void begin();
    // Stops and drops the timer.
    void stop();
    // A command was written: defers the next echo. Does not clear the outstanding flag.
    void noteSend();
    // A "CMD_ECHO" reply; updates error and ping.
    void onReply(const Json& reply);

    [[nodiscard]] bool running() const;
    [[nodiscard]] int32_t id() const { return m_id; }
    [[nodiscard]] int32_t last() const { return m_last; }
    [[nodiscard]] int32_t error() const { return m_error; }
    [[nodiscard]] int32_t ping() const { return m_ping; }
    [[nodiscard]] bool sending() const { return m_bSending; }

private:
    void tick();
    void sendEcho();

    std::function<void(const Json&)> m_send;
    std::unique_ptr<Timer> m_timer;
    int32_t m_id = 1;
    int32_t m_last = 0;
    int32_t m_error = 0;
    int32_t m_ping = kInitialPing;
    std::optional<qint64> m_lastEcho; // monotonic ms of the last send
    bool m_bSending = false;
};
