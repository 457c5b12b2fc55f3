#pragma once
// The device world of a soak run: the demo world (one device of each family) grown to `total`
// devices, a quarter of each family, with mixed channel counts, picture sizes, sub-streams,
// recordings and scripted alarms.
#include <QByteArray>

namespace soak {

inline constexpr int kFamilies = 4;
// The demo world every run starts from holds one device of each family.
inline constexpr int kDemoDevices = 4;
inline constexpr int kDefaultDevices = 64;
inline constexpr int kShortDevices = 16;

// The <Device> elements added to the demo world so that it holds `total` devices (a multiple of
// the family count, at least the demo's four; anything else is rounded down to one). Names are
// "Soak-<family>-<n>", addresses 127.0.2.<n>; no port, the run picks free ones.
QByteArray WorldDevices(int total);

// How many devices a run of `requested` devices plays, as WorldDevices rounds it.
int WorldSize(int requested);

}  // namespace soak
