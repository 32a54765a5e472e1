#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QGridLayout;

// A board of one control in each of its states, captioned, for the screenshots of the
// controls. Columns fill left to right, then wrap.
class StateSheet : public QWidget {
public:
    StateSheet(const QString& title, double scale, int columns = 4, QColor top = QColor(0x2F2547),
               QColor bottom = QColor(0x17122A));

    // Adds the control (the sheet takes it) with a caption under it.
    void add(QWidget* control, const QString& caption);
    // Lays out, shows offscreen and writes <name>.png (and _s075 for the small scale).
    QString save(const QString& name);

    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] static QString suffix(double scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    double m_scale;
    int m_columns;
    int m_count = 0;
    QColor m_top;
    QColor m_bottom;
    QGridLayout* m_grid;
};

namespace statesheet {
// Puts a control into the hovered state as a real pointer entering it would.
void hover(QWidget* w);
} // namespace statesheet
