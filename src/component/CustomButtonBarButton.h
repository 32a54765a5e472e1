#pragma once

#include "component/SkinnedButton.h"
#include "skins/ButtonState.h"
#include "skins/CustomButtonBarButtonSkin.h"

#include <QColor>

// A tab of a button bar (see ButtonBar and CustomButtonBarSkin), drawn by
// CustomButtonBarButtonSkin: checkable, checked = the selected tab.
//
// How to use it: a ButtonBar makes these itself from its labels. Alone:
//     auto* tab = new CustomButtonBarButton(QStringLiteral("用户"), parent);
//     tab->setChecked(true);     // selected: green face, white label
//     tab->setEnabled(false);    // disabled tabs keep full strength
//     tab->setChromeColor(...);  // optional tint of everything but the label
// The skin acts as one button: hand cursor; the minimum size is 21 x 21 times the scale.
class CustomButtonBarButton : public SkinnedButton {
    Q_OBJECT
    Q_PROPERTY(bool bTipNew READ bTipNew NOTIFY bTipNewChanged)
public:
    // scale < 0: the screen's factor.
    explicit CustomButtonBarButton(const QString& label = {}, QWidget* parent = nullptr,
                                   double scale = -1);

    [[nodiscard]] bool bTipNew() const { return m_bTipNew; }
    // Shows the new-item mark; nothing clears it.
    void tipNew();

    // Invalid (the default): no tint.
    [[nodiscard]] QColor chromeColor() const { return m_chrome; }
    void setChromeColor(const QColor& c);

    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] const CustomButtonBarButtonSkin& skin() const { return m_skin; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    void bTipNewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CustomButtonBarButtonSkin m_skin;
    double m_scale;
    QColor m_chrome;
    bool m_bTipNew = false;
};
