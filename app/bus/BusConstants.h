#pragma once

// Timing and thread values of the bus threads.

#include <climits>
#include <cstdint>

// QThread::InheritPriority: every module and the router run at the priority of their creator.
constexpr int BUS_THREAD_PRIORITY = 7;

// An idle bus thread looks at its inbox again after this many milliseconds.
constexpr unsigned long BUS_IDLE_SLEEP_MS = 10;

// StopThread waits without limit when given this value.
constexpr unsigned long BUS_WAIT_FOREVER = ULONG_MAX;

// Texts carried in Text1 and Text2 hold at most this many bytes before their NUL.
constexpr int BUS_TEXT_MAX_LENGTH = 255;

// ---- Device login module ----

// The auto-login loop visits one queued device per pass, this often.
inline constexpr unsigned long kAutoLoginPassMs = 1000;
// A device is tried at its first kAutoLoginTries visits, then at every kAutoLoginCycle-th visit.
inline constexpr int kAutoLoginTries = 3;
inline constexpr int kAutoLoginCycle = 5;
// Login modes handed to the adapter per address kind (bIp 0 to 5).
inline constexpr int kLoginModeByAddressKind[] = {0, 0, 0, 1, 2, 3};
// The adapter gets an address text of at most this many characters.
inline constexpr int kLoginAddressMaxChars = 63;
// Wait for the talk-format list read right after a login; the channel names wait as the adapter
// chooses (-1).
inline constexpr int kTalkCapsWaitMs = 1000;
inline constexpr int kChannelNamesWaitMs = -1;

// Login results of the module.
inline constexpr int kLoginDone = 0;
inline constexpr int kLoginAlreadyOnline = 1;
inline constexpr int kLoginNoDeviceOrAdapter = -1;
inline constexpr int kLoginRefused = -2;

// 206 with this SubType: reconnect after a lost connection.
inline constexpr int kLogoutReconnect = 15;

// ---- Device alarm state ----

// The message thread sleeps this long when the queue is empty; the status pass runs this often.
inline constexpr unsigned long kDeviceMessageIdleMs = 1000;
inline constexpr unsigned long kAlarmStatusPassMs = 1000;
// Motion, and alarms whose device reports only their start, end this many seconds after they began.
inline constexpr int64_t kAlarmDwellSeconds = 10;
// A device message carries at most this many state bytes; a group keeps this many entries.
inline constexpr int kDeviceMessageDataSize = 256;
inline constexpr int kAlarmGroupEntries = 32;
