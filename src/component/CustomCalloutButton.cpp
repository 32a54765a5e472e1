/*
 * Couples a button to a pop-over that its exchangeable skin creates. A click toggles the pop-over,
 * whose own visibility is the open state, and its closed signal is passed on as dropDownClosed.
 * The skin also supplies size and painting, so the constructor installs one before either can be
 * asked for; setSkin rebuilds the pop-over and carries the content across.
 */
#include "component/CustomCalloutButton.h"

#include "component/Callout.h"
#include "skins/CustomCalloutButtonSkin.h"
#include "utils/ScreenScale.h"

#include <QEvent>
#include <QPainter>

CustomCalloutButton::CustomCalloutButton(QWidget* parent, double scale)
    : SkinnedButton(parent)
    , m_scale(scale < 0 ? screenscale::current() : scale) {
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isDropDownOpen())
            closeDropDown();
        else
            openDropDown();
    });
    setSkin(std::make_unique<CustomCalloutButtonSkin>());
}

// Members are destroyed before QObject deletes the children, so without the explicit delete the
// callout would outlive m_skin.
CustomCalloutButton::~CustomCalloutButton() {
    // The drop-down is a child; it refers to the skin, so it goes first.
    delete m_dropDown.data();
}

void CustomCalloutButton::setX_space(quint32 v) {
    if (v == m_xSpace)
        return;
    m_xSpace = v;
    updateGeometry();
    update();
    Q_EMIT x_spaceChanged();
}

void CustomCalloutButton::setY_space(quint32 v) {
    if (v == m_ySpace)
        return;
    m_ySpace = v;
    updateGeometry();
    update();
    Q_EMIT y_spaceChanged();
}

void CustomCalloutButton::setChromeColor(const QColor& c) {
    m_chromeColor = c;
    stylesChanged();
}

void CustomCalloutButton::setColor(const QColor& c) {
    m_color = c;
    stylesChanged();
}

void CustomCalloutButton::stylesChanged() {
    m_skin->stylesChanged(*this);
    update();
}

void CustomCalloutButton::setSkin(std::unique_ptr<CalloutButtonSkin> skin) {
    // Refusing null keeps m_skin set once the constructor has run; sizeHint and paintEvent use it
    // unchecked.
    if (!skin)
        return;
    const bool wasOpen = isDropDownOpen();
    // The content is the old callout's child and would be deleted with it, so it moves to the
    // button first and makeDropDown hands it to the new one.
    if (m_content)
        m_content->setParent(this);
    if (m_content)
        m_content->hide();
    delete m_dropDown.data();
    m_skin = std::move(skin);
    m_skin->stylesChanged(*this);
    makeDropDown();
    updateGeometry();
    update();
    if (wasOpen)
        openDropDown();
}

void CustomCalloutButton::makeDropDown() {
    m_dropDown = m_skin->createDropDown(*this);
    if (!m_dropDown)
        return;
    connect(m_dropDown, &Callout::closed, this, [this] {
        setDown(false);
        Q_EMIT dropDownClosed();
    });
    if (m_content)
        m_dropDown->setContent(m_content);
}

void CustomCalloutButton::setCalloutContent(QWidget* content) {
    // Kept even when the skin made no drop-down, so that makeDropDown can attach it after a change
    // of skin.
    m_content = content;
    if (m_dropDown)
        m_dropDown->setContent(content);
}

void CustomCalloutButton::openDropDown() {
    if (!m_dropDown || isDropDownOpen() || !isEnabled())
        return;
    m_dropDown->openBelow(this);
    Q_EMIT dropDownOpened();
}

void CustomCalloutButton::closeDropDown() {
    if (isDropDownOpen())
        m_dropDown->close();
}

bool CustomCalloutButton::isDropDownOpen() const {
    return m_dropDown && m_dropDown->isVisible();
}

QSize CustomCalloutButton::sizeHint() const {
    return m_skin->sizeHint(*this);
}

void CustomCalloutButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_skin->paint(p, *this, currentState());
}

void CustomCalloutButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button can no longer be clicked to close its pop-over, so it is closed here.
        if (!isEnabled())
            closeDropDown();
        update();
    }
    SkinnedButton::changeEvent(event);
}
