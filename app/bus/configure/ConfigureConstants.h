#pragma once
// Values of the configuration module shared by its handlers and their tests.
#include <cstddef>
#include <cstdint>

namespace configure {

// Result of a failed handler; the base sends it as the error reply.
inline constexpr int kConfigureFailed = -1;

// Waits of the configuration reads: the generic read, the channel names and the first stream
// check wait this long; the second stream check waits as the adapter chooses.
inline constexpr int kConfigReadWaitMs = 1000;
inline constexpr int kAdapterChoosesWait = -1;

// The whole device rather than one channel.
inline constexpr int kWholeDevice = -1;

// Stream check: configuration 51 (52 bytes) and configuration 6 (224 bytes) of a channel. The
// stream needs decode parameters when block 51 holds kStreamNeedsKind at offset 4 and not
// kStreamExempt at offset 8, and block 6 has a nonzero byte at offset 136.
inline constexpr int kStreamExBlockSize = 52;
inline constexpr int kStreamBlockSize = 224;
inline constexpr int kStreamNeedsKind = 8;
inline constexpr int kStreamExempt = 10;
inline constexpr int kStreamFlagOffset = 136;

// Network change: the flag of the configuration-41 write, and the broadcast's two leading
// arguments and wait.
inline constexpr int kNetWriteFlag = 1;
inline constexpr int kBroadcastFirst = 1;
inline constexpr int kBroadcastSecond = -1;
inline constexpr int kBroadcastWaitMs = 10000;

// LAN search: worker slots, the wait of one adapter's search, the SubType of the start notice,
// and the protocols that must not search together (11 before 3, 0 before 5, 5 before 1).
inline constexpr int kSearchSlots = 10;
inline constexpr int kSearchWaitMs = 5000;
inline constexpr int kSearchStartSubType = -1;
inline constexpr int kSearchProtocol0 = 0;
inline constexpr int kSearchProtocol1 = 1;
inline constexpr int kSearchProtocol3 = 3;
inline constexpr int kSearchProtocol5 = 5;
inline constexpr int kSearchProtocol11 = 11;

// Qelv_IoControl: type of the alarm-output switch and the only Param5 a 273 may carry.
inline constexpr int kIoAlarmOutput = 1;

// Qelv_SendPtzCtrl commands the module issues itself; 259 to 261 pass the caller's command on.
inline constexpr int kPtzGetPresets = 10;
inline constexpr int kPtzGoToPreset = 11;
inline constexpr int kPtzAddPreset = 12;
inline constexpr int kPtzDeletePreset = 13;
inline constexpr int kPtzCruiseRun = 14;
inline constexpr int kPtzGetCruises = 36;
inline constexpr int kPtzAddCruisePoint = 37;
inline constexpr int kPtzDeleteCruisePoint = 38;
inline constexpr int kPtzClearCruise = 39;

// The flag argument of Qelv_SendPtzCtrl: 1 for preset and cruise commands, 0 for movements.
inline constexpr int kPtzFlagPreset = 1;
inline constexpr int kPtzFlagMove = 0;

// The channel's PTZ activity after a successful 261 command; other commands leave it alone.
// `stop` -1 matches either stop flag.
struct PTZ_ACTIVITY_RULE {
    int command;
    int stop;
    int32_t activity;
};
inline constexpr PTZ_ACTIVITY_RULE kPtzActivityRules[] = {
    {kPtzCruiseRun, 0, 3}, {kPtzCruiseRun, 1, 0}, {40, -1, 4}, {41, -1, 0},
    {44, -1, 1},           {45, -1, 0},           {48, -1, 2}, {49, -1, 0},
};

// Decoders. Configuration 49: an int, then one entry per output; the fields a link writes, as
// offsets within an entry. Configuration 5: the screen division of the outputs.
inline constexpr int kDecoderOutputs = 32;
inline constexpr size_t kTourHeaderSize = 4;
inline constexpr size_t kTourEntrySize = 21208;
inline constexpr size_t kTourBlockSize = kTourHeaderSize + kDecoderOutputs * kTourEntrySize;
inline constexpr size_t kTourEnabled = 0;
inline constexpr size_t kTourZeroFields[] = {8, 16, 672, 692};
inline constexpr size_t kTourRemoteOn = 56;
inline constexpr size_t kTourAddress = 92;
inline constexpr size_t kTourAddressSize = 64;
inline constexpr size_t kTourPort = 604;
inline constexpr size_t kTourUserName = 608;
inline constexpr size_t kTourPassWord = 640;
inline constexpr size_t kTourCredentialSize = 32;
inline constexpr size_t kTourChannel = 676;
inline constexpr size_t kScreenBlockSize = 2624;
inline constexpr size_t kScreenMode = 4;
inline constexpr size_t kScreenMask = 8;
inline constexpr size_t kScreenIndex = 12;
inline constexpr size_t kScreenClearedByte = 16;
inline constexpr int32_t kScreenOneOutput = 0;
inline constexpr int32_t kScreenAllOutputs = 2;
// The Channel of 271 that shows one output; the results of the decoder handlers.
inline constexpr int kScreenShowOne = 1;
inline constexpr int kDecoderDone = 1;
inline constexpr int kScreenSetDone = 0;

// 261 commands whose first parameter carries the caller's value (besides 14).
inline constexpr int kPtzValueCommands[] = {42, 43, 44, 45, 46, 47, 48, 49, 53, 54};

}  // namespace configure
