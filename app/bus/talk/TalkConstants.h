#pragma once
// Results of the talk module's requests.

namespace talk {

inline constexpr int kTalkBusy = -2;         // 352 while a talk runs; the running talk goes on
inline constexpr int kTalkNoDevice = -1;     // 352 for an unknown device
inline constexpr int kTalkStartFailed = -3;  // the session did not start; none remains
inline constexpr int kTalkOtherDevice = -1;  // 353 for another device than the one talking

}  // namespace talk
