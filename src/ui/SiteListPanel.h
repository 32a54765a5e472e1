#pragma once

#include "model/SiteItem.h"
#include "platform/core/ObservableList.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class BusyIndicator;
class QScrollArea;
class QVBoxLayout;
class SiteItemRender;

// The content of the hall's city drop-down: the cities of the chat session's site list, a busy
// state while that list loads, and the current city marked. It makes no request of its own; a
// tapped row sends SITE_LIST_CLICK and the hall decides what it means.
class SiteListPanel final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kLoadingText = QStringLiteral("正在获取信息......");

    explicit SiteListPanel(QWidget* parent = nullptr);

    [[nodiscard]] bool isBusy() const { return m_busy; }
    // Busy shows the indicator instead of the rows. Not busy builds the rows anew, unmarked, from
    // the session's site list.
    void setBusy(bool busy);
    // Marks only the row at index (none when out of range).
    void selected(int index);
    // Marks every row of that city, and only those.
    void selectByCityName(const QString& cityName);

    [[nodiscard]] const ObservableList<SiteItem>& cityList() const { return *m_cityList; }
    [[nodiscard]] std::vector<SiteItemRender*> rows() const { return m_rows; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildRows();

    bool m_busy = true;
    std::shared_ptr<ObservableList<SiteItem>> m_cityList;
    double m_scale = 1;
    BusyIndicator* m_spinner = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* dataGroup = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::vector<SiteItemRender*> m_rows;
};
