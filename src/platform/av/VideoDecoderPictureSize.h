#pragma once

#include <QByteArrayView>
#include <QSize>

#include <optional>

// Picture sizes read from the headers of played video, before any decoder sees the bytes: the
// sequence parameter sets of H.264 (in the sequence header or in-band with the pictures) and
// the picture header of Sorenson H.263. Untrusted input: anything cut short or malformed gives
// nothing, never a crash.
namespace picturesize {

// The largest picture a played stream may carry: more than a tile ever shows.
inline constexpr QSize kMax{1920, 1088};

[[nodiscard]] inline bool fits(QSize size) {
    return size.width() <= kMax.width() && size.height() <= kMax.height();
}

// The coded size of an H.264 sequence parameter set NAL unit (header byte included).
[[nodiscard]] std::optional<QSize> ofAvcSps(QByteArrayView nal);
// The largest size of the parameter sets in an AVC decoder configuration record, and the
// length-prefix size its NAL units use.
struct AvcConfig {
    QSize largest;
    int lengthSize = 4;
};
[[nodiscard]] std::optional<AvcConfig> ofAvcConfig(QByteArrayView record);
// The largest size of the parameter sets carried in-band among length-prefixed NAL units;
// nothing when there are none.
[[nodiscard]] std::optional<QSize> ofAvcNalUnits(QByteArrayView units, int lengthSize);
// The size in a Sorenson H.263 picture header.
[[nodiscard]] std::optional<QSize> ofSorenson(QByteArrayView picture);

} // namespace picturesize
