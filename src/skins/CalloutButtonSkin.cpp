/*
 * Copies the host's two style colours into the skin, for paint to use.
 */
#include "skins/CalloutButtonSkin.h"

#include "component/CustomCalloutButton.h"

CalloutButtonSkin::~CalloutButtonSkin() = default;

void CalloutButtonSkin::stylesChanged(const CustomCalloutButton& host) {
    m_chromeColor = host.chromeColor();
    m_color = host.color();
}
