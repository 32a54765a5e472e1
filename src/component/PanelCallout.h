#pragma once

#include "skins/CustomCalloutSkin.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

// An editor that pops over a panel: an overlay child of its host (never a window of its own),
// dressed by CustomCalloutSkin and placed under the control it points at. Taps elsewhere reach
// the controls below, so the owner decides when it closes; closing the host takes it along.
class PanelCallout : public QWidget {
    Q_OBJECT
public:
    // scale: the host's UI scale factor; design sizes are multiplied by it.
    PanelCallout(QWidget* host, double scale);

    // The body's size in design units, without the skin's shadow and arrow.
    void setBodySize(const QSize& designSize);
    [[nodiscard]] QSize bodySize() const { return m_body; }

    // Shows the callout pointing at the anchor, kept inside the host.
    void openAt(QWidget* anchor);
    void closeCallout();
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] QWidget* anchor() const { return m_anchor; }
    [[nodiscard]] double scale() const { return m_scale; }

    // The widget the subclass lays its content on.
    [[nodiscard]] QWidget* contentArea() const { return m_contentArea; }

Q_SIGNALS:
    void closed();

protected:
    [[nodiscard]] int px(double design) const;
    // Places the subclass's content inside contentArea(); runs after every move and resize.
    virtual void layoutContent() {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    CustomCalloutSkin m_skin;
    double m_scale;
    QSize m_body{300, 150};
    QWidget* m_contentArea;
    QPointer<QWidget> m_anchor;
    bool m_open = false;
    bool m_arrow = true;
    qreal m_arrowX = -1;
};
