/*
 * Creates the buttons of a tab bar: the three methods each return a new object on every call, keep
 * no pointer to it, and differ only in the subclass they build, which adds nothing but inherited
 * constructors.
 */
#include "skins/CustomButtonBarSkin.h"

CustomButtonBarButton* CustomButtonBarSkin::firstButton(const QString& label, QWidget* parent,
                                                        double scale) const {
    return new CustomButtonBarSkinInnerClass0(label, parent, scale);
}

CustomButtonBarButton* CustomButtonBarSkin::middleButton(const QString& label, QWidget* parent,
                                                         double scale) const {
    return new CustomButtonBarSkinInnerClass1(label, parent, scale);
}

CustomButtonBarButton* CustomButtonBarSkin::lastButton(const QString& label, QWidget* parent,
                                                       double scale) const {
    return new CustomButtonBarSkinInnerClass2(label, parent, scale);
}
