#pragma once

#include "component/Callout.h"
#include "skins/CalloutButtonSkin.h"

class ColorCalloutButtonSkin;

// The drop-down part of ColorCalloutButtonSkin.
class ColorCalloutButtonSkinInnerClass0 : public Callout {
    Q_OBJECT
public:
    ColorCalloutButtonSkinInnerClass0(QWidget* owner, double scale, ColorCalloutButtonSkin* outer)
        : Callout(owner, scale)
        , outerDocument(outer) {}
    ColorCalloutButtonSkin* outerDocument;
};

// The skin of the chat input's font-colour picker: no label; a box whose swatch shows the
// host's chromeColor (the chosen colour) on a white backing, a line and the arrow.
class ColorCalloutButtonSkin : public CalloutButtonSkin {
public:
    static constexpr int WIDTH = 46;
    static constexpr int HEIGHT = 30;

    void paint(QPainter& p, const CustomCalloutButton& host, ButtonState state) const override;
    [[nodiscard]] QSize sizeHint(const CustomCalloutButton& host) const override;
    [[nodiscard]] Callout* createDropDown(CustomCalloutButton& host) override;
};
