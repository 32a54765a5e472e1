#pragma once

// The scale a video frame lays its tiles out at: the caller's when it gives one (above 0),
// otherwise the primary screen's by the UI scale rule.
[[nodiscard]] double videoFrameScale(double given);
