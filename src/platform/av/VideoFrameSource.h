#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

// Something that holds the newest picture of a video (a played stream or a camera preview) and
// hands it out converted at the size it is shown at. A surface asks for the picture when it
// paints, so a frame that is replaced before the next paint is never converted.
class VideoFrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoFrameSource() override = default;

    // Counts the frames the source has received; 0 until the first one. A new value means a new
    // picture.
    [[nodiscard]] virtual quint64 frameSerial() const = 0;
    // The picture's own size; empty until the first frame.
    [[nodiscard]] virtual QSize frameSize() const = 0;
    // The newest picture at exactly `size`, as QImage::Format_RGB32. Converted at most once per
    // frame and size; smoothing picks a filtering scaler. A null image when there is none.
    [[nodiscard]] virtual QImage renderFrame(QSize size, bool smoothing) = 0;

Q_SIGNALS:
    // A new frame arrived (frameSerial changed).
    void frameAvailable();
};
