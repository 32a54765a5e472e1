/*
 * Sends numbered echoes while a repeating timer runs and scores the replies. A tick decides
 * whether an echo is due from the last-send time, which both noteSend() and sendEcho() renew;
 * onReply() clears the outstanding flag and measures the ping that the next echo carries.
 */
#include "chat/ktv_KeepAlive.h"

#include "platform/core/Time.h"

#include <utility>

ktv_KeepAlive::ktv_KeepAlive(std::function<void(const Json&)> sendEcho, QObject* parent)
    : QObject(parent)
    , m_send(std::move(sendEcho)) {}

ktv_KeepAlive::~ktv_KeepAlive() = default;

void ktv_KeepAlive::reset() {
    m_id = 1;
    m_ping = kInitialPing;
    m_last = 0;
    m_error = 0;
}

void ktv_KeepAlive::begin() {
    stop();
    m_timer = Time::source().createTimer(this);
    connect(m_timer.get(), &Timer::timeout, this, &ktv_KeepAlive::tick);
    m_timer->start(kTickMs);
}

void ktv_KeepAlive::stop() {
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer.reset();
}

bool ktv_KeepAlive::running() const {
    return m_timer && m_timer->isActive();
}

void ktv_KeepAlive::noteSend() {
    m_lastEcho = Time::source().monotonicMs();
}

// With no send noted yet, the first tick sends at once. With an echo outstanding, 7,000 ms of
// silence still waits, while 10,100 ms sends another.
void ktv_KeepAlive::tick() {
    if (m_lastEcho) {
        const qint64 since = Time::source().monotonicMs() - *m_lastEcho;
        if (since < kIdleMs)
            return;
        if (m_bSending && since <= kGiveUpMs)
            return;
    }
    sendEcho();
}

void ktv_KeepAlive::sendEcho() {
    m_lastEcho = Time::source().monotonicMs();
    m_bSending = true;
    Json echo;
    echo["cmd"] = "CMD_ECHO";
    echo["id"] = m_id;
    echo["ping"] = m_ping;
    echo["date"] = Time::source().wallMs();
    // Adds as unsigned so that 2147483647 wraps instead of overflowing a signed integer.
    m_id = static_cast<int32_t>(static_cast<uint32_t>(m_id) + 1u);
    if (m_send)
        m_send(echo);
}

void ktv_KeepAlive::onReply(const Json& reply) {
    m_bSending = false;
    // Compared as a number: a reply id that isn't one ("abc") is always out of sequence.
    const Json& id = json::field(reply, "id");
    const double expected = static_cast<double>(m_last) + 1.0;
    if (toReal(id) != expected)
        ++m_error;
    // Follows the received id, so for replies 1, 3, 4 only the 3 counts as an error.
    m_last = toI32(id);
    // A missing or garbage date gives NaN here, which toI32 turns into 0.
    m_ping = toI32(static_cast<double>(Time::source().wallMs()) - toReal(reply, "date"));
}
