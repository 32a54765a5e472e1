#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CustomImageButton;

// The hall's own controls: the action-bar toggle and the exit question, and the faces its
// picture buttons wear.
namespace hallcontrols {

enum class Face {
    Bar,    // on the dark top bar
    Dialog, // on a light panel
};
// Gives the button the hall's pictures for its face; primary is the filled accent face.
void dress(CustomImageButton* button, Face face, bool primary);

} // namespace hallcontrols

// The action-bar toggle: each tap flips it and publishes ActionControlEvent (up first).
class HallActionToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit HallActionToggle(QWidget* parent = nullptr, double scale = 1);
    [[nodiscard]] bool controlDown() const { return _controldown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();
    double m_scale;
    bool _controldown = false;
};

// The yes/no exit question: "退出提示" over one line of text, confirm and cancel. It only asks;
// the caller removes it.
class HallExitQuestion : public QWidget {
    Q_OBJECT
public:
    using Handler = std::function<void(bool)>;
    explicit HallExitQuestion(QWidget* parent = nullptr);
    void setup(const QString& text, Handler handler);
    [[nodiscard]] QString tips() const { return m_tips; }
    [[nodiscard]] CustomImageButton* confirmButton() const { return m_confirm; }
    [[nodiscard]] CustomImageButton* cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_tips = QStringLiteral("您确认要退出吗");
    Handler m_handler;
    CustomImageButton* m_confirm;
    CustomImageButton* m_cancel;
};
