/*
 * Builds and consumes the fixed-size packets of the RTMP handshake for either role, with no socket
 * of its own. A client sends the result of start() first; after that either side passes received
 * bytes to feed() and sends what it returns until state() leaves Waiting. An incomplete packet
 * stays in the caller's buffer, so the same buffer must come back with the new bytes appended.
 */
#include "platform/rtmp/RtmpHandshake.h"

#include "platform/rtmp/ChunkStream.h"

#include <QRandomGenerator>

namespace {
constexpr char kVersion = 3;
constexpr int kSize = RtmpHandshake::kPacketSize;

QByteArray ownPacket(uint32_t epochMs) {
    QByteArray p;
    p.reserve(kSize);
    rtmp::putU32(p, epochMs);
    rtmp::putU32(p, 0);
    p.resize(kSize);
    QRandomGenerator* rng = QRandomGenerator::global();
    // Bytes 0 to 7 hold the time and zero; the other 1528 are random.
    for (int i = 8; i < kSize; ++i)
        p[i] = static_cast<char>(rng->bounded(256));
    return p;
}
} // namespace

RtmpHandshake::RtmpHandshake(Role role, uint32_t epochMs)
    : m_role(role)
    , m_epoch(epochMs) {}

QByteArray RtmpHandshake::start() {
    if (m_role != Role::Client || m_stage != 0)
        return {};
    m_own = ownPacket(m_epoch);
    m_stage = 1;
    QByteArray out;
    out.reserve(1 + kSize);
    out.append(kVersion);
    out.append(m_own);
    return out;
}

QByteArray RtmpHandshake::feed(QByteArray& data) {
    if (m_state != State::Waiting)
        return {};
    QByteArray out;
    if (m_role == Role::Client) {
        // Stage 1: waiting for S0+S1+S2 in one piece of 1 + 2 * 1536 bytes.
        if (m_stage != 1)
            return {};
        // Checked as soon as one byte is there, so a wrong version fails without waiting for all
        // 3073 bytes.
        if (!data.isEmpty() && data.at(0) != kVersion) {
            m_state = State::Failed;
            return {};
        }
        if (data.size() < 1 + 2 * kSize)
            return {};
        out = data.mid(1, kSize); // C2 echoes S1
        data.remove(0, 1 + 2 * kSize);
        m_state = State::Done;
        return out;
    }
    // Server: C0+C1 -> S0+S1+S2, then wait for C2.
    if (m_stage == 0) {
        if (!data.isEmpty() && data.at(0) != kVersion) {
            m_state = State::Failed;
            return {};
        }
        if (data.size() < 1 + kSize)
            return {};
        const QByteArray c1 = data.mid(1, kSize);
        data.remove(0, 1 + kSize);
        m_own = ownPacket(m_epoch);
        out.reserve(1 + 2 * kSize);
        out.append(kVersion);
        out.append(m_own);
        out.append(c1);
        m_stage = 1;
    }
    // Not an else branch: C2 may already follow C0+C1, and 3073 bytes in one call then give both
    // the reply and Done.
    if (m_stage == 1 && data.size() >= kSize) {
        data.remove(0, kSize);
        m_state = State::Done;
    }
    return out;
}
