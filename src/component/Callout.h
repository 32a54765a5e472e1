#pragma once

#include "skins/CustomCalloutSkin.h"

#include <QFrame>
#include <QPointer>

// An anchored pop-over holding a caller's content, dressed by CustomCalloutSkin. It is a
// Qt::Popup: a click outside it, or Escape, closes it. Made by the skins of
// CustomCalloutButton as their drop-down part; other screens may place one directly:
//     auto* c = new Callout(owner);   // owner: keeps it alive
//     c->setContent(list);            // the callout takes it as its child
//     c->openBelow(anchorWidget);     // arrow tip at the anchor's bottom centre
//     connect(c, &Callout::closed, ...);
class Callout : public QFrame {
    Q_OBJECT
public:
    explicit Callout(QWidget* owner, double scale = -1);
    ~Callout() override;

    void setContent(QWidget* content);
    [[nodiscard]] QWidget* content() const { return m_content; }

    void setArrowVisible(bool visible);
    [[nodiscard]] bool arrowVisible() const { return m_arrow; }

    // Sizes itself to the content and shows below the anchor, kept on the anchor's screen. An
    // anchor too near the screen's foot (a bar at the bottom) gets it above instead, without
    // the arrow, which would point away from the anchor.
    void openBelow(QWidget* anchor);
    [[nodiscard]] bool isAbove() const { return m_above; }
    void close();

    [[nodiscard]] const CustomCalloutSkin& skin() const { return m_skin; }
    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutContent();

    CustomCalloutSkin m_skin;
    double m_scale;
    QPointer<QWidget> m_content;
    bool m_arrow = true;
    bool m_above = false;
    qreal m_arrowX = -1;
};
