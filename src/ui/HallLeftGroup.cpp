/*
 * Builds the hall's left menu from the session's category list and turns a tapped row into a
 * selection event. After a short delay the start either asks for the site, when nothing is known,
 * or builds the sections at once and marks the kept row. Later category answers arrive through the
 * directory's signal and rebuild the sections. A section's position in m_sections is its kind: 0
 * is the favourites, and kind k shows the session's category k - 1, so the two lists have to stay
 * in the same order.
 */
#include "ui/HallLeftGroup.h"

#include "chat/ktv_Chat.h"
#include "chat/model/HallObject.h"
#include "chat/model/SiteInfo.h"
#include "component/TitledListSection.h"
#include "event/HallItemSelectEvent.h"
#include "item/CustomListFormItemRenderer.h"
#include "model/RoomCase.h"
#include "platform/core/Time.h"
#include "platform/ui/Stage.h"
#include "ui/HallArt.h"
#include "ui/HallDirectory.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

HallLeftGroup::HallLeftGroup(QWidget* parent)
    : QWidget(parent)
    , _listRecent(std::make_shared<ObservableList<ChildMenuObject>>()) {
    m_scale = stage::scale();
    _listRecent->addItem(std::make_shared<ChildMenuObject>(0, kFavouritesId, kFavourites, 0, 0, 0));

    // The logo the empty menu shows while no site is known.
    itemLogo = new hallart::Painted(this, [s = m_scale](QPainter& p, const QWidget& w) {
        p.setOpacity(0.55);
        const double lw = 136 * s;
        const double lh = 30 * s;
        hallart::drawLogo(p, QRectF((w.width() - lw) / 2, w.height() * 0.38, lw, lh), false);
    });

    m_scroll = hallart::makeScroller(this, 4, true);
    m_listHost = new QWidget();
    listGroup = new QVBoxLayout(m_listHost);
    listGroup->setContentsMargins(0, static_cast<int>(6 * m_scale), 0, 0);
    listGroup->setSpacing(0);
    // The stretch stays the last layout item and pushes the sections to the top; addSection
    // inserts in front of it.
    listGroup->addStretch(1);
    m_scroll->setWidget(m_listHost);
    m_scroll->hide();

    connect(&HallDirectory::instance(), &HallDirectory::categoriesLoaded, this,
            [this] { onCategoriesLoaded(); });
}

HallLeftGroup::~HallLeftGroup() = default;

void HallLeftGroup::show() {
    // QWidget::show is not virtual, so this start runs only when called through a HallLeftGroup.
    // Calling it again replaces the pending timer and the 100 ms begin anew.
    m_startTimer = Time::source().createTimer(this);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer.get(), &Timer::timeout, this, [this] { onStartShow(); });
    m_startTimer->start(100);
}

void HallLeftGroup::release() {
    for (TitledListSection* s : m_sections) {
        // Disconnecting first means a section waiting for its deferred deletion can no longer
        // report a choice. Deletion is deferred because a section may still be handling an event.
        disconnect(s, nullptr, this, nullptr);
        s->hide();
        s->deleteLater();
    }
    m_sections.clear();
    m_scroll->hide();
    itemLogo->show();
}

void HallLeftGroup::redirectSiteInfo(const QString& domain) {
    // The kept kind and item are positions in the old city's menu, so they must not be applied to
    // the next one.
    m_restoreOnCategories = false;
    HallDirectory::instance().loadSite(domain);
}

void HallLeftGroup::onReloadHandle() {
    m_restoreOnCategories = false;
    HallDirectory::instance().locateSite();
}

bool HallLeftGroup::isLogoShown() const {
    return !itemLogo->isHidden();
}

void HallLeftGroup::onStartShow() {
    ktv_Chat& chat = ktv_Chat::getInstance();
    const SiteInfo& site = chat.siteInfo();
    // With neither categories nor a city name there is nothing to build; the logo stays until the
    // located site's categories arrive.
    if (chat.castList().length() == 0 && site._city_name->isEmpty()) {
        HallDirectory::instance().locateSite();
        return;
    }
    showRoomSite();
    const HallObject& hall = chat.hallInfoObject();
    // Only marks the row: the grid restores its own rooms from the same session state, and an
    // announcement would make it load them again.
    castListItemSelected(hall._currentKind, hall._currentItem, false);
    // A menu left without categories by an earlier failure asks for them again.
    const double region = site._region_id;
    if (chat.castList().length() == 0 && !site._city_name->isEmpty() && !std::isnan(region) &&
        region >= 0) {
        // Set before the request so that onCategoriesLoaded finds it and marks the kept row in the
        // rebuilt menu.
        m_restoreOnCategories = true;
        HallDirectory::instance().loadCategories();
    }
}

