#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class Timer;

// A turning ring of dots that says "waiting". It turns only while visible, on the injectable
// clock's timer, so a hidden spinner costs nothing.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(QWidget* parent = nullptr, QColor color = QColor(0x2d, 0x3f, 0x72));
    ~BusySpinner() override;

    [[nodiscard]] int step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Timer> m_timer;
    QColor m_color;
    int m_step = 0;
};
