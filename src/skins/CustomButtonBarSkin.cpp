#include "skins/CustomButtonBarSkin.h"

#include "component/CustomButtonBarButton.h"

CustomButtonBarButton* CustomButtonBarSkin::firstButton(const QString& label, QWidget* parent,
                                                        double scale) const {
    return new CustomButtonBarButton(label, parent, scale);
}

CustomButtonBarButton* CustomButtonBarSkin::middleButton(const QString& label, QWidget* parent,
                                                         double scale) const {
    return firstButton(label, parent, scale);
}

CustomButtonBarButton* CustomButtonBarSkin::lastButton(const QString& label, QWidget* parent,
                                                       double scale) const {
    return firstButton(label, parent, scale);
}
