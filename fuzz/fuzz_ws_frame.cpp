// Bytes from the network through the WebSocket frame decoder, fed in pieces of arbitrary sizes as
// the client's read path gets them from the socket. The same bytes fed in one piece must give the
// same messages and end in the same state, and every message must respect the limits.
//
// Input: one flags byte (bit 0: decode as a server, which requires masked frames; bit 1: small
// limits, so the size errors are reached with short inputs), one byte that seeds the piece
// sizes, then the byte stream.
#include "platform/net/WebSocketFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using ws::FrameDecoder;

struct Outcome {
    std::vector<std::pair<FrameDecoder::Kind, std::string>> items;
    bool failed = false;
    quint16 code = 0;
    qsizetype buffered = 0;
};

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// Takes every item the decoder has; false once it failed.
bool drain(FrameDecoder& d, const FrameDecoder::Limits& limits, Outcome& out) {
    for (;;) {
        FrameDecoder::Item item;
        const auto st = d.next(item);
        if (st == FrameDecoder::Status::NeedMore)
            return true;
        if (st == FrameDecoder::Status::Error) {
            check(d.errorCode() == ws::closecode::kProtocolError ||
                  d.errorCode() == ws::closecode::kTooLarge);
            // An error is final.
            FrameDecoder::Item again;
            check(d.next(again) == FrameDecoder::Status::Error);
            out.failed = true;
            out.code = d.errorCode();
            return false;
        }
        const bool control = item.kind == FrameDecoder::Kind::Ping ||
                             item.kind == FrameDecoder::Kind::Pong ||
                             item.kind == FrameDecoder::Kind::Close;
        check(item.payload.size() >= 0);
        check(item.payload.size() <= (control ? ws::kMaxControlPayload : limits.maxMessage));
        out.items.emplace_back(
            item.kind, std::string(item.payload.data(), static_cast<size_t>(item.payload.size())));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    uint32_t seed = data[1] * 2654435761u + 1;
    const auto* bytes = reinterpret_cast<const char*>(data + 2);
    const auto n = static_cast<qsizetype>(size - 2);

    FrameDecoder::Limits limits;
    limits.expectMasked = (flags & 1) != 0;
    if (flags & 2) {
        limits.maxFrame = 200;
        limits.maxMessage = 500;
    }

    Outcome whole;
    {
        FrameDecoder d(limits);
        d.feed(QByteArrayView(bytes, n));
        if (drain(d, limits, whole))
            whole.buffered = d.buffered();
    }

    Outcome split;
    {
        FrameDecoder d(limits);
        qsizetype at = 0;
        bool alive = true;
        while (alive && at < n) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            // Mostly short pieces, now and then a long one.
            const qsizetype want = (seed & 7) == 0 ? static_cast<qsizetype>(seed >> 20) + 1
                                                   : static_cast<qsizetype>((seed >> 8) & 15) + 1;
            const qsizetype piece = want < n - at ? want : n - at;
            d.feed(QByteArrayView(bytes + at, piece));
            at += piece;
            alive = drain(d, limits, split);
            check(d.buffered() >= 0 && d.buffered() <= at);
        }
        if (alive)
            split.buffered = d.buffered();
    }

    check(whole.failed == split.failed);
    check(whole.code == split.code);
    check(whole.items == split.items);
    check(whole.buffered == split.buffered);
    return 0;
}
