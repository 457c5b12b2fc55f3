#pragma once
// Results and notification values of the playback module.

namespace playback {

inline constexpr int kPlaybackFailed = -1;      // no record, no session, or the operation failed
inline constexpr int kUnknownDevice = -7;       // 403 and 408: the device (or 408's session) is unknown
inline constexpr int kSessionBusy = -10;        // 403 while the channel's session has a handle
inline constexpr int kSearchFailed = -1;        // a search the adapter refused or failed

}  // namespace playback
