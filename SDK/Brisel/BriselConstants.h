#pragma once
// Numbers the GT adapter works with: its handle range, the record-query and download-position
// workers, record-type maps and the network library's arguments.
#include "app/core/records/ProtocolIds.h"

#include <cstddef>
#include <cstdint>

namespace brisel {

// Protocol id until Qelv_InitSDK stores the given one.
inline constexpr int kDefaultProtocolId = protocol::kGt;

// Adapter handles of logins and live streams: kHandleBase + slot, kSlotCount slots.
inline constexpr int kHandleBase = 3000;
inline constexpr int kSlotCount = 1000;
inline constexpr const char* kNoFreeSlotText = "freeport error-------------\n";

// Written into LOGIN_DEVICE_INFO and every discovered device.
inline constexpr int kDeviceType = 2;

// Record query worker: entries delivered at most, pause while the library has no entry ready,
// the library's search deadline.
inline constexpr int kMaxQueryEntries = 60;
inline constexpr int kQueryRetryMs = 5;
inline constexpr int kFindWaitMs = 10000;
// Vendor record type that finds every kind, and the result's "unknown" type.
inline constexpr int kVendorRecordAll = 255;
inline constexpr uint8_t kRecordTypeUnknown = 255;

// Download-position poller: interval and the scale of the library's progress.
inline constexpr int kPositionPollMs = 20;
inline constexpr int kProgressScale = 100;

// Sessions of playbacks and downloads are reported as vendor session + 1.
inline constexpr int kSessionHandleOffset = 1;

// Speed requests ordered by speed: direction 1 levels 0-3 are 1x to 8x, direction 0 levels 1-3
// are 1/2x to 1/8x; a session starts at normal speed.
inline constexpr int kNormalSpeed = 0;

// Seek positions are given to the library in ten-thousandths of the session's length.
inline constexpr int kPositionScale = 10000;

// LAN search: the library's buffer (256 entries of 216 bytes) and local address.
inline constexpr int kSearchBufferSize = 55296;
inline constexpr const char* kSearchLocalAddress = "0.0.0.0";
inline constexpr size_t kSearchTextBytes = 32;

// Talk codec given to the library: the program's talk formats of these devices are G.711 A-law.
inline constexpr int kTalkCodec = 0;

// Built-in default of the user name offered for discovered devices (setting
// "Search/DefaultUser" of Brisel.ini overrides it).
inline constexpr const char* kDefaultUserName = "admin";
inline constexpr const char* kSettingsFileName = "Brisel.ini";

// Bytes of the alarm state block and of the per-channel states read from an alarm record.
inline constexpr int kStateBlockSize = 32;
inline constexpr int kAlarmRecordStates = 16;

}  // namespace brisel
