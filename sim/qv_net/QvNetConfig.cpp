// Configuration blocks of qv_net: device, network and time blocks, key-frame requests and PTZ.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "sim/qv_net/QvNetSession.h"

namespace qvnet {

using simproto::Status;

namespace {

// Device speeds run 1-8; the library's PTZ speed 0-4.
constexpr int kDeviceSpeedPerStep = 2;
constexpr int kMaxLibrarySpeed = 4;

void ParseAddress(const std::string& text, uint8_t out[4]) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  std::memset(out, 0, 4);
  if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 || c > 255 ||
      d > 255) {
    return;
  }
  out[0] = static_cast<uint8_t>(a);
  out[1] = static_cast<uint8_t>(b);
  out[2] = static_cast<uint8_t>(c);
  out[3] = static_cast<uint8_t>(d);
}

std::string AddressText(const uint8_t in[4]) {
  return std::to_string(in[0]) + "." + std::to_string(in[1]) + "." + std::to_string(in[2]) + "." +
         std::to_string(in[3]);
}

// Writes *out only when it returns true. setConfig tries this lookup last, so a command that is
// neither a settings block, a key-frame request nor listed here ends as a parameter error.
bool MapPtz(int command, simproto::PtzCommand* out) {
  using simproto::PtzCommand;
  switch (command) {
    case QV_PTZ_UP: *out = PtzCommand::kUp; return true;
    case QV_PTZ_DOWN: *out = PtzCommand::kDown; return true;
    case QV_PTZ_LEFT: *out = PtzCommand::kLeft; return true;
    case QV_PTZ_RIGHT: *out = PtzCommand::kRight; return true;
    case QV_PTZ_FOCUS_FAR: *out = PtzCommand::kFocusFar; return true;
    case QV_PTZ_FOCUS_NEAR: *out = PtzCommand::kFocusNear; return true;
    case QV_PTZ_ZOOM_OUT: *out = PtzCommand::kZoomOut; return true;
    case QV_PTZ_ZOOM_IN: *out = PtzCommand::kZoomIn; return true;
    case QV_PTZ_IRIS_CLOSE: *out = PtzCommand::kIrisClose; return true;
    case QV_PTZ_IRIS_OPEN: *out = PtzCommand::kIrisOpen; return true;
    case QV_PTZ_STOP: *out = PtzCommand::kStop; return true;
    case QV_PTZ_SET_PRESET: *out = PtzCommand::kPresetSet; return true;
    case QV_PTZ_UP_LEFT: *out = PtzCommand::kUpLeft; return true;
    case QV_PTZ_UP_RIGHT: *out = PtzCommand::kUpRight; return true;
    case QV_PTZ_DOWN_LEFT: *out = PtzCommand::kDownLeft; return true;
    case QV_PTZ_DOWN_RIGHT: *out = PtzCommand::kDownRight; return true;
    default: return false;
  }
}

// Folds the link's status into the library's codes. A bad request and an unknown item both count
// as the caller's parameter error, and a status not listed becomes the generic error.
int Result(Status s) {
  switch (s) {
    case Status::kOk: return 0;
    case Status::kDisconnected: return QV_ERR_DISCONNECTED;
    case Status::kBadRequest: case Status::kNotFound: return QV_ERR_PARAMETER;
    default: return QV_ERR_GENERIC;
  }
}

}  // namespace

// *length works both ways: on entry it is the room in the buffer, on success the number of bytes
// written. On an error both the buffer and *length stay as the caller passed them.
int Session::getConfig(uint32_t command, void* buffer, int* length) {
  if (!buffer || !length) return QV_ERR_PARAMETER;
  switch (command) {
    case QV_CFG_DEVICE: {
      if (*length < static_cast<int>(sizeof(QV_DEVICE_CONFIG))) return QV_ERR_BUFFER;
      simproto::DeviceInfo info;
      const Status s = m_link.deviceInfo(&info);
      if (s != Status::kOk) return Result(s);
      // Zeroed as a whole, so the fields not filled here reach the caller as 0 instead of stack
      // contents.
      QV_DEVICE_CONFIG block{};
      block.channelCount = info.videoChannels;
      // The block is built locally and copied bytewise because the caller's buffer is untyped and
      // need not be aligned for the struct.
      std::memcpy(buffer, &block, sizeof(block));
      *length = sizeof(block);
      return 0;
    }
    case QV_CFG_NETWORK: return readNetwork(buffer, length);
    case QV_CFG_TIME: return readTime(buffer, length);
    default: return QV_ERR_PARAMETER;
  }
}

