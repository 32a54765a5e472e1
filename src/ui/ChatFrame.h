#pragma once

#include "ui/RoomPane.h"

#include <QString>
#include <QStringList>

// The room's chat view with its input bar.
class ChatFrame : public RoomPane {
    Q_OBJECT
public:
    explicit ChatFrame(QWidget* parent = nullptr, double scale = -1);

    // Prints a local notice line.
    virtual void InsertWaring(const QString& text);
    // The notice lines printed so far, oldest first.
    [[nodiscard]] const QStringList& notices() const { return m_notices; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_notices;
};
