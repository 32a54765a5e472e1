#pragma once

#include "platform/av/VideoFrameSource.h"

#include <QPointer>
#include <QWidget>

// The widget a tile shows a played stream or its camera preview in: it paints the newest frame
// of its source, stretched to the widget, converted at the widget's size when it paints. Black
// when there is no source or no frame yet.
class VideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit VideoSurface(QWidget* parent = nullptr);
    ~VideoSurface() override;

    // Shows `source` (not owned; may be destroyed at any time) or nothing for nullptr.
    void setSource(VideoFrameSource* source);
    [[nodiscard]] VideoFrameSource* source() const { return m_source.data(); }

    // Filtered scaling of the picture; on by default.
    void setSmoothing(bool on);
    [[nodiscard]] bool smoothing() const { return m_smoothing; }

    // Serial of the frame the last paint showed (0: none yet).
    [[nodiscard]] quint64 paintedSerial() const { return m_paintedSerial; }

Q_SIGNALS:
    // A paint that showed frame `serial` has finished.
    void framePainted(quint64 serial);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<VideoFrameSource> m_source;
    QMetaObject::Connection m_connection;
    bool m_smoothing = true;
    quint64 m_paintedSerial = 0;
};
