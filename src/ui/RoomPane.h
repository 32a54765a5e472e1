#pragma once

#include <QString>
#include <QWidget>

// The common frame of the room's panes: a light card with a caption line, drawn under the
// pane's own content. Panes that have no content yet show just the card and the caption.
class RoomPane : public QWidget {
    Q_OBJECT
public:
    // scale <= 0 takes the screen's factor. The hint shows in the middle while the pane has
    // nothing else to show.
    RoomPane(QString caption, QString hint, QWidget* parent, double scale);

    // Drops the pane's listeners and timers; the room screen calls it once when it is left.
    virtual void release() {}

protected:
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] double scale() const { return _scaleUI; }

private:
    QString m_caption;
    QString m_hint;
    double _scaleUI;
};
