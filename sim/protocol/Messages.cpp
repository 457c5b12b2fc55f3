/*
 * Turns message bodies into bytes and back, and gives statuses, families and alarm kinds their
 * names. The fields carry no tags, so a write and its read must agree on order and widths and be
 * changed together. A read fills the fields first and reports success at the end; after false the
 * object may hold partial values and should be discarded. Some reads also reject codes outside
 * their enum, while others store the number as it came. Where a type has just one half here, the
 * other is inline in its declaration.
 */
#include "sim/protocol/Messages.h"

#include <strings.h>

namespace simproto {

// The texts are literals, so callers never free them. A number outside the enum, possible after a
// cast from the wire, passes the switch and gets the last text.
const char* StatusText(Status s) {
  switch (s) {
    case Status::kOk: return "ok";
    case Status::kBadPassword: return "wrong user name or password";
    case Status::kLoginRefused: return "login refused";
    case Status::kNotLoggedIn: return "not logged in";
    case Status::kBadRequest: return "bad request";
    case Status::kNotFound: return "not found";
    case Status::kUnsupported: return "unsupported";
    case Status::kBusy: return "busy";
    case Status::kTimeout: return "no answer in time";
    case Status::kDisconnected: return "not connected";
  }
  return "unknown status";
}

namespace {
// Indexed by the Family value, so the order must follow the enum.
const char* const kFamilyNames[] = {"ANY", "GT", "KLW", "SK", "YOKO"};
// Indexed by the AlarmKind value; a new kind needs a name here and a higher kAlarmKindCount, which
// bounds both functions that use this table.
const char* const kAlarmNames[] = {"sensor", "motion", "shelter", "videoloss", "diskfull", "diskerror"};
}  // namespace

const char* FamilyName(Family f) {
  const auto i = static_cast<size_t>(f);
  // Family values read from messages are not checked, so an index past the table, such as 9,
  // yields "?".
  return i < sizeof(kFamilyNames) / sizeof(kFamilyNames[0]) ? kFamilyNames[i] : "?";
}

// Starts at 1, so "ANY" is refused although FamilyName can return it. On failure *out is left
// untouched.
bool ParseFamily(const std::string& text, Family* out) {
  for (int i = 1; i <= 4; ++i) {
    if (strcasecmp(text.c_str(), kFamilyNames[i]) == 0) {
      *out = static_cast<Family>(i);
      return true;
    }
  }
  return false;
}

const char* AlarmKindName(AlarmKind k) {
  const auto i = static_cast<size_t>(k);
  return i < static_cast<size_t>(kAlarmKindCount) ? kAlarmNames[i] : "?";
}

// Ignores case and leaves *out untouched when no name matches.
bool ParseAlarmKind(const std::string& text, AlarmKind* out) {
  for (int i = 0; i < kAlarmKindCount; ++i) {
    if (strcasecmp(text.c_str(), kAlarmNames[i]) == 0) {
      *out = static_cast<AlarmKind>(i);
      return true;
    }
  }
  return false;
}

void DeviceInfo::write(ByteWriter& w) const {
  w.str(name);
  w.u8(static_cast<uint8_t>(family));
  w.i32(typeCode);
  w.str(serial);
  w.str(mac);
  w.i32(videoChannels);
  w.i32(alarmInputs);
  w.i32(alarmOutputs);
  w.i32(audioChannels);
  // Packs three flags into one byte: a device with talk and a full disk but no PTZ writes 1 + 4 =
  // 5.
  w.u8(static_cast<uint8_t>((talk ? 1 : 0) | (ptz ? 2 : 0) | (diskFull ? 4 : 0)));
}

bool DeviceInfo::read(ByteReader& r) {
  name = r.str();
  family = static_cast<Family>(r.u8());
  typeCode = r.i32();
  serial = r.str();
  mac = r.str();
  videoChannels = r.i32();
  alarmInputs = r.i32();
  alarmOutputs = r.i32();
  audioChannels = r.i32();
  // Bits above the three known ones are ignored.
  const uint8_t bits = r.u8();
  talk = bits & 1;
  ptz = bits & 2;
  diskFull = bits & 4;
  return r.ok();
}

void LoginRequest::write(ByteWriter& w) const {
  w.str(user);
  w.str(password);
}

bool LoginRequest::read(ByteReader& r) {
  user = r.str();
  password = r.str();
  return r.ok();
}

void StartLiveRequest::write(ByteWriter& w) const {
  w.i32(channel);
  w.u8(static_cast<uint8_t>(stream));
}

bool StartLiveRequest::read(ByteReader& r) {
  channel = r.i32();
  const uint8_t s = r.u8();
  stream = s == 0 ? StreamKind::kMain : StreamKind::kSub;
  // The raw byte is tested because the line above maps everything but 0 to kSub: a 2 would
  // otherwise pass as the sub stream.
  return r.ok() && s <= 1;
}

void StreamStarted::write(ByteWriter& w) const {
  w.u32(streamId);
  w.i32(width);
  w.i32(height);
  w.i32(fps);
  w.u64(total);
}

bool StreamStarted::read(ByteReader& r) {
  streamId = r.u32();
  width = r.i32();
  height = r.i32();
  fps = r.i32();
  total = r.u64();
  return r.ok();
}

// Writes the head alone. The payload follows as the rest of the body, so its length is not
// recorded here.
void MediaFrame::writeHead(ByteWriter& w) const {
  w.u32(streamId);
  w.u8(flags);
  w.u8(static_cast<uint8_t>(codec));
  w.u8(fps);
  w.u16(width);
  w.u16(height);
  w.u32(sampleRate);
  w.u8(bits);
  w.u64(timestampMs);
  w.u16(local.year);
  w.u8(local.month);
  w.u8(local.day);
  w.u8(local.hour);
  w.u8(local.minute);
  w.u8(local.second);
  w.u32(local.micros);
  w.u64(sequence);
}

// Leaves the reader at the first payload byte, which the caller takes from there.
bool MediaFrame::readHead(ByteReader& r) {
  streamId = r.u32();
  flags = r.u8();
  codec = static_cast<Codec>(r.u8());
  fps = r.u8();
  width = r.u16();
  height = r.u16();
  sampleRate = r.u32();
  bits = r.u8();
  timestampMs = r.u64();
  local.year = r.u16();
  local.month = r.u8();
  local.day = r.u8();
  local.hour = r.u8();
  local.minute = r.u8();
  local.second = r.u8();
  local.micros = r.u32();
  sequence = r.u64();
  return r.ok();
}

void AlarmEvent::write(ByteWriter& w) const {
  w.u8(static_cast<uint8_t>(kind));
  w.i32(channel);
  w.u8(active ? 1 : 0);
  // Written without a length, so both ends must be built with the same kAlarmStateBytes.
  w.raw(states, sizeof(states));
}

bool AlarmEvent::read(ByteReader& r) {
  const uint8_t k = r.u8();
  kind = static_cast<AlarmKind>(k);
  channel = r.i32();
  active = r.u8() != 0;
  for (auto& s : states) s = r.u8();
  // Kinds 0 to 5 pass; 6 and above fail, though kind has already been set.
  return r.ok() && k < kAlarmKindCount;
}

void PositionEvent::write(ByteWriter& w) const {
  w.u32(streamId);
  w.u64(total);
  w.u64(done);
}

bool PositionEvent::read(ByteReader& r) {
  streamId = r.u32();
  total = r.u64();
  done = r.u64();
  return r.ok();
}

bool StreamEndEvent::read(ByteReader& r) {
  streamId = r.u32();
  reason = static_cast<EndReason>(r.u8());
  return r.ok();
}

void PtzRequest::write(ByteWriter& w) const {
  w.i32(channel);
  w.u16(static_cast<uint16_t>(command));
  w.i32(speed);
  w.i32(preset);
  w.i32(cruise);
}

bool PtzRequest::read(ByteReader& r) {
  channel = r.i32();
  const uint16_t c = r.u16();
  command = static_cast<PtzCommand>(c);
  speed = r.i32();
  preset = r.i32();
  cruise = r.i32();
  // kCount is 21, so 20 (kCruiseClear) is the last command accepted. Speed, preset and cruise are
  // not range-checked here; that is left to the user of the request.
  return r.ok() && c < static_cast<uint16_t>(PtzCommand::kCount);
}

namespace {
// Shared by the current position and the presets, so both keep one layout.
void WritePosition(ByteWriter& w, const PtzPosition& p) {
  w.i32(p.pan);
  w.i32(p.tilt);
  w.i32(p.zoom);
}
PtzPosition ReadPosition(ByteReader& r) {
  PtzPosition p;
  p.pan = r.i32();
  p.tilt = r.i32();
  p.zoom = r.i32();
  return p;
}
}  // namespace

// Each list is preceded by its count. A cruise 1 through presets 3 and 5 is written as 1, 2, 3, 5,
// where the 2 is the number of points.
void PtzState::write(ByteWriter& w) const {
  WritePosition(w, position);
  w.u32(static_cast<uint32_t>(presets.size()));
  for (const auto& p : presets) {
    w.i32(p.first);
    WritePosition(w, p.second);
  }
  w.u32(static_cast<uint32_t>(cruises.size()));
  for (const auto& c : cruises) {
    w.i32(c.first);
    w.u32(static_cast<uint32_t>(c.second.size()));
    for (int32_t preset : c.second) w.i32(preset);
  }
}

bool PtzState::read(ByteReader& r) {
  position = ReadPosition(r);
  const uint32_t n = r.u32();
  // Cleared so that reading into a used object replaces its presets instead of adding to them.
  presets.clear();
  // The count comes from the message, so the loop also ends when the reader fails instead of
  // appending as many entries as were claimed.
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    // Read in a statement of its own, because C++ does not fix the order in which call arguments
    // are evaluated and the number must be read before the position.
    const int32_t number = r.i32();
    presets.emplace_back(number, ReadPosition(r));
  }
  const uint32_t cruiseCount = r.u32();
  cruises.clear();
  for (uint32_t i = 0; i < cruiseCount && r.ok(); ++i) {
    const int32_t number = r.i32();
    const uint32_t points = r.u32();
    std::vector<int32_t> presetNumbers;
    for (uint32_t k = 0; k < points && r.ok(); ++k) presetNumbers.push_back(r.i32());
    cruises.emplace_back(number, std::move(presetNumbers));
  }
  return r.ok();
}

