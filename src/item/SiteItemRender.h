#pragma once

#include "component/TitledListSection.h"
#include "model/SiteItem.h"

// A row of the city picker: the city's name, and a check mark while it is the current city.
// The whole row takes taps: it sends SITE_LIST_CLICK with the row's domain, name and index.
class SiteItemRender final : public ListItemRenderer {
    Q_OBJECT
public:
    SiteItemRender(SiteItemPtr data, int index, QWidget* parent = nullptr);

    [[nodiscard]] const SiteItemPtr& data() const { return m_data; }
    [[nodiscard]] int index() const { return m_index; }
    // What a tap does.
    void tap();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SiteItemPtr m_data;
    int m_index;
    double _scaleUI = 1;
};
