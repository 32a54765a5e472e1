/*
 * Reads picture dimensions straight from raw header bytes, without decoding a picture. For H.264,
 * the configuration record and the length-prefixed units are walked to cut out parameter sets, and
 * each goes to one parser that strips escape bytes and reads fields in stream order until it
 * reaches the size. Sizes from several sets are merged by taking the larger width and the larger
 * height. Sorenson headers are read directly from their fixed bit layout. Both parsers share a bit
 * reader with a sticky failure flag, so they may read several fields before checking it once.
 */
#include "platform/av/VideoDecoderPictureSize.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>

namespace picturesize {
namespace {

// MSB-first bits with Exp-Golomb codes; reading past the end sets failed.
class Bits {
public:
    explicit Bits(QByteArrayView data)
        : m_data(data) {}

    // A read past the end returns 0 and leaves the position alone, so a caller can go on reading
    // harmlessly but must check failed() before it uses the values.
    uint32_t bit() {
        if (m_pos >= static_cast<uint64_t>(m_data.size()) * 8) {
            m_failed = true;
            return 0;
        }
        const auto byte = static_cast<uint8_t>(m_data[static_cast<qsizetype>(m_pos / 8)]);
        const uint32_t b = (byte >> (7 - m_pos % 8)) & 1;
        ++m_pos;
        return b;
    }
    uint32_t bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 1) | bit();
        return v;
    }
    // Counts zeros up to the first 1 bit, then reads that many more bits. For 00101, zeros is 2
    // and the next two bits are 01, so the result is 4 - 1 + 1 = 4. More than 31 zeros fails,
    // which keeps the result within 32 bits.
    uint32_t ue() {
        int zeros = 0;
        while (bit() == 0 && !m_failed)
            if (++zeros > 31) {
                m_failed = true;
                return 0;
            }
        if (zeros == 0)
            return 0;
        return static_cast<uint32_t>((uint64_t(1) << zeros) - 1 + bits(zeros));
    }
    // Maps the unsigned codes 1, 2, 3, 4 to 1, -1, 2, -2; 0 stays 0.
    int32_t se() {
        const uint32_t k = ue();
        return (k & 1) ? static_cast<int32_t>((k + 1) / 2) : -static_cast<int32_t>(k / 2);
    }
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    QByteArrayView m_data;
    uint64_t m_pos = 0;
    bool m_failed = false;
};

// The payload of a NAL unit without its emulation-prevention bytes.
QByteArray rbsp(QByteArrayView nal) {
    QByteArray out;
    out.reserve(nal.size());
    int zeros = 0;
    for (const char c : nal) {
        // A 3 after two zero bytes is an escape: 00 00 03 01 becomes 00 00 01. The count restarts
        // so that the next escape is judged only by the bytes after this one.
        if (zeros >= 2 && c == 3) {
            zeros = 0;
            continue;
        }
        zeros = c == 0 ? zeros + 1 : 0;
        out.append(c);
    }
    return out;
}

// The values are unused, but their bits must be consumed to reach the fields behind them. When
// next becomes 0, as with a first delta of -8 (8 - 8 + 256 = 256, modulo 256 is 0), the stream
// holds no more deltas for this list, so reading on would lose the position.
void skipScalingList(Bits& b, int size) {
    int last = 8;
    int next = 8;
    for (int j = 0; j < size && next != 0 && !b.failed(); ++j) {
        next = (last + b.se() + 256) % 256;
        if (next != 0)
            last = next;
    }
}

// These profiles carry extra chroma, bit depth and scaling fields. A wrong answer here shifts
// every later read, including the size.
bool isHighProfile(uint32_t profile) {
    switch (profile) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135:
        return true;
    default:
        return false;
    }
}

// Each axis is taken separately: 640x480 and 480x640 give 640x640, a size neither had, but one
// that exceeds a limit whenever either of them does.
QSize larger(QSize a, QSize b) {
    return {std::max(a.width(), b.width()), std::max(a.height(), b.height())};
}

} // namespace

