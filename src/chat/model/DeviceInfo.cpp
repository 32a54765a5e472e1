/*
 * Selects camera index 0 for both a new and a released record.
 */
#include "chat/model/DeviceInfo.h"

DeviceInfo::DeviceInfo() {
    release();
}

void DeviceInfo::release() {
    _camID = 0;
}
