#pragma once

#include "component/SkinnedButton.h"
#include "skins/ButtonState.h"
#include "skins/ToggleSwitchSkin.h"

#include <memory>

// A two-state switch (checked = selected), drawn by its ToggleSwitchSkin; a tap flips it and
// emits toggled(bool).
//
// How to use it (the guest gender switch):
//     auto* gender = new ToggleSwitch(parent);
//     gender->setSkin(std::make_unique<CustomToggleSwitch>());   // "男" / "女"
//     gender->setChecked(true);                                  // 男
class ToggleSwitch : public SkinnedButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr, double scale = -1);
    ~ToggleSwitch() override;

    void setSkin(std::unique_ptr<ToggleSwitchSkin> skin);
    [[nodiscard]] const ToggleSwitchSkin& skin() const { return *m_skin; }
    // The label the switch shows now.
    [[nodiscard]] QString currentLabel() const { return m_skin->label(isChecked()); }

    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<ToggleSwitchSkin> m_skin;
    double m_scale;
};
