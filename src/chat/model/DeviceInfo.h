#pragma once

#include "platform/core/Observable.h"

#include <cstdint>

// The device choice: the index of the camera to capture from.
class DeviceInfo : public ObservableRecord {
public:
    DeviceInfo();
    void release();

    Prop<uint32_t> _camID{this, "_camID"};
};
