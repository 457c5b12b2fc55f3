#pragma once
// The per-channel extension record kept under the channel key "<device id>:<channel>".
#include <cstdint>

inline constexpr int kChannelExtBlockSize = 260;

struct CHANNEL_EXT_INFO {
    int32_t DevID = 0;
    int32_t Channel = 0;
    uint8_t Block[kChannelExtBlockSize] = {};  // copied as it comes
    int32_t Value = 0;
    uint8_t Flag = 0;
};
