#pragma once
// Numbers the YOKO adapter works with: stream library options and the credentials offered for
// discovered devices.
#include "app/core/records/ProtocolIds.h"

#include <cstddef>
#include <cstdint>

namespace elvaro {

// Protocol id until Qelv_InitSDK stores the given one.
inline constexpr int kDefaultProtocolId = protocol::kYoko;

// Written into LOGIN_DEVICE_INFO and every discovered device.
inline constexpr int kDeviceType = 2;

// Stream library options the adapter sets on every session (connect time-out in seconds,
// transport, record layout version of callback registrations).
inline constexpr int kConnectTimeoutSeconds = 5;
inline constexpr int kTransport = 1;
inline constexpr int kCallbackVersion = 8;

// The stream library's second field is in millionths.
inline constexpr uint32_t kMicrosPerSecond = 1000000;

// Built-in defaults of what discovered devices are offered (settings "Search/DefaultUser",
// "Search/DefaultPassword" and "Search/DefaultPort" of Elvaro.ini override them).
inline constexpr const char* kDefaultUserName = "admin";
inline constexpr const char* kDefaultPassword = "qorty";
inline constexpr int kDefaultPort = 554;
inline constexpr const char* kSettingsFileName = "Elvaro.ini";

// A found device whose IP text has this length or more is skipped.
inline constexpr size_t kMaxIpTextLength = 17;
// Bytes copied from the library's texts into a found device.
inline constexpr size_t kSearchIpBytes = 16;
inline constexpr size_t kSearchMacBytes = 40;

}  // namespace elvaro
