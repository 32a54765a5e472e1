#pragma once

#include <QStyledItemDelegate>

// One row of the pickers' drop-down lists (the count list and the recipient list): full width,
// 30 high times the scale, one plain-text label, light on the drop-down's dark body; the selected
// row is shaded.
class GiftCountItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 30;

    explicit GiftCountItem(double scale, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;

private:
    double m_scale;
};
