#pragma once

#include <QListWidget>

#include <functional>

// A wheel-style single-choice list: rows of a fixed height that scroll to snap one row into
// the middle band. selectedIndexChanged fires only for the user's choice (a tap on a row);
// setSelectedIndex and setRows never publish it, whatever Qt's own selection signals do.
//
// How to use it:
//     auto* wheel = new SpinnerList(parent);
//     wheel->setLabelFunction([](int row) { return QString::number(row + 6); });
//     wheel->setRowCount(15);
//     wheel->setSelectedIndex(7);                 // quiet
//     connect(wheel, &SpinnerList::selectedIndexChanged, ...);   // user taps only
class SpinnerList : public QListWidget {
    Q_OBJECT
public:
    using LabelFunction = std::function<QString(int row)>;

    explicit SpinnerList(QWidget* parent = nullptr, double scale = 1.0);

    void setLabelFunction(LabelFunction fn);
    // Rebuilds the rows from the label function; the selection stays where it was if it exists.
    void setRowCount(int rows);
    [[nodiscard]] QString labelAt(int row) const;

    [[nodiscard]] int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    [[nodiscard]] int rowHeight() const { return m_rowHeight; }

Q_SIGNALS:
    void selectedIndexChanged(int index);

private:
    void userPicked(QListWidgetItem* item);

    LabelFunction m_label;
    int m_selected = -1;
    int m_rowHeight;
    bool m_programmatic = false;
};
