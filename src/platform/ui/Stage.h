#pragma once

#include <QSize>

// The full-screen size that the scale rule (BenchParam::getUIScale) and the centring of pop-ups
// are taken from. On a phone it is the screen; on the desktop it is the app window, which stands
// in for the screen. The shell sets it once, when its window is on the screen; until then it is
// the primary screen's size. Tests set the size they render at.
namespace stage {

// width >= height: the larger side first, whatever the orientation.
[[nodiscard]] QSize size();
void setSize(QSize size);
// BenchParam::getUIScale of size().
[[nodiscard]] double scale();
// The larger side as width, the smaller as height.
[[nodiscard]] QSize landscape(QSize size);

} // namespace stage
