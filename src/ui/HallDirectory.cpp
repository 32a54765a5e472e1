/*
 * Posts tagged requests to the hall's server path and turns the JSON answers into the chat
 * session's site, site-list and category records. Requests run asynchronously on three slots, and
 * their answers come back through onSiteList, onSite and onCategories. A site answer sets off a
 * chain: the record is filled, its region is announced and the categories of that region are
 * requested, so the site has to be stored before the later steps read it. The two lists are built
 * completely before the session's copies are replaced, so a failed list answer leaves the
 * session's list as it was.
 */
#include "ui/HallDirectory.h"

#include "chat/ktv_Chat.h"
#include "chat/model/FieldConvert.h"
#include "chat/model/SiteInfo.h"
#include "chat/model/SiteListInfo.h"
#include "event/HallIOErrorEvent.h"
#include "event/HallItemSelectEvent.h"
#include "event/SiteEvent.h"
#include "model/RoomCase.h"

#include <QDebug>

#include <cmath>

namespace {

QString prefix() {
    return WebApiRequest::prefix(ktv_Chat::urlDomain(), HallDirectory::kPath);
}

void publishError() {
    HallIOErrorEvent e(HallIOErrorEvent::IOError);
    HallIOErrorEvent::dispatcher().dispatchEvent(e);
}

// The Tag member tells the requests apart, since they share one path; callers add their own
// members to the returned object.
Json tagged(const char* tag) {
    Json r = Json::object();
    r["Tag"] = tag;
    return r;
}

// The keys of a site object present in the answer, into the record; other fields keep their
// values. The region is a real: a non-number stays NaN, never region 0.
void copySite(const Json& site, SiteInfo& info) {
    auto number = [&](const char* key, Prop<uint32_t>& f) {
        if (site.contains(key))
            field::store(f, site[key]);
    };
    auto text = [&](const char* key, Prop<QString>& f) {
        if (site.contains(key))
            field::store(f, site[key]);
    };
    number("area", info._area);
    number("city", info._city);
    text("city_name", info._city_name);
    text("domain", info._domain);
    text("footer_url", info._footer_url);
    text("header_url", info._header_url);
    number("id", info._id);
    number("ishot", info._ishot);
    text("item_icon", info._item_icon);
    text("item_url", info._item_url);
    number("province", info._province);
    if (site.contains("region_id"))
        info._region_id = toReal(site["region_id"]);
    text("rooms_bg_url", info._rooms_bg_url);
    number("status", info._status);
    number("uptime", info._uptime);
    text("video_url", info._video_url);
    number("weather_id", info._weather_id);
}

} // namespace

HallDirectory& HallDirectory::instance() {
    // Never destroyed: answers may arrive until the app ends.
    static auto* const directory = new HallDirectory();
    return *directory;
}

void HallDirectory::loadSiteList() {
    m_siteListLoading = true;
    m_siteList.post(prefix(), tagged("GetSiteList"),
                    [this](const WebApiRequest::Result& r) { onSiteList(r); });
}

void HallDirectory::dropSiteList() {
    m_siteList.end();
}

void HallDirectory::locateSite() {
    Json r = tagged("PositionSite");
    r["Ip"] = "";
    m_site.post(prefix(), r, [this](const WebApiRequest::Result& a) { onSite(a, true); });
}

// Uses the same slot as locateSite. The false handed to onSite makes it release the old site
// record and drop the old categories.
void HallDirectory::loadSite(const QString& domain) {
    Json r = tagged("GetSite");
    r["Domain"] = jsonText(domain);
    m_site.post(prefix(), r, [this](const WebApiRequest::Result& a) { onSite(a, false); });
}

void HallDirectory::loadCategories() {
    Json r = tagged("GetRoomsCase");
    // The region is read from the session at the moment of the call, so the site must already be
    // stored. It travels as text, not as a JSON number.
    r["RegionId"] = jsonText(numberText(ktv_Chat::getInstance().siteInfo()._region_id));
    m_categories.post(prefix(), r, [this](const WebApiRequest::Result& a) { onCategories(a); });
}

void HallDirectory::resetForTesting() {
    m_siteList.end();
    m_site.end();
    m_categories.end();
    m_siteListLoading = false;
}

