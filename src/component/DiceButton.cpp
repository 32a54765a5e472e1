/*
 * Plays a dice roll from trigger to rest and paints it. A ShakeEvent reaches onShake(), which
 * starts the spin; when the spin finishes, onReset() sends the command through excute(), puts the
 * dice back at rest and starts the flash. The animations only change m_rotation, m_stretched and
 * m_highlightOpacity, and the Container reads these from its owner each time it paints. measure()
 * keeps the resting geometry in step with the widget's size. leaveStage() ends all this for good:
 * m_left is never set back.
 */
#include "component/DiceButton.h"

#include "chat/ktv_Chat.h"
#include "event/ShakeEvent.h"
#include "platform/ui/Stage.h"
#include "platform/ui/StageWidget.h"
#include "platform/ui/Tween.h"
#include "skins/SkinPainter.h"
#include "utils/Shake.h"

#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

// The drawing element of the dice: the dice picture and the end-of-roll highlight, in
// coordinates relative to the button's centre, turned by the container's rotation.
class DiceButton::Container : public QWidget {
public:
    explicit Container(DiceButton* owner)
        : QWidget(owner)
        , m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_owner->hasPictures())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(width() / 2.0, height() / 2.0);
        // Only the angle within one turn matters for drawing: 450 degrees are drawn as 90, and the
        // final 3600 as 0.
        p.rotate(std::fmod(m_owner->rotation(), 360.0));
        const QRectF dice = m_owner->diceRect();
        const qreal dpr = devicePixelRatioF();
        // Drawn at its own size: the stretched dice of a roll is not kept square.
        const QPixmap pm = picture(m_owner->dicePicture(), dice.size().toSize(), dpr);
        // The target is in logical units and the source in the pixmap's own pixels: a 40x40 box at
        // a ratio of 2 is filled from an 80x80 pixmap.
        p.drawPixmap(dice, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
        if (m_owner->highlightOpacity() > 0) {
            // The two opacities multiply: halfway down, 0.5 * 0.8 paints the white at 0.4.
            p.setOpacity(m_owner->highlightOpacity() * HIGHLIGHT_ALPHA);
            p.fillRect(m_owner->highlightRect(), Qt::white);
        }
    }

private:
    static QPixmap picture(const QString& path, QSize size, qreal dpr) {
        // The square picture scaled to the box without keeping its proportions.
        const int side = std::max(size.width(), size.height());
        // Rendering at the longer side means the second scaling only ever shrinks: a 60x90 box
        // takes a 90x90 picture and squeezes its width to 60.
        const QPixmap square = skinpaint::picture(path, QSize(side, side), dpr);
        return square.scaled((QSizeF(size) * dpr).toSize(), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }

    DiceButton* m_owner;
};

// A null chat falls back to the shared instance, and a scale of zero or less to stage::scale().
// updateLabel() and measure() come last because they work on the child widgets made in the
// initialiser list.
DiceButton::DiceButton(QWidget* parent, double scale, ktv_Chat* chat)
    : QWidget(parent)
    , m_chat(chat ? chat : &ktv_Chat::getInstance())
    , m_scale(scale > 0 ? scale : stage::scale())
    , m_container(new Container(this))
    , m_labelGroup(new QLabel(this)) {
    m_labelGroup->setTextFormat(Qt::PlainText);
    m_labelGroup->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The label lies above the container, so without this it would take the clicks on the lowest
    // third.
    m_labelGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateLabel();
    measure();
}

DiceButton::~DiceButton() {
    // Nothing of a roll may run while the button is taken apart.
    if (m_tween) {
        m_tween->disconnect(this);
        m_tween->stop();
    }
    if (m_highlightTween) {
        m_highlightTween->disconnect(this);
        m_highlightTween->stop();
    }
}

void DiceButton::set_diceLable(const QString& v) {
    m_diceLable = v;
    updateLabel();
}
void DiceButton::set_diceLableSize(quint32 v) {
    m_diceLableSize = v;
    updateLabel();
}
void DiceButton::set_diceEnable(bool v) {
    m_diceEnable = v;
    updateLabel();
    m_container->update();
}
void DiceButton::set_labelcolor(quint32 v) {
    m_labelcolor = v;
    updateLabel();
}
void DiceButton::set_labeldisable(quint32 v) {
    m_labeldisable = v;
    updateLabel();
}

void DiceButton::updateLabel() {
    m_labelGroup->setText(m_diceLable);
    m_labelGroup->setFont(skinpaint::font(m_diceLableSize * m_scale, true));
    const QColor c = skinpaint::rgb(m_diceEnable ? m_labelcolor : m_labeldisable);
    QPalette pal = m_labelGroup->palette();
    pal.setColor(QPalette::WindowText, c);
    m_labelGroup->setPalette(pal);
}

QString DiceButton::dicePicture() const {
    return m_diceEnable ? DICE_PICTURE : DICE_DISABLED_PICTURE;
}

