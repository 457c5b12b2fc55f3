#pragma once
// The wall the live benchmark builds: one devsim recorder of 64 D1 channels at 25 fps, listed
// in the program's device list, and the variable that names the benchmark's scratch run tree.
#include "app/core/records/ProtocolIds.h"

namespace livewall {

inline constexpr char kDeviceName[] = "Wall-NVR";
inline constexpr char kFamily[] = "SK";
inline constexpr int kProtocolId = protocol::kSk;
inline constexpr int kDeviceId = 1;
inline constexpr int kDeviceType = 21;  // a recorder: the tree lists its channels
inline constexpr int kChannels = 64;
inline constexpr int kWidth = 704;
inline constexpr int kHeight = 576;
inline constexpr int kRate = 25;
inline constexpr double kPeriodMs = 1000.0 / kRate;
inline constexpr char kTreeVariable[] = "TAVREN_LIVE_WALL_TREE";

}  // namespace livewall
