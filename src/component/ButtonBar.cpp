/*
 * Keeps a row of buttons in step with one number, m_selected. Clicks arrive through the button
 * group and program calls through setSelectedIndex(); both end in select(), which stores the index
 * and has refreshButtons() apply it, but only a click can emit changed. A button's group id is
 * also its index in m_buttons, which setLabels() must preserve.
 */
#include "component/ButtonBar.h"

#include "component/CustomButtonBarButton.h"
#include "utils/ScreenScale.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>

ButtonBar::ButtonBar(QWidget* parent, double scale)
    : QWidget(parent)
    , m_scale(scale < 0 ? screenscale::current() : scale)
    , m_dataGroup(new QHBoxLayout(this))
    , m_group(new QButtonGroup(this))
    , m_opacity(new QGraphicsOpacityEffect(this)) {
    m_dataGroup->setContentsMargins(0, 0, 0, 0);
    m_dataGroup->setSpacing(0);
    m_group->setExclusive(true);
    m_opacity->setOpacity(1.0);
    // At full opacity the effect is switched off, so the row is drawn without it.
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { select(id, true); });
}

void ButtonBar::setLabels(const QStringList& labels) {
    for (auto* b : m_buttons) {
        m_group->removeButton(b);
        // Deletion is deferred because the labels may be replaced from a handler of the button's
        // own click.
        b->deleteLater();
    }
    m_buttons.clear();
    m_selected = -1;
    for (int i = 0; i < labels.size(); ++i) {
        CustomButtonBarButton* b = nullptr;
        // A single label is both first and last; this test comes first, so it gets the first
        // button's look.
        if (i == 0)
            b = m_skin.firstButton(labels[i], this, m_scale);
        else if (i == labels.size() - 1)
            b = m_skin.lastButton(labels[i], this, m_scale);
        else
            b = m_skin.middleButton(labels[i], this, m_scale);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_group->addButton(b, i);
        m_dataGroup->addWidget(b, 1);
        m_buttons.push_back(b);
    }
    refreshButtons();
}

CustomButtonBarButton* ButtonBar::button(int index) const {
    return index >= 0 && index < count() ? m_buttons[static_cast<size_t>(index)] : nullptr;
}

void ButtonBar::setSelectedIndex(int index) {
    select(index, false);
}

void ButtonBar::select(int index, bool notify) {
    if (index < -1 || index >= count())
        index = -1;
    // An unchanged index sends no signal, but the buttons are still brought back in line with
    // m_selected.
    if (index == m_selected) {
        refreshButtons();
        return;
    }
    m_selected = index;
    refreshButtons();
    if (notify)
        Q_EMIT changed(index);
}

void ButtonBar::refreshButtons() {
    // Exclusive groups refuse to uncheck their last checked button.
    m_group->setExclusive(false);
    for (int i = 0; i < count(); ++i) {
        auto* b = m_buttons[static_cast<size_t>(i)];
        // setChecked() does not raise idClicked, so this loop cannot lead back into select().
        b->setChecked(i == m_selected);
        b->setEnabled(isEnabled() && i != m_selected);
    }
    m_group->setExclusive(true);
}

CustomButtonBarSkin::State ButtonBar::skinState() const {
    return isEnabled() ? CustomButtonBarSkin::State::Normal : CustomButtonBarSkin::State::Disabled;
}

qreal ButtonBar::drawnAlpha() const {
    return m_opacity->isEnabled() ? m_opacity->opacity() : 1.0;
}

void ButtonBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        const qreal a = CustomButtonBarSkin::alpha(skinState());
        m_opacity->setOpacity(a);
        m_opacity->setEnabled(a < 1.0);
        // Qt leaves a child that was disabled by its own setEnabled(false) disabled when the
        // parent is enabled again, so the buttons' states must be set anew here.
        refreshButtons();
    }
    QWidget::changeEvent(event);
}