void NetworkSettings::write(ByteWriter& w) const {
  w.str(ip);
  w.str(mask);
  w.str(gateway);
  w.str(extra);
  w.u16(port);
  w.u16(secondPort);
}

bool NetworkSettings::read(ByteReader& r) {
  ip = r.str();
  mask = r.str();
  gateway = r.str();
  extra = r.str();
  port = r.u16();
  secondPort = r.u16();
  return r.ok();
}

std::vector<uint8_t> NetworkSettings::encode() const {
  ByteWriter w;
  write(w);
  // The writer is local and about to go away, so its buffer is moved out rather than copied.
  return std::move(w.data());
}

bool NetworkSettings::decode(const std::vector<uint8_t>& bytes) {
  ByteReader r(bytes);
  // The block must fill the bytes exactly; leftovers make it fail. A plain read does not check
  // this, so it can be followed by other fields.
  return read(r) && r.remaining() == 0;
}

void TalkFormat::write(ByteWriter& w) const {
  w.u8(static_cast<uint8_t>(codec));
  w.i32(sampleRate);
  w.i32(bits);
}

bool TalkFormat::read(ByteReader& r) {
  codec = static_cast<Codec>(r.u8());
  sampleRate = r.i32();
  bits = r.i32();
  return r.ok();
}

