#pragma once

#include "component/CustomButtonBarButton.h"

#include <QString>

class QWidget;

// The first, middle and last button parts of CustomButtonBarSkin: all three are the same
// CustomButtonBarButton dressed by CustomButtonBarButtonSkin.
class CustomButtonBarSkinInnerClass0 : public CustomButtonBarButton {
public:
    using CustomButtonBarButton::CustomButtonBarButton;
};
class CustomButtonBarSkinInnerClass1 : public CustomButtonBarButton {
public:
    using CustomButtonBarButton::CustomButtonBarButton;
};
class CustomButtonBarSkinInnerClass2 : public CustomButtonBarButton {
public:
    using CustomButtonBarButton::CustomButtonBarButton;
};

// The skin of tab bars whose selected tab is disabled (such as the user list pane's tabs):
// the bar is drawn at alpha 0.5 while disabled ("disabled"), at full strength otherwise
// ("normal"); its first, middle and last buttons are CustomButtonBarButtons, which never dim
// by themselves.
class CustomButtonBarSkin {
public:
    enum class State { Normal, Disabled };

    [[nodiscard]] static qreal alpha(State state) { return state == State::Disabled ? 0.5 : 1.0; }

    // The button parts; all three are the same tab.
    [[nodiscard]] CustomButtonBarButton* firstButton(const QString& label, QWidget* parent,
                                                     double scale) const;
    [[nodiscard]] CustomButtonBarButton* middleButton(const QString& label, QWidget* parent,
                                                      double scale) const;
    [[nodiscard]] CustomButtonBarButton* lastButton(const QString& label, QWidget* parent,
                                                    double scale) const;
};
