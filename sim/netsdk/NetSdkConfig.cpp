// Configuration blocks, device state queries, PTZ, alarm outputs and key-frame requests.
#include <algorithm>
#include <cstring>

#include "sim/netsdk/GbkText.h"
#include "sim/netsdk/NetSdkState.h"

using namespace sknet;

namespace {

// The shared pointer keeps the login and its link alive for the whole call, even when another
// thread logs out meanwhile. On null the error is already set, so callers just return 0.
std::shared_ptr<Login> LoginOrFail(int handle) {
  auto login = Library::Get().FindLogin(handle);
  if (!login) SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
  return login;
}

// Fills a fixed text field of a caller's block. At most size - 1 bytes are copied over the zeroed
// field, so a terminator is left: a 16-byte field takes 15 bytes of text. The size must be at
// least 1, as size - 1 is unsigned.
void CopyText(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(size - 1, text.size()));
}

// Reads a field that may be filled to its last byte without a terminator; strnlen then stops at
// the field's end.
std::string TextOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A negative channel reads the names of all channels, one request each; otherwise only that
// channel is asked and the other names stay empty. A channel number the device does not have gives
// success without a name. The first failing request ends the call with 0 and leaves the block
// partly filled.
int ReadChannels(Login& login, int channel, SK_CHANNEL_BLOCK* block) {
  std::memset(block, 0, sizeof(*block));
  // The device may report more channels than the block has entries, so the smaller number bounds
  // the requests and the writes.
  const int channels = std::min(login.info.videoChannels, kSkChannelEntries);
  // Every entry gets its number, also those beyond the device's channels, so index and channel
  // number agree throughout the block.
  for (int c = 0; c < kSkChannelEntries; ++c) block->channels[c].channel = c;
  for (int c = 0; c < channels; ++c) {
    if (channel >= 0 && c != channel) continue;
    std::vector<uint8_t> name;
    const simproto::Status s = login.link->getConfig(simproto::kConfigChannelName, c, &name);
    if (s != simproto::Status::kOk) return FailWith(s);
    // The conversion comes before the cut, so the field's limit counts GBK bytes and not the
    // longer UTF-8 form.
    CopyText(block->channels[c].name, sizeof(block->channels[c].name),
             Utf8ToGbk(std::string(name.begin(), name.end())));
  }
  return 1;
}

// The block is cleared only after the device has answered, so a failed request leaves the caller's
// buffer as it was. The texts are copied as they come, without the conversion channel names get.
int ReadNetwork(Login& login, SK_NET_BLOCK* block) {
  simproto::NetworkSettings net;
  const simproto::Status s = login.link->getNetwork(&net);
  if (s != simproto::Status::kOk) return FailWith(s);
  std::memset(block, 0, sizeof(*block));
  block->port = net.port;
  block->secondPort = net.secondPort;
  CopyText(block->ip, sizeof(block->ip), net.ip);
  CopyText(block->mask, sizeof(block->mask), net.mask);
  CopyText(block->gateway, sizeof(block->gateway), net.gateway);
  CopyText(block->extra, sizeof(block->extra), net.extra);
  return 1;
}

}  // namespace

