/*
 * Answers the stage size from the first source available: the size given to setSize, the primary
 * screen, then the BenchParam minimum. The screen's size is not stored, so size() and scale() ask
 * for it again on each call until setSize is used.
 */
#include "platform/ui/Stage.h"

#include "utils/BenchParam.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace stage {
namespace {
std::optional<QSize>& stored() {
    static std::optional<QSize> s;
    return s;
}
} // namespace

// For example, 1080 x 1920 becomes 1920 x 1080.
QSize landscape(QSize s) {
    return {std::max(s.width(), s.height()), std::min(s.width(), s.height())};
}

QSize size() {
    if (stored())
        return *stored();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return landscape(screen->size());
    return {static_cast<int>(BenchParam::MIN_WIDTH), static_cast<int>(BenchParam::MIN_HEIGHT)};
}

void setSize(QSize s) {
    stored() = landscape(s);
}

double scale() {
    const QSize s = size();
    return BenchParam::getUIScale(s.width(), s.height());
}

} // namespace stage