// The two settings blocks are picked out first. For every other command the buffer is read as a
// QV_COMMAND_BLOCK, and its size is checked before the command is looked up, so an unknown command
// with a short buffer reports QV_ERR_BUFFER, not QV_ERR_PARAMETER.
int Session::setConfig(uint32_t command, const void* buffer, int length) {
  if (!buffer) return QV_ERR_PARAMETER;
  switch (command) {
    case QV_CFG_SET_NETWORK: {
      if (length < static_cast<int>(sizeof(QV_NETWORK_CONFIG))) return QV_ERR_BUFFER;
      QV_NETWORK_CONFIG block;
      std::memcpy(&block, buffer, sizeof(block));
      return writeNetwork(block);
    }
    case QV_CFG_SET_TIME: {
      if (length < static_cast<int>(sizeof(QV_TIME_CONFIG))) return QV_ERR_BUFFER;
      QV_TIME_CONFIG block;
      std::memcpy(&block, buffer, sizeof(block));
      return writeTime(block);
    }
    default: break;
  }
  if (length < static_cast<int>(sizeof(QV_COMMAND_BLOCK))) return QV_ERR_BUFFER;
  QV_COMMAND_BLOCK block;
  std::memcpy(&block, buffer, sizeof(block));
  if (command == QV_CFG_KEY_FRAME) return keyFrame(block);
  simproto::PtzCommand ptzCommand;
  if (!MapPtz(static_cast<int>(command), &ptzCommand)) return QV_ERR_PARAMETER;
  return ptz(ptzCommand, block);
}

// Works only for a live stream that startVideo has entered in m_video: the channel and the main or
// sub choice are matched there to get the link's stream id. Commands 0 and 1 mean the main stream,
// and another value such as 2 means the sub stream.
int Session::keyFrame(const QV_COMMAND_BLOCK& block) {
  // A key-frame request carries the stream where a PTZ command carries its command.
  const bool sub = block.command != 0 && block.command != 1;
  // 0 stands for no match. If several handles show the same stream, the one with the highest
  // handle wins, since the map is walked in key order. The lock covers only this search, not the
  // request to the device.
  uint32_t linkStream = 0;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    for (const auto& entry : m_video) {
      if (entry.second.channel == block.channel && entry.second.sub == sub) linkStream = entry.second.linkStream;
    }
  }
  if (linkStream == 0) return QV_ERR_HANDLE;
  return Result(m_link.requestKeyFrame(linkStream));
}

int Session::ptz(simproto::PtzCommand command, const QV_COMMAND_BLOCK& block) {
  simproto::PtzRequest request;
  request.channel = block.channel;
  request.command = command;
  if (command == simproto::PtzCommand::kPresetSet) {
    // A preset command carries the preset number where a move carries its speed.
    request.preset = block.value;
  } else {
    // Out-of-range speeds are clamped, not refused, and then doubled: 3 gives 6, and 7 is cut to 4
    // and gives 8. Speed 0 would double to 0, below the device's lowest speed, so it becomes 1, as
    // does a negative value.
    const int speed = block.value < 0 ? 0 : block.value > kMaxLibrarySpeed ? kMaxLibrarySpeed : block.value;
    request.speed = speed == 0 ? 1 : speed * kDeviceSpeedPerStep;
  }
  return Result(m_link.ptz(request));
}

int Session::readNetwork(void* buffer, int* length) {
  if (*length < static_cast<int>(sizeof(QV_NETWORK_CONFIG))) return QV_ERR_BUFFER;
  simproto::NetworkSettings n;
  const Status s = m_link.getNetwork(&n);
  if (s != Status::kOk) return Result(s);
  QV_NETWORK_CONFIG block{};
  // Carries the struct's own size, as readTime does for its block.
  block.size = sizeof(block);
  ParseAddress(n.ip, block.ip);
  ParseAddress(n.mask, block.mask);
  ParseAddress(n.gateway, block.gateway);
  block.port = n.port;
  std::memcpy(buffer, &block, sizeof(block));
  *length = sizeof(block);
  return 0;
}

