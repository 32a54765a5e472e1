#pragma once

#include "component/TitledListSection.h"
#include "model/ChildMenuObject.h"

// A row of the hall menu: the row's label with a small decoration, and its users; the
// selected row is lit in the accent colour.
class CustomListFormItemRenderer final : public ListItemRenderer {
    Q_OBJECT
public:
    CustomListFormItemRenderer(ChildMenuObjectPtr data, double scale, QWidget* parent = nullptr);

    [[nodiscard]] const ChildMenuObjectPtr& data() const { return m_data; }
    // The border weight of the row's frame.
    int borderWeight = 1;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChildMenuObjectPtr m_data;
    double m_scale;
};
