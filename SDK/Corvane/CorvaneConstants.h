#pragma once
// Numbers the KLW adapter works with: vendor call values, the re-assembly and frame-rate
// window, the device search and the credentials offered for found devices.
#include "app/core/records/ProtocolIds.h"

#include <cstddef>
#include <cstdint>

namespace corvane {

// Protocol id until Qelv_InitSDK stores the given one.
inline constexpr int kDefaultProtocolId = protocol::kKlw;

// Written into LOGIN_DEVICE_INFO and every found device.
inline constexpr int kDeviceType = 2;

// Vendor login: option block, time-out, and the error written when a live start is refused.
inline constexpr int32_t kLoginOption[4] = {0, 2, 0, 0};
inline constexpr int kLoginTimeoutMs = 5000;

// Re-assembly: the buffer that holds key-frame header, SPS and PPS until the IDR arrives.
inline constexpr size_t kAssemblySize = 512;
// Unit bytes that identify what a chunk carries (byte 4, after the 4-byte start code).
inline constexpr uint8_t kUnitSps = 0x67;
inline constexpr uint8_t kUnitPps = 0x68;
inline constexpr uint8_t kUnitIdr = 0x65;
inline constexpr uint8_t kUnitSlice = 0x61;
// Chunks of this size or less carry no unit.
inline constexpr int kMinChunkLength = 5;

// Message callback block: byte 0 set.
inline constexpr int kMessageBlockSize = 32;

// Configuration and key-frame blocks.
inline constexpr int kCommandBlockSize = 16;
inline constexpr int kNetworkBlockMode = 2;
inline constexpr int kNetworkBlockApply = 1;
// Results of the network write that count as success (-5: the device moved before answering).
inline constexpr int kNetworkWriteMoved = -5;

// PTZ: speeds sent to the vendor run 0-4.
inline constexpr int kMaxPtzSpeed = 4;
inline constexpr int kPtzStopFlagOffset = 20;

// Download block: the packet size the vendor expects.
inline constexpr int kClipPacketSize = 77056;

// Stream type used as data type of playback deliveries.
inline constexpr int kPlaybackDataType = 1;

// Device search: the adapter listens this long whatever time-out the caller gives.
inline constexpr int kSearchSleepMs = 6000;
inline constexpr int kMaxSearchEntries = 100;
inline constexpr size_t kSearchNameBytes = 40;
inline constexpr size_t kSearchIpBytes = 16;
inline constexpr size_t kSearchMacBytes = 18;

// Built-in defaults of what found devices are offered (settings "Search/DefaultUser" and
// "Search/DefaultPassword" of Corvane.ini override them).
inline constexpr const char* kDefaultUserName = "admin";
inline constexpr const char* kDefaultPassword = "qorty";
inline constexpr const char* kSettingsFileName = "Corvane.ini";

}  // namespace corvane
