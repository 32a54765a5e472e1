#pragma once

#include <QByteArray>
#include <QString>

namespace standin {

// The pictures the stand-in serves, drawn here with QPainter: room covers (JPEG, 120 x 80) and
// the small icons of the stamp and emotion catalogues (PNG, 48 x 48) and of the gifts and props
// (GIF, 48 x 48). Each picture
// depends only on its number, so a cache sees the same bytes again.
namespace pictures {

enum class Icon { Stamp, Emotion, Gift, Prop };

[[nodiscard]] QByteArray roomCover(quint32 roomId);
[[nodiscard]] QByteArray icon(Icon kind, int number);

} // namespace pictures
} // namespace standin
