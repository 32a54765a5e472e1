#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class QLabel;
class Shake;
class ShakeEvent;
class ktv_Chat;

// The dice unit of the room's unit bar. A member's dice (startShake()) listens for ShakeEvent:
// a tap on the unit or a shake of the device starts a roll. A roll stretches the dice over the
// whole button and spins it ten turns in 5 s, slowing down; only when the spin has finished
// is the dice command sent (pf: rolled by shaking), and the dice comes back to rest with a
// short white flash. A trigger during a roll is ignored, so one roll sends one command.
//
// Resting dice: a square of side min(W, 2H/3) (each cut to a whole number), centred across the
// button and within the upper two thirds of its height; the label fills the lowest third.
// When the screen that holds the button leaves the stage, the detector goes, and a running
// roll is stopped without sending anything.
class DiceButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int SPIN_MS = 5000;
    static constexpr double SPIN_TO = 3600; // degrees: ten turns from rest
    static constexpr int HIGHLIGHT_MS = 200;
    static constexpr double HIGHLIGHT_ALPHA = 0.8;
    static inline const QString DICE_PICTURE = QStringLiteral(":/unit/dice.svg");
    static inline const QString DICE_DISABLED_PICTURE = QStringLiteral(":/unit/dice_off.svg");

    // scale < 0: the screen's factor. chat null: ktv_Chat::getInstance().
    explicit DiceButton(QWidget* parent = nullptr, double scale = -1, ktv_Chat* chat = nullptr);
    ~DiceButton() override;

    // ---- the label and the look ---------------------------------------------------------------
    [[nodiscard]] const QString& _diceLable() const { return m_diceLable; }
    void set_diceLable(const QString& v);
    [[nodiscard]] quint32 _diceLableSize() const { return m_diceLableSize; }
    void set_diceLableSize(quint32 v);
    [[nodiscard]] bool _diceEnable() const { return m_diceEnable; }
    void set_diceEnable(bool v);
    [[nodiscard]] quint32 _labelcolor() const { return m_labelcolor; }
    void set_labelcolor(quint32 v);
    [[nodiscard]] quint32 _labeldisable() const { return m_labeldisable; }
    void set_labeldisable(quint32 v);

    // Makes the shake detector, listens for ShakeEvent and arms the detector. Once only.
    void startShake();

    // The clean-up of leaving the stage; runs once. Called by the stage hook, or by an owner
    // that is not on a stage.
    void leaveStage();

    // ---- state, for the layout and for tests ---------------------------------------------------
    [[nodiscard]] QWidget* container() const { return m_container; }
    [[nodiscard]] QLabel* labelGroup() const { return m_labelGroup; }
    [[nodiscard]] Shake* shake() const { return m_shake.get(); }
    [[nodiscard]] QVariantAnimation* tween() const { return m_tween; }
    [[nodiscard]] QVariantAnimation* highlightTween() const { return m_highlightTween; }
    [[nodiscard]] bool isRolling() const { return m_tween != nullptr; }
    [[nodiscard]] bool bShake() const { return _bShake; }
    // The container's rotation in degrees.
    [[nodiscard]] double rotation() const { return m_rotation; }
    // The dice picture's place relative to the button's centre; empty once removed.
    [[nodiscard]] QRectF diceRect() const;
    // The highlight square relative to the centre, and its own opacity.
    [[nodiscard]] QRectF highlightRect() const;
    [[nodiscard]] double highlightOpacity() const { return m_highlightOpacity; }
    [[nodiscard]] bool hasPictures() const { return m_hasPictures; }
    [[nodiscard]] QString dicePicture() const;

    double _dice_x = 0;
    double _dice_y = 0;
    quint32 _dice_width = 0;
    quint32 _dice_height = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Container;

    void measure();
    void onShake(const ShakeEvent& e);
    void onReset();
    void excute();
    void updateLabel();

    ktv_Chat* m_chat;
    double m_scale;
    QString m_diceLable;
    quint32 m_diceLableSize = 12;
    bool m_diceEnable = false;
    quint32 m_labelcolor = 0x000000;
    quint32 m_labeldisable = 0xFFFFFF;

    QWidget* m_container; // a Container
    QLabel* m_labelGroup;
    std::unique_ptr<Shake> m_shake;
    QPointer<QVariantAnimation> m_tween;
    QPointer<QVariantAnimation> m_highlightTween;
    bool _bShake = false;
    bool m_stretched = false;
    bool m_hasPictures = true;
    bool m_left = false;
    double m_rotation = 0;
    double m_highlightOpacity = 0;
};
