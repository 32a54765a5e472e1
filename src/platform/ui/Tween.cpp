/*
 * Builds Qt animations parented to the object they serve and starts them at once. Both to() and
 * value() hand over to finishWith, which starts the animation with DeleteWhenStopped, so a caller
 * that keeps the returned pointer past the end needs a QPointer.
 */
#include "platform/ui/Tween.h"

#include <QPropertyAnimation>
#include <QVariantAnimation>

namespace tween {

namespace {
void finishWith(QVariantAnimation* a, QObject* context, std::function<void()> done) {
    // Connected before start(), because an animation of 0 ms finishes inside that call. Stopping a
    // tween early deletes it without running done.
    if (done)
        QObject::connect(a, &QAbstractAnimation::finished, context, std::move(done));
    a->start(QAbstractAnimation::DeleteWhenStopped);
}
} // namespace

QPropertyAnimation* to(QObject* target, const QByteArray& property, const QVariant& to, int ms,
                       QEasingCurve easing, std::function<void()> done) {
    auto* a = new QPropertyAnimation(target, property, target);
    a->setEndValue(to);
    // QVariantAnimation refuses a negative duration and would keep its default, so -5 is turned
    // into 0.
    a->setDuration(std::max(0, ms));
    a->setEasingCurve(easing);
    finishWith(a, target, std::move(done));
    return a;
}

QVariantAnimation* value(QObject* owner, const QVariant& from, const QVariant& to, int ms,
                         std::function<void(const QVariant&)> step, QEasingCurve easing,
                         std::function<void()> done) {
    auto* a = new QVariantAnimation(owner);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(std::max(0, ms));
    a->setEasingCurve(easing);
    if (step)
        QObject::connect(a, &QVariantAnimation::valueChanged, owner, std::move(step));
    finishWith(a, owner, std::move(done));
    return a;
}

} // namespace tween
