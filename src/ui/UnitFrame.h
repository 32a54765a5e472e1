#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The room's function unit bar: game, dice, camera settings and room management, one above the
// other. A tap publishes UnitEvent with its unit; the room screen decides what opens.
class UnitFrame : public QWidget {
    Q_OBJECT
public:
    explicit UnitFrame(QWidget* parent = nullptr, double scale = -1);

    // Marks the game button "new" for the rest of the room visit.
    virtual void gameNew();
    [[nodiscard]] bool gameMarkedNew() const { return m_gameNew; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QPushButton*> m_buttons;
    QLabel* m_newMark = nullptr;
    double _scaleUI;
    bool m_gameNew = false;
};