void DiceButton::resizeEvent(QResizeEvent*) {
    measure();
}

void DiceButton::measure() {
    const int w = width();
    const int h = height();
    // For a 40x90 button the side is min(40, 60) = 40. For 80x100 it is 66, as the cast cuts
    // 66.67.
    const auto side = std::min(static_cast<quint32>(w), static_cast<quint32>(2.0 * h / 3));
    _dice_width = side;
    _dice_height = side;
    _dice_x = -static_cast<double>(side) / 2;
    // Coordinates start at the button's centre, so the top edge is negative. For 40x90 it is -(45
    // - (60 - 40) / 2) = -35, which is 10 below the button's top and leaves 10 free under the
    // dice.
    _dice_y = -(h / 2.0 - (2.0 * h / 3 - side) / 2);
    m_container->setGeometry(0, 0, w, h);
    const int labelTop = static_cast<int>(std::floor(2.0 * h / 3));
    // The label takes whatever height the rounding leaves: at a height of 100 it starts at 66 and
    // is 34 high.
    m_labelGroup->setGeometry(0, labelTop, w, h - labelTop);
    m_container->update();
}

QRectF DiceButton::diceRect() const {
    if (!m_hasPictures)
        return {};
    if (m_stretched)
        return {-width() / 2.0, -height() / 2.0, static_cast<double>(width()),
                static_cast<double>(height())};
    return {_dice_x, _dice_y, static_cast<double>(_dice_width), static_cast<double>(_dice_height)};
}

QRectF DiceButton::highlightRect() const {
    if (!m_hasPictures)
        return {};
    const double side = _dice_width;
    return {-side / 2, -side / 2, side, side};
}

void DiceButton::startShake() {
    // An existing detector means the listener is already registered; a second one would be called
    // for the same trigger.
    if (m_shake || m_left)
        return;
    m_shake = std::make_unique<Shake>();
    // Registered under this as owner, which is the key leaveStage() uses to remove it.
    ShakeEvent::shakeDispatcher().listen<ShakeEvent>(ShakeEvent::SHAKE, this,
                                                     [this](ShakeEvent& e) { onShake(e); });
    if (StageWidget* stageWidget = StageWidget::holding(this))
        connect(stageWidget, &StageWidget::leftStage, this, &DiceButton::leaveStage,
                Qt::UniqueConnection);
    m_shake->start();
}

void DiceButton::onShake(const ShakeEvent& e) {
    // One roll at a time: a trigger during the spin changes nothing and sends nothing.
    if (m_tween || m_left)
        return;
    // Every kind except OPTCLICK counts as shaking. The value has to last until the spin ends,
    // when excute() passes it on.
    _bShake = e._shakeKind != ShakeEvent::OPTCLICK;
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_labelGroup->hide();
    m_stretched = true;
    // A flash still running from the last roll would keep writing its own opacity over the zero
    // set below.
    if (m_highlightTween)
        m_highlightTween->stop();
    m_highlightOpacity = 0;
    // OutQuad covers most of the way early: after half the time, 2.5 s, it has done 75 percent, or
    // 2700 of the 3600 degrees.
    m_tween = tween::value(
        this, m_rotation, SPIN_TO, SPIN_MS,
        [this](const QVariant& v) {
            m_rotation = v.toDouble();
            m_container->update();
        },
        QEasingCurve::OutQuad, [this] { onReset(); });
    m_container->update();
}

void DiceButton::onReset() {
    // The command goes out while m_tween is still set, so a trigger that arrives during the send
    // is ignored like one during the spin.
    excute();
    m_tween = nullptr;
    m_labelGroup->show();
    m_stretched = false;
    // Null when the button left the stage during the send; then there is no detector to start
    // again and no flash.
    if (m_shake) {
        m_shake->start();
        m_container->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // 3600 and 0 degrees look the same, so nothing jumps, and the next roll again has its full
        // ten turns to go.
        m_rotation = 0;
        m_highlightOpacity = 1;
        m_highlightTween = tween::value(
            this, 1.0, 0.0, HIGHLIGHT_MS,
            [this](const QVariant& v) {
                m_highlightOpacity = v.toDouble();
                m_container->update();
            },
            QEasingCurve::OutQuad);
    }
    m_container->update();
}

void DiceButton::excute() {
    m_chat->SendDice(_bShake);
    _bShake = false;
}

void DiceButton::leaveStage() {
    if (m_left)
        return;
    // Set before the clean-up, so from here on startShake() and onShake() return at once.
    m_left = true;
    if (m_tween) {
        // A stopped animation does not finish: the roll's end, and its command, never come.
        m_tween->stop();
        m_tween = nullptr;
    }
    if (m_shake) {
        ShakeEvent::shakeDispatcher().removeOwner(this);
        m_shake->dispose();
        m_shake.reset();
        if (m_highlightTween)
            m_highlightTween->stop();
        // From now on paintEvent() draws nothing and both rectangles are empty.
        m_hasPictures = false;
        m_container->update();
    }
}
