#pragma once
// One device protocol that SDKInfo.xml names, as the protocol list keeps it.
#include "app/core/records/RecordSizes.h"

#include <cstdint>

struct NET_SDK_INFO {
    uint8_t Flag = 1;  // 1: registered
    int32_t ProtocolId = 0;
    char Info[dc::kSdkInfoTextSize] = {};  // display text, terminated
};
