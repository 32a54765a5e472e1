#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// The row renderer of the chat input's font-colour list: one full-width swatch per row, 30
// high times the scale, filled with the row's colour text "0x" + six hexadecimal digits. A
// text of any other form draws black. The current row is ringed in white.
//
// How to use it:
//     list->setItemDelegate(new ColorItem(list));
//     list->addItem(QStringLiteral("0xFF0000"));   // Qt::DisplayRole holds the colour text
class ColorItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 30;

    explicit ColorItem(QObject* parent = nullptr, double scale = -1);

    [[nodiscard]] static QColor colorOf(const QString& text);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;

private:
    double m_scale;
};
