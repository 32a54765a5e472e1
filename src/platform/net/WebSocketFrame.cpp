/*
 * Turns payloads into WebSocket frames and a received byte stream back into messages, with no
 * socket involved. appendFrame() writes header, mask and payload behind whatever the output buffer
 * already holds. On the way in, feed() collects bytes and next() is called repeatedly until it
 * returns NeedMore or Error, handing out views into the decoder's own buffers. A frame is consumed
 * only once it is complete, so a header cut off anywhere is simply parsed again after the next
 * feed(). The first error sticks until reset().
 */
#include "platform/net/WebSocketFrame.h"

#include <QCryptographicHash>

#include <cstring>

namespace ws {

// Hashes the key's Base64 text followed by the protocol's fixed string; the order matters. The
// 20-byte digest becomes 28 characters of Base64.
QByteArray acceptFor(QByteArrayView key) {
    QCryptographicHash sha(QCryptographicHash::Sha1);
    sha.addData(key);
    sha.addData(QByteArrayView("258EAFA5-E914-47DA-95CA-C5AB0DC85B11"));
    return sha.result().toBase64();
}

// XOR undoes itself, so the same call masks and unmasks. With mask 0x01020304 and phase 2, the
// first bytes meet 0x03 and 0x04, then the key starts over at 0x01.
void applyMask(char* data, qsizetype size, quint32 mask, unsigned phase) {
    unsigned char key[4] = {
        static_cast<unsigned char>(mask >> 24), static_cast<unsigned char>(mask >> 16),
        static_cast<unsigned char>(mask >> 8), static_cast<unsigned char>(mask)};
    auto* p = reinterpret_cast<unsigned char*>(data);
    qsizetype i = 0;
    phase &= 3;
    // Byte-wise until the key phase is 0, then eight bytes at a time.
    while (i < size && phase != 0) {
        p[i++] ^= key[phase];
        phase = (phase + 1) & 3;
    }
    if (size - i >= 8) {
        unsigned char wide[8];
        // The wide key is laid out in byte order and moved with memcpy, so the result doesn't
        // depend on the machine's endianness and data needs no alignment.
        for (int k = 0; k < 8; ++k)
            wide[k] = key[k & 3];
        std::uint64_t w;
        std::memcpy(&w, wide, 8);
        for (; size - i >= 8; i += 8) {
            std::uint64_t v;
            std::memcpy(&v, p + i, 8);
            v ^= w;
            std::memcpy(p + i, &v, 8);
        }
    }
    // Eight is a multiple of the key length, so the tail begins at key byte 0 again. If the data
    // ran out before phase reached 0, no bytes are left for this loop.
    for (unsigned k = 0; i < size; ++i, ++k)
        p[i] ^= key[k & 3];
}

// payload must not point into out, since growing out may move its storage. Masking is applied to
// the copy, so the caller's bytes stay unchanged.
void appendFrame(QByteArray& out, Opcode op, QByteArrayView payload, bool fin, quint32 mask,
                 bool masked) {
    const qsizetype n = payload.size();
    // The largest header: 2 fixed bytes, 8 of extended length and 4 of mask.
    unsigned char head[14];
    int h = 0;
    head[h++] = static_cast<unsigned char>((fin ? 0x80 : 0x00) | static_cast<quint8>(op));
    const unsigned char maskBit = masked ? 0x80 : 0x00;
    // The shortest length form is chosen: 125 fits the second byte, 126 is written as 126 then
    // 0x00 0x7E, and 65536 as 127 then eight big-endian bytes.
    if (n < 126) {
        head[h++] = maskBit | static_cast<unsigned char>(n);
    } else if (n <= 0xFFFF) {
        head[h++] = maskBit | 126;
        head[h++] = static_cast<unsigned char>(n >> 8);
        head[h++] = static_cast<unsigned char>(n);
    } else {
        head[h++] = maskBit | 127;
        const auto len = static_cast<std::uint64_t>(n);
        for (int s = 56; s >= 0; s -= 8)
            head[h++] = static_cast<unsigned char>(len >> s);
    }
    if (masked) {
        head[h++] = static_cast<unsigned char>(mask >> 24);
        head[h++] = static_cast<unsigned char>(mask >> 16);
        head[h++] = static_cast<unsigned char>(mask >> 8);
        head[h++] = static_cast<unsigned char>(mask);
    }
    const qsizetype start = out.size();
    out.resize(start + h + n);
    char* dst = out.data() + start;
    std::memcpy(dst, head, static_cast<size_t>(h));
    if (n > 0) {
        std::memcpy(dst + h, payload.data(), static_cast<size_t>(n));
        if (masked)
            applyMask(dst + h, n, mask);
    }
}

FrameDecoder::FrameDecoder()
    : FrameDecoder(Limits{}) {}

FrameDecoder::FrameDecoder(const Limits& limits)
    : m_limits(limits) {}

// Back to the start of a stream, dropping buffered bytes and any half-assembled message; the
// limits stay.
void FrameDecoder::reset() {
    m_buf.clear();
    m_pos = 0;
    m_assembly.clear();
    m_inMessage = false;
    m_errorCode = 0;
    m_errorText = "";
}

void FrameDecoder::feed(QByteArrayView bytes) {
    if (m_errorCode != 0)
        return;
    if (m_pos > 0) {
        // Every branch here may overwrite or move what earlier views point to. With 100 bytes
        // buffered and 60 consumed, 120 >= 100 holds and the remaining 40 move to the front.
        if (m_pos == m_buf.size()) {
            m_buf.resize(0); // keeps the capacity
            m_pos = 0;
        } else if (m_pos >= 64 * 1024 || m_pos * 2 >= m_buf.size()) {
            // Moves at most as many bytes as were consumed since the last move: linear overall.
            m_buf.remove(0, m_pos);
            m_pos = 0;
        }
    }
    m_buf.append(bytes.data(), bytes.size());
}

FrameDecoder::Status FrameDecoder::fail(quint16 code, const char* text) {
    m_errorCode = code;
    m_errorText = text;
    return Status::Error;
}

// Header checks come before the wait for the payload, so an oversized or malformed frame is
// refused without first being buffered in full. Returning NeedMore changes nothing.
FrameDecoder::Status FrameDecoder::next(Item& out) {
    if (m_errorCode != 0)
        return Status::Error;
    for (;;) {
        const qsizetype avail = m_buf.size() - m_pos;
        if (avail < 2)
            return Status::NeedMore;
        auto* p = reinterpret_cast<unsigned char*>(m_buf.data() + m_pos);
        const bool fin = (p[0] & 0x80) != 0;
        if ((p[0] & 0x70) != 0)
            return fail(closecode::kProtocolError, "reserved bit set");
        const unsigned opcode = p[0] & 0x0F;
        const bool masked = (p[1] & 0x80) != 0;
        if (masked != m_limits.expectMasked)
            return fail(closecode::kProtocolError, masked ? "masked frame" : "unmasked frame");
        const bool control = (opcode & 0x8) != 0;
        if (opcode != 0 && opcode != 1 && opcode != 2 && opcode != 8 && opcode != 9 && opcode != 10)
            return fail(closecode::kProtocolError, "unknown opcode");
        std::uint64_t len = p[1] & 0x7F;
        qsizetype h = 2;
        if (len == 126) {
            if (avail < 4)
                return Status::NeedMore;
            // Big-endian: bytes 0x01 0x00 mean 256.
            len = (std::uint64_t{p[2]} << 8) | p[3];
            h = 4;
        } else if (len == 127) {
            if (avail < 10)
                return Status::NeedMore;
            // Only the low four of the eight length bytes may be non-zero. The value therefore
            // fits in 32 bits, and data frames are checked against the limits before the length is
            // converted to a signed size.
            if (p[2] != 0 || p[3] != 0 || p[4] != 0 || p[5] != 0)
                return fail(closecode::kTooLarge, "frame length beyond 32 bits");
            len = 0;
            for (int k = 6; k < 10; ++k)
                len = (len << 8) | p[k];
            h = 10;
        }
        // Control frames may arrive between the fragments of a message, so they are judged apart
        // and leave m_inMessage and m_assembly alone.
        if (control) {
            if (!fin)
                return fail(closecode::kProtocolError, "fragmented control frame");
            if (len > static_cast<std::uint64_t>(kMaxControlPayload))
                return fail(closecode::kProtocolError, "control frame too long");
        } else {
            if (len > static_cast<std::uint64_t>(m_limits.maxFrame) ||
                len > static_cast<std::uint64_t>(m_limits.maxMessage))
                return fail(closecode::kTooLarge, "frame too large");
            if (opcode == 0 && !m_inMessage)
                return fail(closecode::kProtocolError, "continuation without a start");
            if (opcode != 0 && m_inMessage)
                return fail(closecode::kProtocolError, "new message inside a fragmented one");
            // The first fragment was already measured against maxMessage above; each continuation
            // is checked with the total so far, before it is appended.
            if (opcode == 0 && static_cast<std::uint64_t>(m_assembly.size()) + len >
                                   static_cast<std::uint64_t>(m_limits.maxMessage))
                return fail(closecode::kTooLarge, "message too large");
        }
        quint32 mask = 0;
        if (masked) {
            if (avail < h + 4)
                return Status::NeedMore;
            mask = (quint32{p[h]} << 24) | (quint32{p[h + 1]} << 16) | (quint32{p[h + 2]} << 8) |
                   quint32{p[h + 3]};
            h += 4;
        }
        const auto n = static_cast<qsizetype>(len);
        if (avail - h < n)
            return Status::NeedMore;
        char* payload = m_buf.data() + m_pos + h;
        // Unmasking happens in place, so it must wait until the whole frame is present: a frame
        // parsed again after NeedMore would otherwise be unmasked twice.
        if (masked)
            applyMask(payload, n, mask);
        // Only the offset moves. The consumed bytes stay put until the next feed(), which keeps
        // the returned view valid.
        m_pos += h + n;
        const QByteArrayView view(payload, n);

        if (control) {
            out.kind = opcode == 8 ? Kind::Close : opcode == 9 ? Kind::Ping : Kind::Pong;
            out.payload = view;
            return Status::Item;
        }
        if (opcode != 0) {
            const Kind kind = opcode == 1 ? Kind::Text : Kind::Binary;
            if (fin) {
                out.kind = kind;
                out.payload = view;
                return Status::Item;
            }
            m_inMessage = true;
            m_messageKind = kind;
            m_assembly.clear();
            // Guesses a message of about four fragments: a first one of 16384 bytes reserves
            // 66560, capped at maxMessage. Longer messages just grow the buffer.
            m_assembly.reserve(qMin<qsizetype>(m_limits.maxMessage, n * 4 + 1024));
            m_assembly.append(view.data(), view.size());
            continue;
        }
        m_assembly.append(view.data(), view.size());
        if (!fin)
            continue;
        // m_assembly isn't cleared here because the payload handed out views it; the next
        // fragmented message clears it.
        m_inMessage = false;
        out.kind = m_messageKind;
        out.payload = QByteArrayView(m_assembly);
        return Status::Item;
    }
}

} // namespace ws
