#pragma once
// The protocol ids: the number under which SDKInfo.xml lists an adapter and by which a device
// record (DevFac) names its adapter, one per device family. The one table every part of the
// program, the adapters and the tests name them by.
namespace protocol {

inline constexpr int kRq = 0;
inline constexpr int kOnvif = 1;
inline constexpr int kKd = 2;
inline constexpr int kDh = 3;
inline constexpr int kHik = 4;
inline constexpr int kXm = 5;
inline constexpr int kTek = 6;
inline constexpr int kYoko = 7;
// 8 names no family.
inline constexpr int kGt = 9;
inline constexpr int kKlw = 10;
inline constexpr int kSk = 11;
inline constexpr int kJov = 12;
inline constexpr int kWja = 13;
inline constexpr int kNvdc = 14;

// Ids run from 0 to 14; tables keyed by them refuse anything outside.
inline constexpr int kMinId = 0;
inline constexpr int kMaxId = 14;
inline constexpr int kCount = kMaxId + 1;
inline constexpr bool IsProtocolId(int id) { return id >= kMinId && id <= kMaxId; }

}  // namespace protocol