void HallDirectory::onSiteList(const WebApiRequest::Result& r) {
    // A time-out is treated like a transport failure: the error event goes out, but the loading
    // flag stays set and siteListHandled is not emitted.
    if (r.outcome == WebApiRequest::Outcome::Transport ||
        r.outcome == WebApiRequest::Outcome::Timeout) {
        publishError();
        return;
    }
    m_siteListLoading = false;
    if (!r.completed() || !r.answer.is_object()) {
        qInfo().noquote() << "hall: site list failed:" << WebApiRequest::outcomeName(r.outcome);
        publishError();
        Q_EMIT siteListHandled();
        return;
    }
    ObservableList<SiteListInfo>& list = ktv_Chat::getInstance().siteList();
    std::vector<std::shared_ptr<SiteListInfo>> sites;
    // The answer maps a group key to an array of sites, and the list is flattened with the key
    // kept in each entry. For example, {"A": [x, y], "B": 3} gives two entries with _mainKey "A"
    // and none for "B", because a member that is not an array is skipped.
    for (auto group = r.answer.begin(); group != r.answer.end(); ++group) {
        if (!group.value().is_array())
            continue;
        for (const Json& s : group.value()) {
            if (!s.is_object())
                continue;
            auto info = std::make_shared<SiteListInfo>();
            info->_mainKey = QString::fromStdString(group.key());
            info->_city_name = toText(s, "city_name");
            info->_domain = toText(s, "domain");
            info->_ishot = toU32(s, "ishot");
            sites.push_back(std::move(info));
        }
    }
    list.removeAll();
    list.addAll(sites);
    Q_EMIT siteListHandled();
}

void HallDirectory::announceRegion() {
    const double region = ktv_Chat::getInstance().siteInfo()._region_id;
    // NaN needs its own test because NaN < 0 is false. Region 0 passes and is announced.
    if (std::isnan(region) || region < 0) {
        qInfo() << "hall: the site names no region";
        return;
    }
    HallItemSelectEvent e(HallItemSelectEvent::HALLITEMSELECT_EVENT, toU32(region), QString(),
                          false, true);
    HallItemSelectEvent::hallItemSelectDispatcher().dispatchEvent(e);
}

void HallDirectory::onSite(const WebApiRequest::Result& r, bool located) {
    if (!r.completed() || !r.answer.is_object()) {
        publishError();
        return;
    }
    ktv_Chat& chat = ktv_Chat::getInstance();
    SiteInfo& site = chat.siteInfo();
    // copySite leaves a field alone when its key is absent, so a picked site starts from a
    // released record, while a located one is laid over what the record already holds.
    if (!located)
        site.release();
    copySite(r.answer, site);
    announceRegion();
    // The old city's categories go before the new ones are requested, so a failed categories
    // request does not leave them under the newly picked site.
    if (!located)
        chat.castList().removeAll();
    const double region = site._region_id;
    if (!std::isnan(region) && region >= 0)
        loadCategories();
    if (located) {
        SiteEvent e(SiteEvent::SITE_INFO_LOADED);
        SiteEvent::dispatcher().dispatchEvent(e);
    }
}

void HallDirectory::onCategories(const WebApiRequest::Result& r) {
    const Json& cases = r.completed() ? json::field(r.answer, "rooms_case") : json::missing();
    if (!cases.is_array()) {
        publishError();
        return;
    }
    std::vector<std::shared_ptr<RoomCase>> built;
    int32_t kind = 0;
    for (const Json& c : cases) {
        if (!c.is_object())
            continue;
        // Counted only for accepted objects and starting at 1, so kind - 1 is the category's index
        // in the session list; kind 0 is left to the favourites. For [object, 5, object] the kinds
        // are 1 and 2.
        ++kind;
        auto rc = std::make_shared<RoomCase>();
        rc->name = toText(c, "name");
        rc->id = json::field(c, "id");
        rc->curuser = json::field(c, "curuser");
        rc->kind = kind;
        const Json& rows = json::field(c, "child_menu");
        if (rows.is_array()) {
            int32_t item = 0;
            std::vector<ChildMenuObjectPtr> menu;
            for (const Json& row : rows) {
                if (!row.is_object())
                    continue;
                // The item number is the row's index in the built menu: it advances only for rows
                // that are kept, so a skipped entry leaves no gap.
                menu.push_back(std::make_shared<ChildMenuObject>(
                    toU32(row, "curuser"), toU32(row, "id"), toText(row, "name"),
                    toU32(row, "region_id"), kind, item++));
            }
            rc->child_menu->addAll(menu);
        }
        built.push_back(std::move(rc));
    }
    ObservableList<RoomCase>& list = ktv_Chat::getInstance().castList();
    list.removeAll();
    list.addAll(built);
    // Emitted after the refill because the menu reads the session's list, not the signal, to build
    // its sections.
    Q_EMIT categoriesLoaded();
}
