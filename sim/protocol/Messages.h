#pragma once
// Message types and bodies of the devsim wire protocol (one protocol for all device families).
//
// How a vendor-library layer uses it: it does not build messages itself. It links the client
// library (sim/devlink/DeviceLink.h), which speaks this protocol, and turns the structures below
// into its vendor's records, codes and callbacks:
//   - DeviceInfo          -> the vendor's login/device block (channels, alarm counts, type code)
//   - MediaFrame          -> H.264 access units (Annex B, SPS/PPS/IDR in key frames) with time,
//                            size, rate and key flag; G.711 audio blocks. For GT devices the
//                            payload already carries the adapters' stream framing (flag kFramed).
//   - AlarmEvent          -> the vendor's alarm record / message code
//   - RecordEntry         -> the vendor's record-file entry
//   - NetworkSettings     -> the vendor's network block
// Each request below names its answer body; every answer starts with an int32 Status.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/protocol/SimConstants.h"
#include "sim/protocol/WireCodec.h"

namespace simproto {

enum class MsgType : uint16_t {
  // Requests (client -> device); answered by Reply.
  kLogin = 1,           // LoginRequest -> DeviceInfo
  kLogout = 2,          // - -> -
  kPing = 3,            // - -> -
  kDeviceInfo = 4,      // - -> DeviceInfo
  kStartLive = 5,       // StartLiveRequest -> StreamStarted
  kStopStream = 6,      // StreamRef -> - (live, playback and download streams)
  kKeyFrame = 7,        // StreamRef -> -
  kPtz = 8,             // PtzRequest -> -
  kPtzState = 9,        // ChannelRef -> PtzState
  kGetConfig = 10,      // ConfigRef -> bytes
  kSetConfig = 11,      // ConfigRef + bytes -> -
  kSetTime = 12,        // i64 epoch seconds -> -
  kGetTime = 13,        // - -> i64 epoch seconds
  kSetAlarmOutput = 14, // AlarmOutputRequest -> -
  kGetAlarmOutputs = 15,// - -> bytes (one byte per output, 1 = on)
  kStartTalk = 16,      // TalkFormat -> u32 talk id
  kStopTalk = 17,       // u32 talk id -> -
  kRecordSearch = 18,   // RecordQuery -> u32 count + RecordEntry...
  kPlayFile = 19,       // PlayFileRequest -> StreamStarted
  kPlayTime = 20,       // PlayTimeRequest -> StreamStarted
  kPlaybackControl = 21,// PlaybackControlRequest -> -
  kDownload = 22,       // PlayFileRequest -> StreamStarted
  kDdnsQuery = 23,      // str device id -> DdnsAnswer
  kReply = 100,         // i32 Status + answer body

  // One-way messages from the client, never answered.
  kTalkData = 150,      // u32 talk id + bytes

  // Pushed by the device (sequence number 0).
  kMediaFrame = 200,    // MediaFrame
  kAlarm = 201,         // AlarmEvent
  kPosition = 202,      // PositionEvent
  kStreamEnd = 203,     // StreamEndEvent
  kTalkAudio = 204,     // u32 talk id + u8 codec + bytes

