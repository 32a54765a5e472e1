#pragma once

#include <QWidget>

#include <array>

class CustomImageButton;
class DiceButton;
class MyInfo;
class QLabel;
class ktv_Chat;

// The room's function unit bar: game, dice, camera settings and room management, one above the
// other. A tap anywhere in a unit's area counts, also while its button is disabled:
// - game and settings publish UnitEvent with their unit; the room screen opens the panel;
// - management publishes UnitEvent only for a room manager, and otherwise the refusal line on
//   SystemMsgEvent. The right is read at the moment of the tap (the own row of the session's
//   user list), and the button's look follows it at set-up and at every user-list change;
// - dice publishes ShakeEvent (OPTCLICK) for a member, and the refusal line for a tourist; the
//   dice button itself rolls and sends.
// The set-up runs on the event-loop turn after construction: it enables a member's dice and
// arms the shake detector. The game unit's "new" mark, once set, stays while the bar lives.
// When the screen holding the bar leaves the stage, the session's events no longer reach it.
class UnitFrame : public QWidget {
    Q_OBJECT
public:
    static inline const QString TOURIST_DICE_REFUSAL =
        QStringLiteral("游客不允许摇骰子，请注册会员！");
    static inline const QString NOT_MANAGER_REFUSAL = QStringLiteral("您不是管理，不能进行设置！");

    // scale < 0: the screen's factor. chat null: ktv_Chat::getInstance().
    explicit UnitFrame(QWidget* parent = nullptr, double scale = -1, ktv_Chat* chat = nullptr);
    ~UnitFrame() override;

    // Marks the game unit "new" for the rest of the room visit.
    virtual void gameNew();
    [[nodiscard]] bool gameMarkedNew() const;

    // A tap on a unit (UnitEvent's unit numbers).
    void unitClickHandle(quint32 unit);

    // The tap area of a unit, for the layout and tests.
    [[nodiscard]] QWidget* tapArea(quint32 unit) const;
    [[nodiscard]] bool isSetUp() const { return m_setUp; }
    [[nodiscard]] double scaleUI() const { return _scaleUI; }

    CustomImageButton* gameBT = nullptr;
    DiceButton* diceBT = nullptr;
    CustomImageButton* setBT = nullptr;
    CustomImageButton* manaBT = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class TapArea;

    void setUp();
    void leaveStage();
    [[nodiscard]] bool isManager() const;
    void showManagerRight();
    static void publishRefusal(const QString& text);

    ktv_Chat* m_chat;
    MyInfo* _myInfo = nullptr;
    double _scaleUI;
    std::array<TapArea*, 4> m_areas{};
    QLabel* m_manaCaption = nullptr;
    bool m_setUp = false;
    bool m_left = false;
};
