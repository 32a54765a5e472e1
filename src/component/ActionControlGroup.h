#pragma once

#include <QString>
#include <QWidget>

// The hall's action-bar toggle: one picture, upClass while up (_controldown false, at start)
// and downClass while down. Every tap anywhere on it flips the flag first and then publishes
// an ActionControlEvent on that class's dispatcher: ACTION_UP on the first tap, then
// alternating. A listener therefore already reads the new _controldown.
//
// How to use it:
//     auto* toggle = new ActionControlGroup(parent);     // scale from the screen's size
//     toggle->setGeometry(...);                          // the picture is fitted inside
//     ActionControlEvent::dispatcher().listen<ActionControlEvent>(
//         ActionControlEvent::ACTIONCONTROL_EVENT, owner, [](ActionControlEvent& e) {...});
class ActionControlGroup : public QWidget {
    Q_OBJECT
public:
    static inline const QString DEFAULT_UP = QStringLiteral(":/controls/action_up.svg");
    static inline const QString DEFAULT_DOWN = QStringLiteral(":/controls/action_down.svg");

    explicit ActionControlGroup(QWidget* parent = nullptr, double scale = -1);

    [[nodiscard]] bool controldown() const { return _controldown; }
    // The picture shown now.
    [[nodiscard]] const QString& currentPicture() const;

    void setUpClass(const QString& picture);
    void setDownClass(const QString& picture);
    [[nodiscard]] const QString& upClass() const { return m_upClass; }
    [[nodiscard]] const QString& downClass() const { return m_downClass; }

    // What a tap does.
    void toggle();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _controldown = false;
    QString m_upClass = DEFAULT_UP;
    QString m_downClass = DEFAULT_DOWN;
    double m_scale;
    bool m_pressed = false;
};
