#pragma once
// Numbers of the simulated device world, shared by devsim, the client library and the tests.
#include <cstdint>

namespace simproto {

// Every message starts with this word ("TVSM" in little-endian byte order).
inline constexpr uint32_t kMagic = 0x4D535654;
inline constexpr uint16_t kProtocolVersion = 1;
// A body larger than this is a corrupt stream: the connection is closed.
inline constexpr uint32_t kMaxBodySize = 8u * 1024 * 1024;
// The latest time (seconds since 1970, the end of year 9999) a device clock can be set to; in
// milliseconds it still fits 64 bits with room for any offset.
inline constexpr int64_t kMaxDeviceClockSeconds = 253402300799;

// Keep-alive: the client pings this often; a link on which nothing arrived for the loss time is
// taken as lost. devsim closes a session on which nothing arrived for its idle time.
inline constexpr int kKeepAliveIntervalMs = 2000;
inline constexpr int kLossTimeoutMs = 6000;
inline constexpr int kDeviceIdleTimeoutMs = 20000;
// Default deadline of a request that has no deadline of its own.
inline constexpr int kDefaultRequestTimeoutMs = 5000;

// Default ports of the families (the device listens on its own loopback address).
inline constexpr uint16_t kDefaultPortGt = 6036;
inline constexpr uint16_t kDefaultPortKlw = 5000;
inline constexpr uint16_t kDefaultPortSk = 37777;
inline constexpr uint16_t kDefaultPortYoko = 554;
// Services of devsim itself (on 127.0.0.1 unless the command line says otherwise).
inline constexpr uint16_t kDefaultControlPort = 17600;
inline constexpr uint16_t kDefaultSearchPort = 17601;
inline constexpr uint16_t kDefaultDdnsPort = 17602;

// Device audio: G.711 at 8000 Hz, one block every 20 ms.
inline constexpr int kAudioSampleRate = 8000;
inline constexpr int kAudioBlockSamples = 160;
inline constexpr int kAudioBlockIntervalMs = 20;
inline constexpr int kAudioBitsPerSample = 16;  // bits of the decoded samples

// Alarm state blocks carry one byte per channel.
inline constexpr int kAlarmStateBytes = 32;

// A PTZ move command moves the head by this many units per speed step (speed 1-8).
inline constexpr int kPtzStepPerSpeed = 5;
// Presets are numbered 1..kPtzMaxPreset.
inline constexpr int kPtzMaxPreset = 255;
// Cruises are numbered 1..kPtzMaxCruise and hold at most kPtzMaxCruisePoints points.
inline constexpr int kPtzMaxCruise = 64;
inline constexpr int kPtzMaxCruisePoints = 64;

// Playback speed in per cent of real time; the allowed range.
inline constexpr int kSpeedNormal = 100;
inline constexpr int kSpeedMin = 25;
inline constexpr int kSpeedMax = 1600;

}  // namespace simproto
