#pragma once

#include <QWidget>

class QPushButton;

// The room management panel, a full-screen pop-up over the room. Its back control asks the room
// screen to close it ("op_close" with PANEL_MANAGER); it never removes itself.
class ManagerView : public QWidget {
    Q_OBJECT
public:
    explicit ManagerView(QWidget* parent = nullptr, double scale = -1);

    void backClickHandle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_back;
    double _scaleUI;
};
