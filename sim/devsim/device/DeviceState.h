#pragma once
// What a simulated device remembers and decides, apart from its connections: credentials,
// PTZ head and presets, configuration blocks, clock, alarm inputs and outputs, faults and
// counters. Plain logic, so tests can drive it without sockets.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/devsim/config/SimConfig.h"
#include "sim/devsim/device/DecoderBlocks.h"
#include "sim/protocol/Messages.h"
#include "sim/protocol/SimConstants.h"

namespace devsim {

struct DeviceCounters {
  uint64_t logins = 0;
  uint64_t failedLogins = 0;
  uint64_t framesSent = 0;
  uint64_t bytesSent = 0;
  uint64_t talkBytesReceived = 0;
  uint64_t ptzCommands = 0;
  uint64_t liveStarts = 0;  // live streams started, over all sessions
};

struct DeviceFaults {
  bool refuseLogin = false;
  int delayMs = 0;
  bool stall = false;    // live and playback streams send nothing
  bool corrupt = false;  // video payloads are damaged (framing stays intact)
  bool diskFull = false;
  bool freeze = false;   // the device neither answers nor sends anything
};

class DeviceState {
 public:
  explicit DeviceState(DeviceConfig config);

  const DeviceConfig& config() const { return config_; }
  int channelCount() const { return static_cast<int>(config_.channels.size()); }
  simproto::DeviceInfo info() const;

  simproto::Status checkLogin(const std::string& user, const std::string& password);

  simproto::Status ptz(const simproto::PtzRequest& request);
  // Cruise point commands; the channel is known to exist.
  simproto::Status cruise(const simproto::PtzRequest& request);
  simproto::Status ptzState(int channel, simproto::PtzState* state) const;
  simproto::PtzPosition position(int channel) const;

  simproto::Status getConfig(uint32_t type, int channel, std::vector<uint8_t>* block) const;
  // networkChanged is set when the address or port changed (the device must move).
  simproto::Status setConfig(uint32_t type, int channel, const std::vector<uint8_t>& block, bool* networkChanged);
  const simproto::NetworkSettings& network() const { return network_; }
  // A device configured with port 0 keeps the port the system gave it (reboots come back there).
  void keepBoundPort(uint16_t port) {
    if (network_.port == 0) network_.port = port;
  }
  std::string channelName(int channel) const;
  // Null unless the device is a decoder.
  const DecoderBlocks* decoder() const { return decoder_.get(); }

  // The device clock runs at real speed with an offset that time sync sets.
  int64_t clockMs(int64_t realMs) const { return realMs + clockOffsetMs_; }
  // False, the clock unchanged, for a time before 1970 or after kMaxDeviceClockSeconds.
  bool setClock(int64_t deviceSeconds, int64_t realMs) {
    if (deviceSeconds < 0 || deviceSeconds > simproto::kMaxDeviceClockSeconds) return false;
    clockOffsetMs_ = deviceSeconds * 1000 - realMs;
    return true;
  }

  simproto::Status setAlarmOutput(int index, bool on);
  const std::vector<uint8_t>& alarmOutputs() const { return alarmOutputs_; }

  // Records an alarm state change and returns the event to push (states: all channels of
  // that kind). false when the channel or input does not exist.
  bool raiseAlarm(simproto::AlarmKind kind, int channel, bool active, simproto::AlarmEvent* event);

  DeviceFaults faults;
  DeviceCounters counters;

 private:
  DeviceConfig config_;
  std::vector<simproto::PtzPosition> heads_;
  std::vector<std::map<int32_t, simproto::PtzPosition>> presets_;
  // By channel and cruise number: the preset numbers of the cruise's points, in order.
  std::vector<std::map<int32_t, std::vector<int32_t>>> cruises_;
  std::map<std::pair<uint32_t, int>, std::vector<uint8_t>> blocks_;
  std::unique_ptr<DecoderBlocks> decoder_;
  std::vector<std::string> channelNames_;
  simproto::NetworkSettings network_;
  int64_t clockOffsetMs_ = 0;
  std::vector<uint8_t> alarmOutputs_;
  std::vector<std::vector<uint8_t>> alarmStates_;  // by kind, one byte per channel
};

}  // namespace devsim
