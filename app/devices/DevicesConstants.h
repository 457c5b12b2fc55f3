#pragma once
// The numbers and keys the device pages share with their tests: table columns, protocol options,
// search bookkeeping, batch limits, model presets and the operator-event texts.
#include "app/core/records/ProtocolIds.h"

#include <cstdint>

namespace devices {

// Both tables of the device list page: seven columns with these widths; the last stretches.
inline constexpr int kColumnCount = 7;
inline constexpr int kColumnWidths[kColumnCount] = {120, 100, 100, 160, 75, 150, 115};
inline constexpr const char* kColumnKeys[kColumnCount] = {
    "Dev.Device Name",  "Dev.Device Model",     "Dev.Device Type", "Dev.Device Domain/IP/CloudID",
    "Dev.Device Port",  "Dev.Device MACSerial", "Dev.Group Name"};
inline constexpr int kColName = 0;
inline constexpr int kColModel = 1;
inline constexpr int kColType = 2;
inline constexpr int kColAddress = 3;
inline constexpr int kColPort = 4;
inline constexpr int kColMac = 5;
inline constexpr int kColGroup = 6;
// A managed row keeps its device id in column 0 under this item data role.
inline constexpr int kDeviceIdRole = 5;
// A found row keeps its result's protocol in column 3 under this role.
inline constexpr int kProtocolRole = 0x0100;  // Qt::UserRole
inline constexpr int kRowHeight = 25;
inline constexpr int kMinSectionSize = 27;

// Protocol options of the result table; 15 stands for every protocol.
inline constexpr int kAllProtocols = 15;
inline constexpr int kNoOption = -1;
struct PROTOCOL_OPTION {
    const char* objectName;
    int column;  // column of the option's row in widget_radio; kNoOption: no option
};
inline constexpr PROTOCOL_OPTION kProtocolOptions[protocol::kCount] = {
    {"radio_RQ", 0},   {"radio_ONVIF", 8}, {"radio_KD", 6},   {"radio_DH", 1},   {"radio_HIK", 2},
    {"radio_XM", 4},   {"radio_TEK", 3},   {"radio_YOKO", 7}, {nullptr, kNoOption}, {"radio_GT", 5},
    {"radio_KLW", 9},  {"radio_SK", 11},   {"radio_JOV", 10}, {"radio_WJA", 12}, {"radio_NVDC", 13}};
inline constexpr int kAllOptionColumn = 14;

// Network search: the request, its progress notification and the page's own limit on waiting.
inline constexpr int kSearchCode = 277;
inline constexpr int kSearchStartProtocol = -1;
// With no completion for this long the search controls come back (the bus may lose an adapter).
inline constexpr int64_t kSearchIdleLimitMs = 30000;

// Only these families take a network change by login.
inline constexpr int kNetChangeProtocolA = protocol::kRq;
inline constexpr int kNetChangeProtocolB = protocol::kKlw;

// One click on the batch add takes at most this many checked rows.
inline constexpr int kMaxBatchRows = 499;

// Operator events: code 5, kind 2, sub-type 10, the time at byte 44, the text at byte 56.
inline constexpr int kEventCode = 5;
inline constexpr int kEventKind = 2;
inline constexpr int kEventSubType = 10;

// Address kinds (bIp).
inline constexpr int kAddressIp = 0;
inline constexpr int kAddressHost = 1;
inline constexpr int kAddressSerial = 2;
inline constexpr int kAddressCloudFirst = 3;
inline constexpr int kAddressCloudLast = 5;
inline constexpr bool IsCloudKind(int kind) { return kind >= kAddressCloudFirst && kind <= kAddressCloudLast; }

// Device dialog: the default login and the port of the OEM edition that differs.
inline constexpr const char* kDefaultUser = "admin";
inline constexpr const char* kDefaultPort = "34567";
inline constexpr const char* kOemTwoPort = "3333";
inline constexpr int kOemTwo = 2;
inline constexpr int kTypeIpc = 2;
inline constexpr int kDevNameChars = 16;
inline constexpr int kMacChars = 32;
inline constexpr int kAddressChars = 64;
inline constexpr int kPortChars = 10;
inline constexpr int kLoginChars = 64;

// Channel names: 16 edits per page, 32 names in a block, 32 characters per edit.
inline constexpr int kNamesPerPage = 16;
inline constexpr int kNameChars = 32;

// Group manager context menu.
inline constexpr int kMenuDelGroup = 317;
inline constexpr int kMenuAddGroup = 318;
inline constexpr int kMenuEditGroup = 319;

// Skin of the pages' buttons.
inline constexpr const char* kButtonGroup = "UIInside_Operate_Chk";

}  // namespace devices
