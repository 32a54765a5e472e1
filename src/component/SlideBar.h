#pragma once

#include "platform/core/EventDispatcher.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class Timer;

// A horizontal strip of text labels, one per pane, swiped to switch panes. The item in the
// middle is the current one. A drag of any length moves exactly one item (the sign of the
// travel decides the direction); the strip then settles with a 300 ms back-eased tween. A
// swipe past either end springs back to the current item.
//
// Notifications (SlideEvent, on dispatcher()):
// - SLIDING on every frame (60 Hz) while pressed, index = currentFlag, percent = |travel| /
//   moveW, uncapped: clamp where it is applied (an alpha of 1 - percent);
// - SLIDE_TO when a swipe ends with travel: index = the new item, prevIndex = the old one,
//   both equal at the ends. It is dispatched before currentFlag changes.
// A press outside the strip's window (x 10 .. width - 10) is ignored; the pointer leaving the
// window while pressed ends the swipe like a release. The clock and the frame tick come from
// Time::source().
//
// How to use it:
//     auto* bar = new SlideBar(parent);
//     bar->setGeometry(0, 0, 980, 50);
//     bar->setup(980, 50, {"用户列表", "礼物", "道具", "印章", "小喇叭"}, 1);
//     bar->dispatcher().listen<SlideEvent>(SlideEvent::SLIDE_TO, owner, ...);
class SlideBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double stripX READ stripX WRITE setStripX)
public:
    static constexpr int PADDING = 10;
    static constexpr int TWEEN_MS = 300;
    static constexpr int FRAME_MS = 16;
    static constexpr int FONT_SIZE = 16;
    static constexpr quint32 LABEL_COLOR = 0x111111;

    // scale < 0: the screen's factor; it sizes the labels' type.
    explicit SlideBar(QWidget* parent = nullptr, double scale = -1);
    ~SlideBar() override;

    void setup(double w, double h, const QStringList& names, int start = 0);

    [[nodiscard]] EventDispatcher& dispatcher() { return m_dispatcher; }

    [[nodiscard]] double stageW() const { return m_stageW; }
    [[nodiscard]] double stageH() const { return m_stageH; }
    [[nodiscard]] double moveW() const { return m_moveW; }
    [[nodiscard]] const QStringList& viewName() const { return m_viewName; }
    [[nodiscard]] int currentFlag() const { return m_currentFlag; }
    [[nodiscard]] bool mouseDown() const { return m_mouseDown; }

    // The strip's x in the bar's coordinates (the first label's left edge).
    [[nodiscard]] double stripX() const { return m_x; }
    void setStripX(double x);
    // The strip's grab rectangle and window, in strip and bar coordinates.
    [[nodiscard]] QRectF hitRect() const;
    [[nodiscard]] QRectF clipRect() const;
    [[nodiscard]] const std::vector<QLabel*>& labels() const { return m_labels; }
    // The running tween, if any.
    [[nodiscard]] QPropertyAnimation* tween() const { return m_tween; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] bool onStrip(const QPointF& p) const;
    void onFrame();
    void endSwipe(double pointerX);
    void moveTo(int n);
    void placeStrip();
    void clear();

    EventDispatcher m_dispatcher;
    double m_scale;
    double m_stageW = 200;
    double m_stageH = 50;
    double m_moveW = 0;
    QStringList m_viewName;
    int m_currentFlag = 0;
    double m_downx = 0;
    double m_prevx = 0;
    qint64 m_prevtime = 0;
    bool m_mouseDown = false;
    double m_pointerX = 0;
    double m_x = 0;

    QWidget* m_window;    // the mask: x 10 .. w - 10
    QWidget* m_container; // the strip, spanning the grab rectangle
    QWidget* m_fade;      // the faded edges over the strip
    std::vector<QLabel*> m_labels;
    std::unique_ptr<Timer> m_frame;
    QPointer<QPropertyAnimation> m_tween;
};
