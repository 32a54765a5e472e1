#pragma once

#include "utils/WebApiRequest.h"

#include <QObject>
#include <QString>

// The hall's directory calls (site list, site location, site, room categories) and their
// answers. It lives for the whole run, so an answer that arrives after the hall has gone still
// fills the chat session's records (site list, current site, category list) and publishes its
// events, which then find no listener. The hall and its menu follow it through its signals.
//
// Promises:
// - the site location and the site request share one slot: a new one of either ends the other,
//   whose answer is never heard, so the city shown never sits over another city's categories;
//   a new categories request ends the one under way;
// - every failure (transport, security, time-out, empty, not JSON, not the expected shape)
//   publishes HallIOErrorEvent; nothing is retried here;
// - a site whose region is below 0 or not a number is stored but announces no region and asks
//   no categories.
class HallDirectory final : public QObject {
    Q_OBJECT
public:
    static inline const QString kPath = QStringLiteral("orvane/regions/regions_api.php");

    [[nodiscard]] static HallDirectory& instance();

    // "GetSiteList"; the loading flag is set until an answer or a failure other than a
    // transport one has been handled.
    void loadSiteList();
    // Stops listening to the site-list request; the loading flag stays as it is.
    void dropSiteList();
    [[nodiscard]] bool isSiteListLoading() const { return m_siteListLoading; }

    // "PositionSite": the server answers with the caller's site.
    void locateSite();
    // "GetSite" for the domain a user picked.
    void loadSite(const QString& domain);
    // "GetRoomsCase" for the current site's region.
    void loadCategories();

    [[nodiscard]] bool isSiteRunning() const { return m_site.isRunning(); }
    [[nodiscard]] bool isCategoriesRunning() const { return m_categories.isRunning(); }
    [[nodiscard]] bool isSiteListRunning() const { return m_siteList.isRunning(); }

    // Ends every request and clears the loading flag, as a new run would start.
    void resetForTesting();

Q_SIGNALS:
    // The site-list answer (or its failure) has been handled and the loading flag cleared.
    void siteListHandled();
    // The session's category list was refilled from an answer.
    void categoriesLoaded();

private:
    HallDirectory() = default;

    void onSiteList(const WebApiRequest::Result& r);
    void onSite(const WebApiRequest::Result& r, bool located);
    void onCategories(const WebApiRequest::Result& r);
    // Stores the site's region announcement and asks the categories; false for no region.
    void announceRegion();

    WebApiRequest m_siteList;
    WebApiRequest m_site;
    WebApiRequest m_categories;
    bool m_siteListLoading = false;
};