// Command and buffer size together choose the block. A buffer may be larger than its block; the
// length really filled goes to returned, which may be null and is written only on success.
SKNET_API int SKNET_GetDevConfig(int handle, int command, int channel, void* buffer, int size, int* returned, int) {
  auto login = LoginOrFail(handle);
  if (!login) return 0;
  if (!buffer || size <= 0) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  int ok = 0;
  int length = 0;
  // One command serves two layouts, told apart by size alone. The channel block is tested first,
  // and a buffer too small for it but large enough for the attributes gets those. With the tests
  // swapped, a buffer that fits both would get the attributes.
  if (command == SKNET_CFG_DEVICE && size >= static_cast<int>(sizeof(SK_CHANNEL_BLOCK))) {
    ok = ReadChannels(*login, channel, static_cast<SK_CHANNEL_BLOCK*>(buffer));
    length = sizeof(SK_CHANNEL_BLOCK);
  } else if (command == SKNET_CFG_DEVICE && size >= static_cast<int>(sizeof(SK_DEVICE_ATTRIBUTES))) {
    simproto::DeviceInfo info;
    const simproto::Status s = login->link->deviceInfo(&info);
    if (s != simproto::Status::kOk) return FailWith(s);
    auto* attr = static_cast<SK_DEVICE_ATTRIBUTES*>(buffer);
    std::memset(attr, 0, sizeof(*attr));
    attr->audioChannels = static_cast<uint8_t>(info.audioChannels);
    // The device only tells whether it can talk, which is reported here as one talk channel or
    // none.
    attr->talkChannels = info.talk ? 1 : 0;
    ok = 1;
    length = sizeof(SK_DEVICE_ATTRIBUTES);
  } else if (command == SKNET_CFG_NETWORK && size >= static_cast<int>(sizeof(SK_NET_BLOCK))) {
    ok = ReadNetwork(*login, static_cast<SK_NET_BLOCK*>(buffer));
    length = sizeof(SK_NET_BLOCK);
  } else {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  // When a read helper fails, FailWith has already recorded the reason, so neither the length nor
  // the error is touched here.
  if (ok && returned) *returned = length;
  if (ok) SetLastError(SKNET_OK);
  return ok;
}

// Only the network block can be written, and its size must match exactly, while reading accepts a
// larger buffer. All settings go to the device in one request, so a caller who wants to change one
// field should read the block first and send it back whole.
SKNET_API int SKNET_SetDevConfig(int handle, int command, int, const void* buffer, int size, int) {
  auto login = LoginOrFail(handle);
  if (!login) return 0;
  if (command != SKNET_CFG_NETWORK || !buffer || size != static_cast<int>(sizeof(SK_NET_BLOCK))) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  const auto* block = static_cast<const SK_NET_BLOCK*>(buffer);
  simproto::NetworkSettings net;
  net.ip = TextOf(block->ip, sizeof(block->ip));
  net.mask = TextOf(block->mask, sizeof(block->mask));
  net.gateway = TextOf(block->gateway, sizeof(block->gateway));
  net.extra = TextOf(block->extra, sizeof(block->extra));
  net.port = block->port;
  net.secondPort = block->secondPort;
  const simproto::Status s = login->link->setNetwork(net);
  if (s != simproto::Status::kOk) return FailWith(s);
  SetLastError(SKNET_OK);
  return 1;
}

// Answers from the device information kept at login, without asking the device. A device that
// cannot talk is no error: the call succeeds with a count of 0.
SKNET_API int SKNET_QueryDevState(int handle, int type, void* buffer, int size, int* returned, int) {
  auto login = LoginOrFail(handle);
  if (!login) return 0;
  if (type != SKNET_STATE_TALK_FORMATS || !buffer || size < static_cast<int>(sizeof(SK_TALK_FORMAT_LIST))) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  auto* list = static_cast<SK_TALK_FORMAT_LIST*>(buffer);
  std::memset(list, 0, sizeof(*list));
  if (login->info.talk) {
    // The simulated devices talk G.711 at 8000 Hz in both laws.
    list->count = 2;
    list->formats[0] = SK_TALK_FORMAT{2, 16, 8000, {}};
    list->formats[1] = SK_TALK_FORMAT{4, 16, 8000, {}};
  }
  if (returned) *returned = sizeof(SK_TALK_FORMAT_LIST);
  SetLastError(SKNET_OK);
  return 1;
}

// The meaning of p1 and p2 depends on the command. Moves take their speed from p2, preset commands
// take the preset number from p2, and cruise commands take the cruise from p1 and the preset from
// p2.
SKNET_API int SKNET_PTZControl(int handle, int channel, int command, int p1, int p2, int, uint8_t flag) {
  auto login = LoginOrFail(handle);
  if (!login) return 0;
  using simproto::PtzCommand;
  simproto::PtzRequest request;
  request.channel = channel;
  // Speeds outside 1 to 8 are pulled to the nearest end: 0 becomes 1 and 20 becomes 8. The value
  // is also filled in for preset commands, where p2 is a preset number.
  request.speed = std::clamp(p2, 1, 8);
  switch (command) {
    case SKNET_PTZ_UP: request.command = PtzCommand::kUp; break;
    case SKNET_PTZ_DOWN: request.command = PtzCommand::kDown; break;
    case SKNET_PTZ_LEFT: request.command = PtzCommand::kLeft; break;
    case SKNET_PTZ_RIGHT: request.command = PtzCommand::kRight; break;
    case SKNET_PTZ_ZOOM_IN: request.command = PtzCommand::kZoomIn; break;
    case SKNET_PTZ_ZOOM_OUT: request.command = PtzCommand::kZoomOut; break;
    case SKNET_PTZ_FOCUS_NEAR: request.command = PtzCommand::kFocusNear; break;
    case SKNET_PTZ_FOCUS_FAR: request.command = PtzCommand::kFocusFar; break;
    case SKNET_PTZ_IRIS_OPEN: request.command = PtzCommand::kIrisOpen; break;
    case SKNET_PTZ_IRIS_CLOSE: request.command = PtzCommand::kIrisClose; break;
    case SKNET_PTZ_UP_LEFT: request.command = PtzCommand::kUpLeft; break;
    case SKNET_PTZ_UP_RIGHT: request.command = PtzCommand::kUpRight; break;
    case SKNET_PTZ_DOWN_LEFT: request.command = PtzCommand::kDownLeft; break;
    case SKNET_PTZ_DOWN_RIGHT: request.command = PtzCommand::kDownRight; break;
    case SKNET_PTZ_GOTO_PRESET: request.command = PtzCommand::kPresetGoto; break;
    case SKNET_PTZ_SET_PRESET: request.command = PtzCommand::kPresetSet; break;
    case SKNET_PTZ_CLEAR_PRESET: request.command = PtzCommand::kPresetClear; break;
    case SKNET_PTZ_CRUISE_ADD_POINT: request.command = PtzCommand::kCruiseAdd; break;
    case SKNET_PTZ_CRUISE_DELETE_POINT: request.command = PtzCommand::kCruiseDelete; break;
    case SKNET_PTZ_CRUISE_CLEAR: request.command = PtzCommand::kCruiseClear; break;
    default:
      // Scans, tours and the other commands of the family are not offered by these devices.
      SetLastError(SKNET_ERR_UNSUPPORTED);
      return 0;
  }
  // These range tests rely on how the command constants are numbered. A new case in the switch
  // whose value falls inside one of the ranges is treated as a cruise or preset command, so check
  // its value against both.
  const bool cruise = command >= SKNET_PTZ_CRUISE_ADD_POINT && command <= SKNET_PTZ_CRUISE_CLEAR;
  const bool preset = cruise || (command >= SKNET_PTZ_GOTO_PRESET && command <= SKNET_PTZ_CLEAR_PRESET);
  // Cruise commands count as preset commands too, because a cruise point names a preset. The stop
  // flag is ignored for both groups, as they are no movements to be ended.
  if (preset) request.preset = p2;
  if (cruise) request.cruise = p1;
  // A move with the stop flag ends the movement.
  if (!preset && flag != 0) request.command = PtzCommand::kStop;
  const simproto::Status s = login->link->ptz(request);
  if (s != simproto::Status::kOk) return FailWith(s);
  SetLastError(SKNET_OK);
  return 1;
}

// The value holds two 16-bit numbers, the output's index and then its state, and any state but 0
// switches the output on. One call sets one output; bytes after the first four are ignored.
SKNET_API int SKNET_IOControl(int handle, int type, void* value, int size) {
  auto login = LoginOrFail(handle);
  if (!login) return 0;
  if (type != SKNET_IO_ALARM_OUTPUT) {
    SetLastError(SKNET_ERR_UNSUPPORTED);
    return 0;
  }
  if (!value || size < 4) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  uint16_t index = 0, state = 0;
  // Copied byte by byte because the caller's pointer need not be aligned for a 16-bit read.
  std::memcpy(&index, value, 2);
  std::memcpy(&state, static_cast<const uint8_t*>(value) + 2, 2);
  const simproto::Status s = login->link->setAlarmOutput(index, state != 0);
  if (s != simproto::Status::kOk) return FailWith(s);
  SetLastError(SKNET_OK);
  return 1;
}

// The stream is named by login, channel and kind instead of its own handle, so it must already be
// running as a live stream of this library. Stream 0 means main and any other number sub. A stream
// that SKNET_RealPlay opened with type 2 is a main stream and is found under 0.
SKNET_API int SKNET_MakeKeyFrame(int handle, int channel, int stream) {
  Library& lib = Library::Get();
  const auto kind = stream == 0 ? simproto::StreamKind::kMain : simproto::StreamKind::kSub;
  std::shared_ptr<Stream> live;
  {
    // The lock covers only the scan. The shared pointer keeps the stream alive for the request,
    // which waits for the device and must not hold up every other call meanwhile.
    std::lock_guard<std::mutex> lock(lib.mu);
    for (auto& entry : lib.streams) {
      const Stream& s = *entry.second;
      // If several live streams match, the one with the lowest handle is used, as the map is
      // ordered by handle.
      if (s.kind == StreamKind::kLive && s.login->handle == handle && s.channel == channel && s.liveKind == kind) {
        live = entry.second;
        break;
      }
    }
  }
  if (!live) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  const simproto::Status s = live->login->link->requestKeyFrame(live->streamId);
  if (s != simproto::Status::kOk) return FailWith(s);
  SetLastError(SKNET_OK);
  return 1;
}
