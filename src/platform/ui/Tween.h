#pragma once

#include <QByteArray>
#include <QEasingCurve>
#include <QVariant>

#include <functional>

class QObject;
class QPropertyAnimation;
class QVariantAnimation;

// Short animations with easing. Each tween belongs to its target (or owner): it is deleted when
// it ends, and never runs on after that object was destroyed.
namespace tween {

// Animates a Qt property of target from its current value to `to`.
QPropertyAnimation* to(QObject* target, const QByteArray& property, const QVariant& to, int ms,
                       QEasingCurve easing = QEasingCurve::OutCubic,
                       std::function<void()> done = {});

// Runs `step` with every value between from and to; `done` after the last.
QVariantAnimation* value(QObject* owner, const QVariant& from, const QVariant& to, int ms,
                         std::function<void(const QVariant&)> step,
                         QEasingCurve easing = QEasingCurve::OutCubic,
                         std::function<void()> done = {});

} // namespace tween
