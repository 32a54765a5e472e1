#pragma once

#include "component/Callout.h"
#include "skins/CalloutButtonSkin.h"

#include <QString>

class EmotionCalloutButtonSkin;

// The drop-down part of EmotionCalloutButtonSkin.
class EmotionCalloutButtonSkinInnerClass0 : public Callout {
    Q_OBJECT
public:
    EmotionCalloutButtonSkinInnerClass0(QWidget* owner, double scale,
                                        EmotionCalloutButtonSkin* outer)
        : Callout(owner, scale)
        , outerDocument(outer) {}
    EmotionCalloutButtonSkin* outerDocument;
};

// The skin of the chat input's emotion picker: only the emotion icon, no label, arrow or
// border.
class EmotionCalloutButtonSkin : public CalloutButtonSkin {
public:
    static inline const QString icon1a = QStringLiteral(":/controls/icon1a.svg");
    static constexpr int SIZE = 30;

    void paint(QPainter& p, const CustomCalloutButton& host, ButtonState state) const override;
    [[nodiscard]] QSize sizeHint(const CustomCalloutButton& host) const override;
    [[nodiscard]] Callout* createDropDown(CustomCalloutButton& host) override;
};
