#include "chat/model/UpdateInfo.h"

UpdateInfo::UpdateInfo() {
    Release();
}

void UpdateInfo::Release() {
    _bUpdate = false;
    _bUpdateUrl = QString();
    _verString = QString();
    _brand = QString();
    _model = QString();
    _osversion = QString();
}
