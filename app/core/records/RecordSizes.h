#pragma once
// Sizes of the data center's records and tables, which the records themselves are built from.
#include <cstddef>

namespace dc {

// Protocol display texts hold 255 characters and a terminator.
inline constexpr size_t kSdkInfoTextSize = 256;

// PTZ tables: presets per channel list, cruises per list, points per cruise, preset name bytes.
inline constexpr int kMaxPresets = 256;
inline constexpr int kMaxCruises = 32;
inline constexpr int kMaxCruisePoints = 64;
inline constexpr size_t kPresetNameSize = 32;

}  // namespace dc
