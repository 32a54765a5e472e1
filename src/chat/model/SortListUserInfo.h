#pragma once

#include "chat/model/UserInfo.h"
#include "platform/core/Observable.h"

#include <limits>
#include <memory>

// One row of the session's user list: the row's sort key (the list sorts descending on it;
// 9999 for the everyone row) and the user. The builder sets both.
class SortListUserInfo : public ObservableRecord {
public:
    SortListUserInfo() = default;

    Prop<double> _order{this, "_order", std::numeric_limits<double>::quiet_NaN()};
    Prop<UserInfoPtr> _data{this, "_data"};
};

using SortListUserInfoPtr = std::shared_ptr<SortListUserInfo>;
