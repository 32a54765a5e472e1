#pragma once

#include "chat/model/SortListUserInfo.h"
#include "chat/model/UserInfo.h"
#include "item/RowPictures.h"

#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>

class QAbstractItemView;
class QPainter;

Q_DECLARE_METATYPE(SortListUserInfoPtr)
Q_DECLARE_METATYPE(UserInfoPtr)

// What both user-row renderers share: the row fill, the tap, and the drawing of a user.
//
// Promises:
// - the row is filled over its whole rect, with a one-pixel outline of the same colour:
//   downColor while pressed, selectionColor when selected, otherwise white at opacity 0;
// - a press and release on the same row without a drag is a tap, unless the view is disabled:
//   tapped(index) is emitted (the view may select the row), then UserSelectEvent is published
//   with the row's user number;
// - nicks are drawn as plain text in their colour, each component clamped to 0..255.
class UserRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 50;
    // The row's record, on the models the renderers draw from.
    static constexpr int RowRole = Qt::UserRole + 1;

    static inline const QColor downColor = QColor(0xFF, 0xE2, 0xA8);
    static inline const QColor selectionColor = QColor(0xCF, 0xE8, 0xFF);

    explicit UserRowDelegate(QObject* parent = nullptr, double scale = -1);

    // Watches the view's presses and releases; a delegate serves one view.
    void attach(QAbstractItemView* view);
    [[nodiscard]] QModelIndex pressedIndex() const { return m_pressed; }
    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] RowPictures& pictures() { return *m_pictures; }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;

    [[nodiscard]] static QColor nickColor(const UserInfo& user);
    [[nodiscard]] static QString defaultHead();
    // The client-kind mark for "and" and "ios"; empty for anything else.
    [[nodiscard]] static QString originPicture(const QString& origin);

Q_SIGNALS:
    void tapped(const QModelIndex& index);

protected:
    [[nodiscard]] virtual uint32_t userNumberAt(const QModelIndex& index) const = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

    struct Parts {
        bool phoneIcon = false;
        bool stamp = false;
    };
    void paintBackground(QPainter& p, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
    // The head, nick and marks of a user; the client mark and stamp when parts says so.
    void paintUser(QPainter& p, const QRect& rect, const UserInfo& user, Parts parts,
                   const QString& stampUrl) const;

private:
    void redrawRowsOf(const QString& url);

    double m_scale;
    RowPictures* m_pictures;
    QPointer<QAbstractItemView> m_view;
    QObject* m_viewport = nullptr; // compared only: events come while the view is destroyed
    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
};
