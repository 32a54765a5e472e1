#pragma once

#include "component/Callout.h"
#include "skins/CalloutButtonSkin.h"

class CustomCalloutButtonSkin;

// The drop-down part of CustomCalloutButtonSkin.
class CustomCalloutButtonSkinInnerClass0 : public Callout {
    Q_OBJECT
public:
    CustomCalloutButtonSkinInnerClass0(QWidget* owner, double scale, CustomCalloutButtonSkin* outer)
        : Callout(owner, scale)
        , outerDocument(outer) {}
    CustomCalloutButtonSkin* outerDocument;
};

// The skin of the app's text pickers (site, camera, recipients, counts, font size): a rounded
// box (the border) with a glossy face in the host's chromeColor, the host's text in its color
// on the left, and after a thin line the arrow that opens the drop-down. x_space widens the
// text's side padding, y_space its top and bottom padding.
class CustomCalloutButtonSkin : public CalloutButtonSkin {
public:
    static constexpr int FONT_SIZE = 14;
    static constexpr int HEIGHT = 30;
    static constexpr int ARROW_AREA = 24;
    static constexpr qreal RADIUS = 4;

    void paint(QPainter& p, const CustomCalloutButton& host, ButtonState state) const override;
    [[nodiscard]] QSize sizeHint(const CustomCalloutButton& host) const override;
    [[nodiscard]] Callout* createDropDown(CustomCalloutButton& host) override;
    [[nodiscard]] bool hasLabel() const override { return true; }
};
