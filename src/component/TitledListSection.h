#pragma once

#include "platform/core/ObservableList.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

// A row of a TitledListSection: shows one item of the section's data and its selected state.
class ListItemRenderer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    [[nodiscard]] bool isDown() const { return m_down; }

private:
    bool m_selected = false;
    bool m_down = false;
};

// A list under a title: one row per item of its data, made by the item renderer, with at most
// one selected row. change() carries the new index and is sent only when a user's tap changes
// the selection; setSelectedIndex never sends it. Rows follow the data as it changes.
class TitledListSection : public QWidget {
    Q_OBJECT
public:
    using Renderer = std::function<ListItemRenderer*(int row, QWidget* parent)>;

    TitledListSection(QString title, ListNotifier* data, Renderer renderer, double scale = 1,
                      QWidget* parent = nullptr);

    [[nodiscard]] const QString& title() const { return m_title; }
    [[nodiscard]] int selectedIndex() const { return m_selected; }
    // -1 (or any index without a row) selects nothing.
    void setSelectedIndex(int index);
    [[nodiscard]] int rowCount() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] ListItemRenderer* rowAt(int index) const;

    // What a user's tap on the row does.
    void tapRow(int index);

Q_SIGNALS:
    void change(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    QString m_title;
    QPointer<ListNotifier> m_data;
    Renderer m_renderer;
    double m_scale;
    int m_selected = -1;
    QLabel* m_titleLabel = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::vector<ListItemRenderer*> m_rows;
};
