#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

// The pictures the user rows show, asked of the room's picture loader only for rows being
// painted. A held picture answers at once; one that arrives later is announced with arrived(),
// so its rows can be drawn again. An address the loader refused or failed on is not asked again
// by this object: the row keeps its default picture.
class RowPictures : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The decoded picture, or null while it is not there (empty, loading, failed).
    [[nodiscard]] std::shared_ptr<const QImage> picture(const QString& url);

Q_SIGNALS:
    void arrived(const QString& url);

private:
    QSet<QString> m_waiting;
    QSet<QString> m_failed;
};