// Reads the current settings, changes some and writes the whole set back, so the fields not
// assigned here return to the device as it reported them. If the read fails, nothing is written.
int Session::writeNetwork(const QV_NETWORK_CONFIG& block) {
  // Keeps the port in 1-65535, so the narrowing to 16 bits below cannot change its value.
  if (block.port <= 0 || block.port > 65535) return QV_ERR_PARAMETER;
  simproto::NetworkSettings n;
  const Status s = m_link.getNetwork(&n);
  if (s != Status::kOk) return Result(s);
  n.ip = AddressText(block.ip);
  n.gateway = AddressText(block.gateway);
  n.port = static_cast<uint16_t>(block.port);
  return Result(m_link.setNetwork(n));
}

int Session::readTime(void* buffer, int* length) {
  if (*length < static_cast<int>(sizeof(QV_TIME_CONFIG))) return QV_ERR_BUFFER;
  int64_t now = 0;
  const Status s = m_link.getTime(&now);
  if (s != Status::kOk) return Result(s);
  // The clock's display form is a block the device keeps; a device that has none shows 24 hours.
  QV_TIME_CONFIG block{};
  // Only a stored block of at least the full struct size is used. With a shorter one or none, the
  // zeroed block stands and hour12 is 0, which selects the 24-hour form.
  std::vector<uint8_t> kept;
  if (m_link.getConfig(QV_CFG_TIME, 0, &kept) == Status::kOk && kept.size() >= sizeof(block)) {
    std::memcpy(&block, kept.data(), sizeof(block));
  }
  // Set after the copy, because the stored block overwrites the whole struct. The date and time
  // fields below replace stored values for the same reason.
  block.size = sizeof(block);
  const time_t t = static_cast<time_t>(now);
  struct tm local {};
  localtime_r(&t, &local);
  block.year = local.tm_year + 1900;
  block.month = local.tm_mon + 1;
  block.day = local.tm_mday;
  // In 12-hour form the hour runs 0-11, with the half of the day in afternoon: 15:00 becomes 3
  // with afternoon 1, noon 0 with 1, and midnight 0 with 0. hour12 must already be loaded from the
  // stored block here.
  block.hour = block.hour12 ? local.tm_hour % 12 : local.tm_hour;
  block.afternoon = block.hour12 && local.tm_hour >= 12 ? 1 : 0;
  block.minute = local.tm_min;
  block.second = local.tm_sec;
  std::memcpy(buffer, &block, sizeof(block));
  *length = sizeof(block);
  return 0;
}

int Session::writeTime(const QV_TIME_CONFIG& block) {
  // Mirrors readTime: a 12-hour block carries 0-11, so an hour of 12 is refused there but valid in
  // 24-hour form.
  const int hourLimit = block.hour12 ? 12 : 24;
  if (block.month < 1 || block.month > 12 || block.day < 1 || block.day > 31 || block.hour < 0 ||
      block.hour >= hourLimit || block.minute < 0 || block.minute > 59 || block.second < 0 || block.second > 59) {
    return QV_ERR_PARAMETER;
  }
  struct tm local {};
  local.tm_year = block.year - 1900;
  local.tm_mon = block.month - 1;
  local.tm_mday = block.day;
  // Undoes the split made by readTime: hour 3 with afternoon 1 becomes 15. In 24-hour form
  // afternoon is ignored.
  local.tm_hour = block.hour + (block.hour12 && block.afternoon ? 12 : 0);
  local.tm_min = block.minute;
  local.tm_sec = block.second;
  // Lets mktime work out whether daylight saving time applies on that date. A fixed 0 would put
  // summer times off by the daylight saving shift.
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  if (t == static_cast<time_t>(-1)) return QV_ERR_PARAMETER;
  return Result(m_link.setTime(static_cast<int64_t>(t)));
}

}  // namespace qvnet