void RecordQuery::write(ByteWriter& w) const {
  w.i32(channel);
  w.i64(start);
  w.i64(end);
  // A full signed integer, since kRecordTypeAny is -1; an entry has a definite type and needs just
  // one byte.
  w.i32(type);
  w.u8(pictures ? 1 : 0);
  w.i32(maxCount);
}

bool RecordQuery::read(ByteReader& r) {
  channel = r.i32();
  start = r.i64();
  end = r.i64();
  type = r.i32();
  pictures = r.u8() != 0;
  maxCount = r.i32();
  return r.ok();
}

void RecordEntry::write(ByteWriter& w) const {
  w.i32(channel);
  w.str(name);
  w.i64(start);
  w.i64(end);
  w.u64(size);
  w.u8(static_cast<uint8_t>(type));
  w.u8(picture ? 1 : 0);
}

bool RecordEntry::read(ByteReader& r) {
  channel = r.i32();
  name = r.str();
  start = r.i64();
  end = r.i64();
  size = r.u64();
  type = static_cast<RecordType>(r.u8());
  picture = r.u8() != 0;
  return r.ok();
}

bool PlaybackControlRequest::read(ByteReader& r) {
  streamId = r.u32();
  const uint8_t o = r.u8();
  op = static_cast<PlaybackOp>(o);
  value = r.i64();
  // Operations 0 to 3 pass. The value is not checked, as its meaning and range depend on the
  // operation.
  return r.ok() && o <= static_cast<uint8_t>(PlaybackOp::kSeekBytes);
}

bool DdnsAnswer::read(ByteReader& r) {
  address = r.str();
  port = r.u16();
  httpPort = r.u16();
  mediaPort = r.u16();
  return r.ok();
}

// Shares several fields with DeviceInfo but in another order, so the two bodies cannot be read as
// each other.
void SearchAnswer::write(ByteWriter& w) const {
  w.str(name);
  w.u8(static_cast<uint8_t>(family));
  w.str(ip);
  w.u16(port);
  w.str(mac);
  w.i32(typeCode);
  w.str(mask);
  w.str(gateway);
}

bool SearchAnswer::read(ByteReader& r) {
  name = r.str();
  family = static_cast<Family>(r.u8());
  ip = r.str();
  port = r.u16();
  mac = r.str();
  typeCode = r.i32();
  mask = r.str();
  gateway = r.str();
  return r.ok();
}

}  // namespace simproto
