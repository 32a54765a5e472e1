/*
 * Turns a list's paired change notices into the begin/end calls that Qt models require. before()
 * opens the frame while the list still has its old rows; after() brings m_rows up to date and
 * closes it, so the two must arrive in matching pairs. m_rows is kept apart from the list's length
 * so that views read a count that agrees with the open frame.
 */
#include "platform/core/ObservableList.h"

ListModelAdapter::ListModelAdapter(ListNotifier* list, DataFn data, QObject* parent)
    : QAbstractListModel(parent)
    , m_list(list)
    , m_data(std::move(data))
    , m_rows(list ? list->length() : 0) {
    if (list) {
        connect(list, &ListNotifier::aboutToChange, this, &ListModelAdapter::before);
        connect(list, &ListNotifier::changed, this, &ListModelAdapter::after);
        // The adapter may outlive its list; views then see an empty model.
        connect(list, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_rows = 0;
            endResetModel();
        });
    }
}

int ListModelAdapter::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant ListModelAdapter::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || !m_list)
        return {};
    return m_data(index.row(), role);
}

void ListModelAdapter::before(const CollectionChange& c) {
    switch (c.kind) {
    case CollectionChange::Add:
        // Qt's last row is inclusive: 3 rows at 2 span 2 to 4.
        beginInsertRows({}, c.location, c.location + c.count - 1);
        break;
    case CollectionChange::Remove:
        beginRemoveRows({}, c.location, c.location + c.count - 1);
        break;
    case CollectionChange::Move: {
        // Qt counts the destination before the move.
        const int dest = c.location > c.oldLocation ? c.location + 1 : c.location;
        // Row 1 moving to 3 passes 4; row 3 moving to 1 passes 1.
        beginMoveRows({}, c.oldLocation, c.oldLocation, {}, dest);
        break;
    }
    case CollectionChange::Reset:
        beginResetModel();
        break;
    case CollectionChange::Update:
        break;
    }
}

void ListModelAdapter::after(const CollectionChange& c) {
    switch (c.kind) {
    case CollectionChange::Add:
        m_rows += c.count;
        endInsertRows();
        break;
    case CollectionChange::Remove:
        m_rows -= c.count;
        endRemoveRows();
        break;
    case CollectionChange::Move:
        endMoveRows();
        break;
    case CollectionChange::Reset:
        // A batch's single Reset carries no row count, so the length is read afresh.
        m_rows = m_list ? m_list->length() : 0;
        endResetModel();
        break;
    case CollectionChange::Update:
        Q_EMIT dataChanged(index(c.location), index(c.location));
        break;
    }
}
