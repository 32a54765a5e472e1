#pragma once

#include "component/TileMedia.h"
#include "component/VideoTileController.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPainter;
class VideoSurface;
class ktv_Chat;

// The widgets of a mic video tile over its controller: the video area with the surface, the
// background while a holder is named and the empty-mic picture otherwise, the name strip, the
// connecting status and the overlay with the mic and camera controls. It paints and forwards
// taps; what shows comes from the controller.
class VideoTileView : public QWidget {
    Q_OBJECT
public:
    // Design sizes (980 x 640 design) of the parts that differ between the main and the small
    // tiles; the view multiplies them by its scale.
    struct Metrics {
        int nameX = 12;
        int nameHeight = 30;
        int labelFontSize = 16;
        int statusHeight = 20;
        int functionX = -1; // left edge of the controls; -1 centres them
        int functionY = 0;  // offset of the controls from the vertical centre
        int functionWidth = 100;
        int functionHeight = 90;
        int functionGap = 20;
        QString emptyHint; // under the empty-mic picture
    };

    ~VideoTileView() override;

    [[nodiscard]] VideoTileController& controller() { return *m_controller; }
    [[nodiscard]] double scaleUI() const { return _scaleUI; }

    void release();

    // The parts, for the room screen's tests and screenshots.
    [[nodiscard]] QWidget* videoComponent() const { return m_videoComponent; }
    [[nodiscard]] QWidget* waitLayer() const { return m_waitLayer; }
    [[nodiscard]] QWidget* mediaStatusGroup() const { return m_mediaStatusGroup; }
    [[nodiscard]] QLabel* statusLabel() const { return m_statusLabel; }
    [[nodiscard]] QWidget* functionGroup() const { return m_functionGroup; }
    [[nodiscard]] QAbstractButton* downMic() const { return m_downMic; }
    [[nodiscard]] QAbstractButton* camGroup() const { return m_camGroup; }
    [[nodiscard]] QAbstractButton* upMicButton() const { return m_upMic; }
    [[nodiscard]] QString nameText() const;

protected:
    VideoTileView(ktv_Chat& chat, VideoTileController::Kind kind, const Metrics& metrics,
                  double scaleUI, TileMediaFactory factory, QWidget* parent);

    // Builds the controller again for another kind (a small tile's kind is set after it is
    // made); only before start().
    void setKind(VideoTileController::Kind kind);
    void startTile();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void makeController(VideoTileController::Kind kind);
    // The tile's ground: the holder's place or the empty mic, with its state texts.
    void paintPlace(QPainter& p);
    QAbstractButton* makeControl(const QString& picture, const QString& caption);
    void sync();
    void layoutParts();
    [[nodiscard]] int scaled(int design) const;

    ktv_Chat& m_chat;
    TileMediaFactory m_factory;
    Metrics m_metrics;
    double _scaleUI;
    std::unique_ptr<VideoTileController> m_controller;
    bool m_pressed = false;

    QWidget* m_videoComponent = nullptr;
    // Covers the surface until it has shown its first picture.
    QWidget* m_waitLayer = nullptr;
    QPointer<VideoSurface> m_watched;
    QWidget* m_nameStrip = nullptr;
    QWidget* m_mediaStatusGroup = nullptr;
    QLabel* m_statusLabel = nullptr;
    QWidget* m_functionGroup = nullptr;
    QAbstractButton* m_upMic = nullptr;
    QAbstractButton* m_downMic = nullptr;
    QAbstractButton* m_camGroup = nullptr;
    // The caption under each control.
    QHash<QAbstractButton*, QLabel*> m_captions;
};
