#pragma once

#include "skins/CustomButtonBarSkin.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class CustomButtonBarButton;
class QButtonGroup;
class QGraphicsOpacityEffect;
class QHBoxLayout;

// A row of tabs, one per label, exactly one selected, dressed by CustomButtonBarSkin. The
// selected tab is disabled so that it cannot be tapped again (it keeps the current-tab look);
// a tap on another tab selects it and emits changed(index).
//
// How to use it:
//     auto* tabs = new ButtonBar(parent);
//     tabs->setLabels({QStringLiteral("在线"), QStringLiteral("管理")});
//     tabs->setSelectedIndex(0);
//     connect(tabs, &ButtonBar::changed, pane, &Pane::showTab);
class ButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBar(QWidget* parent = nullptr, double scale = -1);

    void setLabels(const QStringList& labels);
    [[nodiscard]] int count() const { return static_cast<int>(m_buttons.size()); }
    [[nodiscard]] CustomButtonBarButton* button(int index) const;

    // -1: none. Out-of-range indexes select nothing.
    [[nodiscard]] int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    [[nodiscard]] CustomButtonBarSkin::State skinState() const;
    [[nodiscard]] qreal drawnAlpha() const;

Q_SIGNALS:
    void changed(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void select(int index, bool notify);
    void refreshButtons();

    CustomButtonBarSkin m_skin;
    double m_scale;
    QHBoxLayout* m_dataGroup;
    QButtonGroup* m_group;
    QGraphicsOpacityEffect* m_opacity;
    std::vector<CustomButtonBarButton*> m_buttons;
    int m_selected = -1;
};
