#pragma once

#include "platform/core/Observable.h"

#include <QString>

#include <memory>

// One row of the city picker.
class SiteItem : public ObservableRecord {
public:
    SiteItem(QString cityName, QString domain)
        : city_name(this, "city_name", std::move(cityName))
        , domain(this, "domain", std::move(domain)) {}

    Prop<QString> city_name;
    Prop<QString> domain;
    // The row is marked as the current city.
    Prop<bool> isSelected{this, "isSelected", false};
};

using SiteItemPtr = std::shared_ptr<SiteItem>;
