#pragma once

#include "platform/core/Observable.h"

#include <QString>

// The pending upgrade of the app, as the native service's version notice offers it.
class UpdateInfo : public ObservableRecord {
public:
    UpdateInfo();
    void Release();

    Prop<bool> _bUpdate{this, "_bUpdate"};
    Prop<QString> _bUpdateUrl{this, "_bUpdateUrl"};
    Prop<QString> _verString{this, "_verString"};
    Prop<QString> _brand{this, "_brand"};
    Prop<QString> _model{this, "_model"};
    Prop<QString> _osversion{this, "_osversion"};
};