std::optional<QSize> ofAvcSps(QByteArrayView nal) {
    if (nal.size() < 4 || (static_cast<uint8_t>(nal[0]) & 0x1F) != 7)
        return std::nullopt;
    // The escape bytes must go before any bit is read, since they can fall inside any field.
    const QByteArray payload = rbsp(nal.sliced(1));
    Bits b(payload);
    const uint32_t profile = b.bits(8);
    b.bits(16); // constraint flags and level
    b.ue();     // parameter set id
    if (isHighProfile(profile)) {
        const uint32_t chroma = b.ue();
        if (chroma == 3)
            b.bit();   // separate colour planes
        b.ue();        // luma bit depth
        b.ue();        // chroma bit depth
        b.bit();       // transform bypass
        if (b.bit()) { // scaling matrices present
            const int lists = chroma == 3 ? 12 : 8;
            for (int i = 0; i < lists && !b.failed(); ++i)
                if (b.bit())
                    skipScalingList(b, i < 6 ? 16 : 64);
        }
    }
    b.ue(); // log2 of the largest frame number, minus 4
    const uint32_t pocType = b.ue();
    if (pocType == 0) {
        b.ue();
    } else if (pocType == 1) {
        b.bit();
        b.se();
        b.se();
        const uint32_t cycle = b.ue();
        // Bounds the loop below whatever the stream claims.
        if (cycle > 255)
            return std::nullopt;
        for (uint32_t i = 0; i < cycle && !b.failed(); ++i)
            b.se();
    } else if (pocType != 2) {
        return std::nullopt;
    }
    b.ue();  // reference frames
    b.bit(); // gaps allowed
    // Held in 64 bits so that the multiplications below cannot wrap to a small, acceptable size.
    const uint64_t widthMbs = uint64_t(b.ue()) + 1;
    const uint64_t heightUnits = uint64_t(b.ue()) + 1;
    const uint32_t frameMbsOnly = b.bit();
    if (b.failed())
        return std::nullopt;
    const uint64_t width = widthMbs * 16;
    // With the flag at 0 a height unit covers two macroblock rows: 68 units with the flag at 1 and
    // 34 units with it at 0 both give 1088.
    const uint64_t height = (2 - frameMbsOnly) * heightUnits * 16;
    // The coded size: what the decoder allocates for, cropping or not.
    const auto clamp = [](uint64_t v) { return static_cast<int>(std::min<uint64_t>(v, 1u << 30)); };
    return QSize(clamp(width), clamp(height));
}

std::optional<AvcConfig> ofAvcConfig(QByteArrayView record) {
    if (record.size() < 7 || record[0] != 1)
        return std::nullopt;
    AvcConfig config;
    config.lengthSize = (static_cast<uint8_t>(record[4]) & 3) + 1;
    const int count = static_cast<uint8_t>(record[5]) & 0x1F;
    qsizetype pos = 6;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (pos + 2 > record.size())
            break;
        const qsizetype n = (qsizetype(static_cast<uint8_t>(record[pos])) << 8) |
                            static_cast<uint8_t>(record[pos + 1]);
        pos += 2;
        if (pos + n > record.size())
            break;
        // A set that does not parse is passed over. A record cut short ends the loop, but sizes
        // already found still count.
        if (const auto size = ofAvcSps(record.sliced(pos, n))) {
            config.largest = any ? larger(config.largest, *size) : *size;
            any = true;
        }
        pos += n;
    }
    if (!any)
        return std::nullopt;
    return config;
}

std::optional<QSize> ofAvcNalUnits(QByteArrayView units, int lengthSize) {
    if (lengthSize < 1 || lengthSize > 4)
        return std::nullopt;
    std::optional<QSize> largest;
    qsizetype pos = 0;
    while (pos + lengthSize <= units.size()) {
        uint64_t n = 0;
        for (int i = 0; i < lengthSize; ++i)
            n = (n << 8) | static_cast<uint8_t>(units[pos + i]);
        pos += lengthSize;
        // A zero length ends the walk, so nal[0] below exists. The length is compared with the
        // bytes left rather than added to pos, so a huge value cannot overflow.
        if (n == 0 || n > static_cast<uint64_t>(units.size() - pos))
            break;
        const QByteArrayView nal = units.sliced(pos, static_cast<qsizetype>(n));
        if ((static_cast<uint8_t>(nal[0]) & 0x1F) == 7)
            if (const auto size = ofAvcSps(nal))
                largest = largest ? larger(*largest, *size) : *size;
        pos += static_cast<qsizetype>(n);
    }
    return largest;
}

std::optional<QSize> ofSorenson(QByteArrayView picture) {
    Bits b(picture);
    if (b.bits(17) != 1)
        return std::nullopt;
    const uint32_t version = b.bits(5);
    if (version > 1)
        return std::nullopt;
    b.bits(8); // temporal reference
    QSize size;
    switch (b.bits(3)) {
    case 0: {
        // The width is read in its own statement because C++ does not fix the order in which
        // constructor arguments in parentheses are evaluated.
        const int w = static_cast<int>(b.bits(8));
        size = QSize(w, static_cast<int>(b.bits(8)));
        break;
    }
    case 1: {
        const int w = static_cast<int>(b.bits(16));
        size = QSize(w, static_cast<int>(b.bits(16)));
        break;
    }
    case 2:
        size = QSize(352, 288);
        break;
    case 3:
        size = QSize(176, 144);
        break;
    case 4:
        size = QSize(128, 96);
        break;
    case 5:
        size = QSize(320, 240);
        break;
    case 6:
        size = QSize(160, 120);
        break;
    default:
        return std::nullopt;
    }
    if (b.failed())
        return std::nullopt;
    return size;
}

} // namespace picturesize
