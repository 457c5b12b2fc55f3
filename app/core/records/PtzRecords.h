#pragma once
// The PTZ records the configuration module exchanges with the device adapters (packed, fixed
// sizes) and the two that stay inside the program: a cruise-point request and a channel's PTZ
// activity.
#include "app/core/records/RecordSizes.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One preset of a channel, also one point of a cruise. The store reads only PresetNo and copies
// the other bytes as they come.
struct PTZ_PRESET {
    uint8_t Channel;   // presets set by the user; 0 in cruise points
    uint8_t Param0;    // point parameter of a cruise point
    uint8_t PresetNo;  // identity within the channel; the preset a cruise point goes to
    uint8_t Param1;
    uint8_t Param2;
    char Name[dc::kPresetNameSize];
};

struct PTZ_PRESET_LIST {
    int32_t Reserved;
    int32_t Count;
    PTZ_PRESET Presets[dc::kMaxPresets];
};

struct PTZ_CRUISE {
    uint8_t CruiseNo;
    uint8_t Reserved0;
    uint8_t PointCount;
    uint8_t Reserved1;
    PTZ_PRESET Points[dc::kMaxCruisePoints];
};

struct PTZ_CRUISE_LIST {
    int32_t Reserved;
    int32_t Count;
    PTZ_CRUISE Cruises[dc::kMaxCruises];
};

#pragma pack(pop)

static_assert(sizeof(PTZ_PRESET) == 37, "PTZ_PRESET is 37 bytes");
static_assert(offsetof(PTZ_PRESET, PresetNo) == 2, "preset number at 2");
static_assert(offsetof(PTZ_PRESET, Name) == 5, "name at 5");
static_assert(sizeof(PTZ_CRUISE) == 2372, "PTZ_CRUISE is 2372 bytes");
static_assert(offsetof(PTZ_CRUISE, PointCount) == 2, "point count at 2");
static_assert(offsetof(PTZ_CRUISE, Points) == 4, "points at 4");
static_assert(sizeof(PTZ_PRESET_LIST) == 9480, "PTZ_PRESET_LIST is 9480 bytes");
static_assert(sizeof(PTZ_CRUISE_LIST) == 75912, "PTZ_CRUISE_LIST is 75912 bytes");

// A request to add or delete one cruise point.
struct PTZ_CRUISE_POINT {
    uint16_t Channel;  // not used by the store
    uint16_t CruiseNo;
    PTZ_PRESET Point;
};

// The PTZ activity last started on a channel (0 none; the configuration module sets 1 to 4).
struct PTZ_STATE {
    int32_t Activity = 0;
    uint8_t Flag0 = 0;
    uint8_t Flag1 = 0;
    int32_t DevID = 0;
    int32_t Reserved = 0;
};
