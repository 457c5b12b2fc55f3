#pragma once
// Numbers that the shared state of the program fixes: window table layout, record defaults, id
// rules and the limits of lookups. Code and tests use the same names.
#include <cstddef>
#include <cstdint>

namespace core {

// The window table: 64 live cells, then 9 alarm-video cells, then 9 playback cells.
inline constexpr int kLiveWndCount = 64;
inline constexpr int kAlarmWndCount = 9;
inline constexpr int kPlaybackWndCount = 9;
inline constexpr int kAlarmWndBase = kLiveWndCount;                    // table index 64
inline constexpr int kPlaybackWndBase = kAlarmWndBase + kAlarmWndCount; // table index 73
inline constexpr int kWndTableSize = kPlaybackWndBase + kPlaybackWndCount;
static_assert(kWndTableSize == 82, "the window table holds 82 records");

// One colour value per second of a day on the playback time bar.
inline constexpr int kTimeBarSeconds = 86400;

// Playback speed 1024 is normal speed.
inline constexpr int32_t kNormalPlaySpeed = 1024;
// No mouse function chosen for a cell yet.
inline constexpr int32_t kNoMouseFunc = -1;

// Initial PTZ speed put into PTZ commands.
inline constexpr int kDefaultPtzSpeed = 8;

// OEM editions read from UIStyle/OEMType of the user folder's Config.ini.
inline constexpr int kOemStandard = 0;
inline constexpr int kOemMorvik = 1;
inline constexpr int kOemTolvane = 2;
inline constexpr const char* kOemMorvikName = "OEM_Morvik";
inline constexpr const char* kOemTolvaneName = "OEM_Tolvane";

// Serials and cloud ids are compared on their first 32 characters.
inline constexpr size_t kLookupKeyChars = 32;

// Address kinds of a device record (bIp).
inline constexpr int kAddressIp = 0;
inline constexpr int kAddressHostName = 1;
inline constexpr int kAddressDdns = 2;
inline constexpr int kAddressCloud = 3;

// Login states kept per device.
inline constexpr int kDeviceLoggedOut = 0;
inline constexpr int kDeviceOnline = 2;
inline constexpr int kDeviceOffline = 3;

// Group types and the root group.
inline constexpr int kOrgArea = 0;
inline constexpr int kOrgVideoGroup = 1;
inline constexpr int kRootGroupId = 0;

}  // namespace core
