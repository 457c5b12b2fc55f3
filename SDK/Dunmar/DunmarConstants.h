#pragma once
// Numbers the SK adapter works with: its protocol id, the network library's timings, message
// codes and block sizes, and the stall watchdog's limits.
#include "app/core/records/ProtocolIds.h"

#include <cstdint>

namespace dunmar {

// Written into every device the LAN search finds.
inline constexpr int kProtocolId = protocol::kSk;

// Network parameters given to the library at initialisation (words 0, 1, 2, 4, 6; others 0).
inline constexpr int32_t kNetParamWords[12] = {5000, 1000, 1, 0, 3000, 0, 1000, 0, 0, 0, 0, 0};

// Library time-outs in milliseconds.
inline constexpr int kAttributeReadMs = 500;
inline constexpr int kChannelReadMs = 1000;
inline constexpr int kTalkFormatReadMs = 1000;
inline constexpr int kNetworkReadMs = 2000;
inline constexpr int kNetworkWriteMs = 1000;
inline constexpr int kRecordQueryMs = 4000;

// The library message that asks for alarm listening to be resumed.
inline constexpr int kMsgListenLost = 8472;
// A message buffer is passed on with at most this many bytes.
inline constexpr int kMaxMessageLength = 32;

// Mapped device types after which the audio-channel count is the video channel count.
inline constexpr int kDevTypeNvr = 6;
inline constexpr int kDevTypeNvs = 4;

// Text of the debug line of a discovered device and of an unmapped message.
inline constexpr const char* kSearchLogText = "111 DEVICE_NET_INFO szMac is";
inline constexpr const char* kMessageLogText = "dhalarmcommand";

// Built-in defaults of the credentials offered for discovered devices (settings override them).
inline constexpr const char* kDefaultUserName = "admin";
inline constexpr const char* kDefaultPassword = "qorty";

// Stall watchdog: a check at most every kStallCheckSeconds; a stream without data for more than
// kStallSeconds is marked stalled. The thread wakes every kWatchdogSleepMs.
inline constexpr uint32_t kStallCheckSeconds = 15000;
inline constexpr uint32_t kStallSeconds = 30000;
inline constexpr unsigned long kWatchdogSleepMs = 1000;
// The value of the received count that marks a stalled stream.
inline constexpr uint32_t kStallMarker = 0xFFFFFFFFu;

// The AVI writer's decode buffer, in 16-bit samples: longer audio payloads are not written.
inline constexpr int kAudioDecodeSamples = 157286;
// The raw writer flushes its file after every this many writes.
inline constexpr int kRawFlushInterval = 40;

// Results of the record-file writers' WriteFrame.
inline constexpr int kWriteOk = 0;
inline constexpr int kWriteRefused = -1;
inline constexpr int kWriteDiskFull = -2;
// CAVIConver::Open results.
inline constexpr int kOpenNoParser = -2;
inline constexpr int kOpenParserFailed = -3;

// Record types of the library (4 marks a picture).
inline constexpr int kSkRecordPicture = 4;

// Name of the stream-parser library beside the adapter.
inline constexpr const char* kParserLibraryName = "libUstrel.so";

}  // namespace dunmar
