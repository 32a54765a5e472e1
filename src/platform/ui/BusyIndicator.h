#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// Turning dots while something is under way. It turns only while it is visible; in still mode it
// stands on one frame, so screenshots and pixel checks repeat.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr, QColor color = QColor(0xf0, 0x8c, 0xc8));

    [[nodiscard]] bool isStill() const { return m_still; }
    void setStill(bool still);
    [[nodiscard]] bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_timer;
    QColor m_color;
    int m_step = 0;
    bool m_still = false;
};
