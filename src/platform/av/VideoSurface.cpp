/*
 * Paints the newest picture of a source on demand. The source's signal only schedules a repaint;
 * the paint then pulls the picture at the widget's pixel size and reports the serial it covered.
 */
#include "platform/av/VideoSurface.h"

#include <QPainter>

VideoSurface::VideoSurface(QWidget* parent)
    : QWidget(parent) {
    // Qt no longer clears the background, so each paint has to cover the whole widget, with the
    // picture or with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

VideoSurface::~VideoSurface() = default;

void VideoSurface::setSource(VideoFrameSource* source) {
    if (m_source == source)
        return;
    // Without this the previous source would go on triggering repaints.
    disconnect(m_connection);
    m_source = source;
    if (source) {
        m_connection =
            connect(source, &VideoFrameSource::frameAvailable, this, qOverload<>(&QWidget::update));
    }
    update();
}

void VideoSurface::setSmoothing(bool on) {
    if (m_smoothing == on)
        return;
    m_smoothing = on;
    update();
}

void VideoSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = rect();
    QImage picture;
    quint64 serial = 0;
    if (m_source && m_source->frameSerial() != 0) {
        // Converted at the device-pixel size, so the painter only copies.
        const qreal dpr = devicePixelRatioF();
        // A 320x180 widget at ratio 2 asks for 640x360.
        const QSize pixels(qRound(area.width() * dpr), qRound(area.height() * dpr));
        picture = m_source->renderFrame(pixels, m_smoothing);
        serial = m_source->frameSerial();
    }
    if (picture.isNull()) {
        p.fillRect(area, Qt::black);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform, m_smoothing);
        picture.setDevicePixelRatio(devicePixelRatioF());
        p.drawImage(area.topLeft(), picture);
    }
    // The painter is closed first, so slots run with no painting active on the widget.
    p.end();
    if (serial != 0) {
        m_paintedSerial = serial;
        Q_EMIT framePainted(serial);
    }
}