void HallLeftGroup::addSection(const QString& title, ListNotifier* data) {
    // The cast is unchecked: data has to be an ObservableList of ChildMenuObject, as both callers
    // pass.
    auto* list = static_cast<ObservableList<ChildMenuObject>*>(data);
    const double scale = m_scale;
    auto* section = new TitledListSection(
        title, data,
        [list, scale](int row, QWidget* parent) -> ListItemRenderer* {
            return new CustomListFormItemRenderer(list->getItemAt(row), scale, parent);
        },
        m_scale, m_listHost);
    connect(section, &TitledListSection::change, this,
            [this, section](int index) { caselist_changeHandler(section, index); });
    listGroup->insertWidget(listGroup->count() - 1, section);
    m_sections.push_back(section);
}

void HallLeftGroup::showRoomSite() {
    itemLogo->hide();
    release();
    // release() has just shown the logo and hidden the scroller, so both are switched back here.
    itemLogo->hide();
    m_scroll->show();
    addSection(kFavourites, _listRecent.get());
    for (const auto& c : ktv_Chat::getInstance().castList().items())
        addSection(c->name, c->child_menu.get());
}

void HallLeftGroup::onCategoriesLoaded() {
    showRoomSite();
    // Reads and clears the flag in one step, so the kept choice is applied to one answer only.
    if (std::exchange(m_restoreOnCategories, false)) {
        const HallObject& hall = ktv_Chat::getInstance().hallInfoObject();
        castListItemSelected(hall._currentKind, hall._currentItem, false);
    }
}

void HallLeftGroup::caselist_changeHandler(TitledListSection* section, int index) {
    const auto at = std::find(m_sections.begin(), m_sections.end(), section);
    if (at == m_sections.end())
        return;
    const int kind = static_cast<int>(at - m_sections.begin());
    // The section position and index are the fallback; a row that is found supplies its own kind
    // and item.
    int32_t rowKind = kind;
    int32_t rowItem = index;
    if (kind == 0) {
        if (const auto row = _listRecent->getItemAt(index)) {
            rowKind = row->_kind;
            rowItem = row->_item;
        }
    } else if (const auto c = ktv_Chat::getInstance().castList().getItemAt(kind - 1)) {
        if (const auto row = c->child_menu->getItemAt(index)) {
            rowKind = row->_kind;
            rowItem = row->_item;
        }
    }
    HallObject& hall = ktv_Chat::getInstance().hallInfoObject();
    // Stored before the announcement, so listeners already see the new choice in the session.
    hall._currentKind = rowKind;
    hall._currentItem = rowItem;
    castListItemSelected(rowKind, rowItem);
}

void HallLeftGroup::castListItemSelected(int32_t kind, int32_t item, bool announce) {
    // With three sections, kind 2 and item 1 give them the indexes -1, -1 and 1. A negative kind
    // matches no section and so clears them all.
    for (size_t p = 0; p < m_sections.size(); ++p)
        m_sections[p]->setSelectedIndex(static_cast<int32_t>(p) == kind ? item : -1);
    if (kind < 0)
        return;
    uint32_t id = 0;
    QString label = kFavourites;
    bool local = true;
    if (kind > 0) {
        const auto c = ktv_Chat::getInstance().castList().getItemAt(kind - 1);
        const auto row = c ? c->child_menu->getItemAt(item) : nullptr;
        // A kept choice may point past the present menu; then nothing is announced.
        if (!row)
            return;
        id = row->_id;
        label = row->label;
        local = false;
    }
    if (!announce)
        return;
    HallItemSelectEvent e(HallItemSelectEvent::HALLITEMSELECT_EVENT, id, label, local);
    HallItemSelectEvent::hallItemSelectDispatcher().dispatchEvent(e);
}

void HallLeftGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    itemLogo->setGeometry(rect());
    // Leaves the rightmost pixel column free for the divider that paintEvent draws. In a pane 200
    // wide the scroller covers columns 0 to 198 and the line sits at 199.
    m_scroll->setGeometry(rect().adjusted(0, 0, -static_cast<int>(1), 0));
}

void HallLeftGroup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(hallart::kLine, 1));
    p.drawLine(width() - 1, 0, width() - 1, height());
}