  // LAN search over UDP (devsim's search port, loopback only).
  kSearchProbe = 250,   // u8 family filter (0 = any)
  kSearchAnswer = 251,  // SearchAnswer
};

enum class Status : int32_t {
  kOk = 0,
  kBadPassword = 1,    // wrong user name or password
  kLoginRefused = 2,   // the device refuses logins (fault) or is rebooting
  kNotLoggedIn = 3,
  kBadRequest = 4,     // a malformed body or a value out of range
  kNotFound = 5,       // unknown channel, stream, file, config block or device id
  kUnsupported = 6,    // the device has no such function (no PTZ, no audio ...)
  kBusy = 7,
  // Client-side outcomes (never sent by devsim).
  kTimeout = 100,      // no answer within the deadline
  kDisconnected = 101, // the link is not up or was lost during the request
};

const char* StatusText(Status s);

enum class Family : uint8_t { kAny = 0, kGt = 1, kKlw = 2, kSk = 3, kYoko = 4 };
const char* FamilyName(Family f);
// "GT", "KLW", "SK", "YOKO" (case-insensitive); false for anything else.
bool ParseFamily(const std::string& text, Family* out);

enum class Codec : uint8_t { kH264 = 1, kG711A = 2, kG711U = 3, kJpeg = 4 };

enum class AlarmKind : uint8_t {
  kSensor = 0,     // alarm input
  kMotion = 1,
  kShelter = 2,    // video cover
  kVideoLoss = 3,
  kDiskFull = 4,
  kDiskError = 5,
};
inline constexpr int kAlarmKindCount = 6;
const char* AlarmKindName(AlarmKind k);
bool ParseAlarmKind(const std::string& text, AlarmKind* out);

enum class StreamKind : uint8_t { kMain = 0, kSub = 1 };

struct DeviceInfo {
  std::string name;
  Family family = Family::kGt;
  int32_t typeCode = 0;
  std::string serial;      // the id the dynamic-DNS service knows the device by
  std::string mac;
  int32_t videoChannels = 0;
  int32_t alarmInputs = 0;
  int32_t alarmOutputs = 0;
  int32_t audioChannels = 0;  // channels below this number carry audio
  bool talk = false;
  bool ptz = false;
  bool diskFull = false;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

struct LoginRequest {
  std::string user;
  std::string password;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

struct StartLiveRequest {
  int32_t channel = 0;  // 0-based
  StreamKind stream = StreamKind::kMain;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

// Answer of every stream start. total: bytes of a download or file playback, seconds of a time
// playback, 0 for live.
struct StreamStarted {
  uint32_t streamId = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t fps = 0;
  uint64_t total = 0;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

struct StreamRef {
  uint32_t streamId = 0;
  void write(ByteWriter& w) const { w.u32(streamId); }
  bool read(ByteReader& r) { streamId = r.u32(); return r.ok(); }
};

struct ChannelRef {
  int32_t channel = 0;
  void write(ByteWriter& w) const { w.i32(channel); }
  bool read(ByteReader& r) { channel = r.i32(); return r.ok(); }
};

// Local date and time of a frame, as the device's clock shows it.
struct LocalTime {
  uint16_t year = 2000;
  uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
  uint32_t micros = 0;
};

enum MediaFlags : uint8_t {
  kFlagKey = 1,     // an IDR access unit (SPS, PPS, IDR)
  kFlagFramed = 2,  // the payload carries the adapters' stream framing (GT devices)
  kFlagAudio = 4,
};

// A pushed frame of a live, playback or download stream. The payload is the rest of the body.
struct MediaFrame {
  uint32_t streamId = 0;
  uint8_t flags = 0;
  Codec codec = Codec::kH264;
  uint8_t fps = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t sampleRate = 0;  // audio
  uint8_t bits = 0;         // audio: bits per decoded sample
  uint64_t timestampMs = 0; // device clock, milliseconds since 1970
  LocalTime local;
  uint64_t sequence = 0;    // frame number in the stream
  bool key() const { return flags & kFlagKey; }
  bool audio() const { return flags & kFlagAudio; }
  void writeHead(ByteWriter& w) const;
  bool readHead(ByteReader& r);
};

struct AlarmEvent {
  AlarmKind kind = AlarmKind::kMotion;
  int32_t channel = 0;  // 0-based; alarm input index for sensor alarms, -1 for disk alarms
  bool active = true;
  uint8_t states[kAlarmStateBytes] = {};
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

struct PositionEvent {
  uint32_t streamId = 0;
  uint64_t total = 0;   // bytes (download, file playback) or seconds (time playback)
  uint64_t done = 0;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

enum class EndReason : uint8_t { kFinished = 0, kStopped = 1, kError = 2 };
struct StreamEndEvent {
  uint32_t streamId = 0;
  EndReason reason = EndReason::kFinished;
  void write(ByteWriter& w) const { w.u32(streamId); w.u8(static_cast<uint8_t>(reason)); }
  bool read(ByteReader& r);
};

enum class PtzCommand : uint16_t {
  kStop = 0,
  kUp, kDown, kLeft, kRight, kUpLeft, kUpRight, kDownLeft, kDownRight,
  kZoomIn, kZoomOut, kFocusNear, kFocusFar, kIrisOpen, kIrisClose,
  kPresetSet, kPresetGoto, kPresetClear,
  kCruiseAdd, kCruiseDelete, kCruiseClear,
  kCount
};

struct PtzRequest {
  int32_t channel = 0;
  PtzCommand command = PtzCommand::kStop;
  int32_t speed = 1;    // 1-8 for moves
  int32_t preset = 0;   // 1..kPtzMaxPreset for preset and cruise point commands
  int32_t cruise = 0;   // 1..kPtzMaxCruise for cruise commands
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

struct PtzPosition {
  int32_t pan = 0, tilt = 0, zoom = 0;
  bool operator==(const PtzPosition& o) const { return pan == o.pan && tilt == o.tilt && zoom == o.zoom; }
};

struct PtzState {
  PtzPosition position;
  std::vector<std::pair<int32_t, PtzPosition>> presets;  // by preset number, ascending
  // By cruise number, ascending: the preset numbers of its points in order. Empty cruises are absent.
  std::vector<std::pair<int32_t, std::vector<int32_t>>> cruises;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

// Configuration block types with a meaning; any other type is kept as bytes per channel.
enum ConfigType : uint32_t {
  kConfigChannelName = 1,  // UTF-8 text of the channel's name (channel 0-based)
  kConfigNetwork = 2,      // NetworkSettings (channel ignored)
};

struct ConfigRef {
  uint32_t type = 0;
  int32_t channel = 0;
  void write(ByteWriter& w) const { w.u32(type); w.i32(channel); }
  bool read(ByteReader& r) { type = r.u32(); channel = r.i32(); return r.ok(); }
};

struct NetworkSettings {
  std::string ip, mask, gateway, extra;
  uint16_t port = 0;
  uint16_t secondPort = 0;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
  std::vector<uint8_t> encode() const;
  bool decode(const std::vector<uint8_t>& bytes);
};

struct AlarmOutputRequest {
  int32_t index = 0;
  bool on = false;
  void write(ByteWriter& w) const { w.i32(index); w.u8(on ? 1 : 0); }
  bool read(ByteReader& r) { index = r.i32(); on = r.u8() != 0; return r.ok(); }
};

struct TalkFormat {
  Codec codec = Codec::kG711A;
  int32_t sampleRate = 8000;
  int32_t bits = 16;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

enum class RecordType : uint8_t { kRegular = 0, kAlarm = 1, kMotion = 2, kManual = 3 };
inline constexpr int32_t kRecordTypeAny = -1;

struct RecordQuery {
  int32_t channel = 0;
  int64_t start = 0;  // epoch seconds
  int64_t end = 0;
  int32_t type = kRecordTypeAny;  // RecordType or kRecordTypeAny
  bool pictures = false;
  int32_t maxCount = 100;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

struct RecordEntry {
  int32_t channel = 0;
  std::string name;
  int64_t start = 0;
  int64_t end = 0;
  uint64_t size = 0;   // bytes
  RecordType type = RecordType::kRegular;
  bool picture = false;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

struct PlayFileRequest {
  std::string name;
  void write(ByteWriter& w) const { w.str(name); }
  bool read(ByteReader& r) { name = r.str(); return r.ok(); }
};

struct PlayTimeRequest {
  int32_t channel = 0;
  int64_t start = 0;
  int64_t end = 0;
  void write(ByteWriter& w) const { w.i32(channel); w.i64(start); w.i64(end); }
  bool read(ByteReader& r) { channel = r.i32(); start = r.i64(); end = r.i64(); return r.ok(); }
};

enum class PlaybackOp : uint8_t {
  kPause = 0,      // value 1 pauses, 0 resumes
  kSpeed = 1,      // value: per cent of real time, kSpeedMin..kSpeedMax
  kSeekSeconds = 2,// value: seconds from the start of the stream
  kSeekBytes = 3,  // value: byte offset (file playback and download)
};

struct PlaybackControlRequest {
  uint32_t streamId = 0;
  PlaybackOp op = PlaybackOp::kPause;
  int64_t value = 0;
  void write(ByteWriter& w) const { w.u32(streamId); w.u8(static_cast<uint8_t>(op)); w.i64(value); }
  bool read(ByteReader& r);
};

struct DdnsAnswer {
  std::string address;
  uint16_t port = 0;       // the device's command port
  uint16_t httpPort = 0;
  uint16_t mediaPort = 0;
  void write(ByteWriter& w) const { w.str(address); w.u16(port); w.u16(httpPort); w.u16(mediaPort); }
  bool read(ByteReader& r);
};

struct SearchAnswer {
  std::string name;
  Family family = Family::kGt;
  std::string ip;
  uint16_t port = 0;
  std::string mac;
  int32_t typeCode = 0;
  std::string mask;
  std::string gateway;
  void write(ByteWriter& w) const;
  bool read(ByteReader& r);
};

}  // namespace simproto
