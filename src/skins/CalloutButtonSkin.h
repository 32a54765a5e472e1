#pragma once

#include "skins/ButtonState.h"

#include <QColor>
#include <QSize>

#include <memory>

class Callout;
class CustomCalloutButton;
class QPainter;

// What every skin of CustomCalloutButton provides: its drawing, its preferred size and its
// drop-down part, a Callout dressed by CustomCalloutSkin. The callout-button skins change
// nothing per state: up, over, down and disabled draw alike.
class CalloutButtonSkin {
public:
    virtual ~CalloutButtonSkin();

    // Called when the skin is attached and whenever the host's styles change: the skin keeps
    // the host's chromeColor and color for its drawing.
    virtual void stylesChanged(const CustomCalloutButton& host);

    virtual void paint(QPainter& p, const CustomCalloutButton& host, ButtonState state) const = 0;
    [[nodiscard]] virtual QSize sizeHint(const CustomCalloutButton& host) const = 0;
    // The drop-down part; the host owns it.
    [[nodiscard]] virtual Callout* createDropDown(CustomCalloutButton& host) = 0;
    // Whether the skin has a label part (showing the host's text).
    [[nodiscard]] virtual bool hasLabel() const { return false; }

protected:
    QColor m_chromeColor;
    QColor m_color;
};
