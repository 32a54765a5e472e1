/*
 * Declares a spinner that owns its timer, colour and step, so a user of it only has to show or
 * hide the widget.
 */
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A spinning busy indicator; it turns only while shown.
class BusyIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr, QColor color = QColor(0x7a, 0x84, 0x9c));

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_turn;
    QColor m_color;
    int m_step = 0;
};
