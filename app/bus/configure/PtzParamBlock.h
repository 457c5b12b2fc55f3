#pragma once
// The parameter block of Qelv_SendPtzCtrl: five ints, then the stop and list flags.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct PTZ_PARAM_BLOCK {
    int32_t Param[5];
    uint8_t Stop;      // 1 ends a continuous movement
    uint8_t List;      // 1 asks the device for a list
    uint8_t Reserved[2];
};
#pragma pack(pop)

static_assert(sizeof(PTZ_PARAM_BLOCK) == 24, "the PTZ parameter block is 24 bytes");
static_assert(offsetof(PTZ_PARAM_BLOCK, Stop) == 20, "stop flag at 20");
