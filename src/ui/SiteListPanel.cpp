/*
 * Shows one row per entry of its own copy of the session's site list, or a spinner with a line of
 * text. setBusy(false) is the one place that refills m_cityList, and it then has rebuildRows()
 * make a widget for each entry. The marks live in the SiteItem entries and go when these are
 * replaced, so selected() or selectByCityName() has to be called after each refill.
 */
#include "ui/SiteListPanel.h"

#include "chat/ktv_Chat.h"
#include "chat/model/SiteListInfo.h"
#include "item/SiteItemRender.h"
#include "platform/ui/Stage.h"
#include "ui/HallArt.h"
#include "views/EntryWidgets.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

SiteListPanel::SiteListPanel(QWidget* parent)
    : QWidget(parent)
    , m_cityList(std::make_shared<ObservableList<SiteItem>>()) {
    m_scale = stage::scale();
    m_spinner = new BusyIndicator(this);
    m_scroll = hallart::makeScroller(this, 4, true);
    dataGroup = new QWidget();
    m_rowsLayout = new QVBoxLayout(dataGroup);
    const int pad = static_cast<int>(6 * m_scale);
    m_rowsLayout->setContentsMargins(pad, pad, pad, pad);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(dataGroup);
    setBusy(true);
}

QSize SiteListPanel::sizeHint() const {
    // The height follows the rows between 3 and 8: at scale 1, 5 rows give 5 * 36 + 14 = 194, an
    // empty list gives 122 and 20 rows give 302.
    const int rows = std::max(3, std::min(8, static_cast<int>(m_rows.size())));
    return {static_cast<int>(150 * m_scale), static_cast<int>((rows * 36 + 14) * m_scale)};
}

void SiteListPanel::setBusy(bool busy) {
    m_busy = busy;
    if (!busy) {
        std::vector<SiteItemPtr> items;
        for (const auto& site : ktv_Chat::getInstance().siteList().items())
            items.push_back(std::make_shared<SiteItem>(site->_city_name, site->_domain));
        m_cityList->removeAll();
        m_cityList->addAll(items);
        rebuildRows();
    }
    m_spinner->setVisible(m_busy);
    m_scroll->setVisible(!m_busy);
    update();
}

void SiteListPanel::selected(int index) {
    const auto items = m_cityList->items();
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->isSelected = static_cast<int>(i) == index;
}

void SiteListPanel::selectByCityName(const QString& cityName) {
    for (const auto& item : m_cityList->items())
        item->isSelected = item->city_name.get() == cityName;
}

void SiteListPanel::rebuildRows() {
    for (SiteItemRender* r : m_rows) {
        // Deletion waits for the event loop, so the old row is hidden at once and takes no room
        // beside the new ones.
        r->hide();
        r->deleteLater();
    }
    m_rows.clear();
    const auto items = m_cityList->items();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* row = new SiteItemRender(items[i], static_cast<int>(i), dataGroup);
        // Inserting at i keeps the constructor's stretch last, and the stretch holds the rows at
        // the top.
        m_rowsLayout->insertWidget(static_cast<int>(i), row);
        m_rows.push_back(row);
    }
    updateGeometry();
}

void SiteListPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xff, 0xff, 0xff));
    if (!m_busy)
        return;
    QFont f = font();
    f.setPixelSize(std::max(9, static_cast<int>(13 * m_scale)));
    p.setFont(f);
    p.setPen(hallart::kInkSoft);
    p.drawText(QRectF(0, m_spinner->geometry().bottom() + 8 * m_scale, width(), 24 * m_scale),
               Qt::AlignHCenter | Qt::AlignTop, kLoadingText);
}

void SiteListPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    const int d = static_cast<int>(28 * m_scale);
    // Half its size above the centre, to leave room for the text: height 200 and d = 28 give a top
    // of 72.
    m_spinner->setGeometry((width() - d) / 2, (height() - d) / 2 - d / 2, d, d);
}
