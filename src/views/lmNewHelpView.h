#pragma once

#include "platform/ui/View.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVector>

#include <QPropertyAnimation>

// The help tour: five pictures on a strip that follows the finger sideways and settles on a
// page when released, with a row of page dots. Opened by the shell on the first start (data:
// the screen to go to afterwards, no context) it has an end page whose button ends the tour;
// opened from the hall (context true) it has a back button instead. Either way it ends by
// clearing the stack and pushing the screen given as data. The device Back key is left to the
// platform.
class lmNewHelpView : public View {
    Q_OBJECT
public:
    static constexpr int MAX_IMAGE = 5;
    static constexpr int BACK_BTN_MARGIN = 20;
    static constexpr int BACK_BTN_SIZE = 56;
    // One page move never takes longer than this, however slow the drag.
    static constexpr double kMaxMoveSeconds = 10.0;
    static constexpr double kBackIdleOpacity = 0.2;
    static constexpr double kBackPressedOpacity = 0.5;
    static constexpr double kEndPressedOpacity = 0.6;
    static constexpr double kEndTapSlopPx = 10.0;
    static constexpr quint32 kDotCurrent = 0xFFAF31;
    static constexpr quint32 kDotOther = 0xCCCCCC;

    // Where a page move goes and how long its animation runs, in seconds.
    struct Move {
        int page = 0;
        double seconds = 0;
    };
    // moveTo's rule: a page in range and a finite time move there over seconds x 0.6 (capped);
    // anything else springs back to the current page in 0.18 s.
    [[nodiscard]] static Move moveDecision(int page, double seconds, int currentFlag,
                                           int pageCount);
    // The move a release makes after a drag of distancePx (negative: to the left) that lasted
    // durationMs (at least 1 ms is counted).
    [[nodiscard]] static Move releaseDecision(double distancePx, qint64 durationMs,
                                              double stageWidth, int currentFlag, int pageCount);
    // The centres of the page dots on a stage of that size.
    [[nodiscard]] static QVector<QPoint> dotCentres(QSizeF stage, int pageCount);

    explicit lmNewHelpView(QWidget* parent = nullptr);
    ~lmNewHelpView() override;

    void moveTo(int page, double seconds = 0.3);
    void drawStatusPoint();
    void btBackHandle();

    [[nodiscard]] int pageCount() const { return m_pageCount; }
    [[nodiscard]] int currentFlag() const { return m_currentFlag; }
    [[nodiscard]] QSizeF stageSize() const { return {m_stageWidth, m_stageHeight}; }
    [[nodiscard]] QWidget* container() const { return m_container; }
    [[nodiscard]] QWidget* pager() const { return m_pager; }
    [[nodiscard]] QWidget* backbtnGroup() const { return m_backbtnGroup; }
    // The end button's bounds in the strip's coordinates; empty without an end page.
    [[nodiscard]] QRect endButtonRect() const { return m_endRect; }
    [[nodiscard]] double endButtonOpacity() const { return m_endOpacity; }
    // The running page animation, if any.
    [[nodiscard]] QPropertyAnimation* pageAnimation() const { return m_move; }

protected:
    void addedToStage() override;
    void removedFromStage() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPixmap picture;
        QPoint pos;
        bool endButton = false;
    };
    class Strip;
    class Dots;
    class BackButton;

    void build();
    void press(QPointF inStrip, QPointF onScreen);
    void follow(QPointF onScreen);
    void release(QPointF onScreen);
    void stopMove();
    void startMove(Move m);
    void paintStrip(QPainter& p) const;
    void paintDots(QPainter& p) const;

    double m_stageWidth = 0;
    double m_stageHeight = 0;
    int m_pageCount = MAX_IMAGE;
    int m_currentFlag = 0;
    QPixmap m_bg;
    QVector<Placed> m_pictures;
    QRect m_endRect;
    double m_endOpacity = 1.0;
    bool m_endPressed = false;
    bool m_following = false;
    bool m_ended = false;
    double m_pressInStripX = 0;
    double m_pressScreenX = 0;
    qint64 m_pressMs = 0;

    QWidget* m_container = nullptr;
    QWidget* m_pager = nullptr;
    QWidget* m_backbtnGroup = nullptr;
    QPointer<QPropertyAnimation> m_move;
};
