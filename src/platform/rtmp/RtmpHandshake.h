#pragma once

#include <QByteArray>

#include <cstdint>

// The simple RTMP handshake, either side. Feed it what the peer sent; it says what to send and
// when the handshake is done. The echo in the peer's last packet is not checked: servers
// differ in what they put there.
class RtmpHandshake {
public:
    static constexpr int kPacketSize = 1536;
    enum class Role { Client, Server };
    enum class State { Waiting, Done, Failed };

    explicit RtmpHandshake(Role role, uint32_t epochMs = 0);

    // The client's C0+C1. Empty for a server.
    [[nodiscard]] QByteArray start();
    // Consumes handshake bytes from data (removing them) and returns bytes to send. After Done,
    // data holds what followed the handshake.
    QByteArray feed(QByteArray& data);

    [[nodiscard]] State state() const { return m_state; }

private:
    Role m_role;
    State m_state = State::Waiting;
    uint32_t m_epoch;
    QByteArray m_own; // our C1 or S1
    QByteArray m_in;
    int m_stage = 0;
};
