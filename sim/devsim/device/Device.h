#pragma once
// One simulated device on the network: its listening socket on its own loopback address, its
// sessions, its alarm script, and the faults that act on connections (drop, reboot, move).
#include <QObject>
#include <QTcpServer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/devsim/device/DeviceState.h"
#include "sim/devsim/media/LoopCache.h"
#include "sim/devsim/record/RecordSchedule.h"

namespace devsim {

class DeviceSession;

// Injected time: real milliseconds since 1970 (device clocks add their offsets to it).
using EpochClock = std::function<int64_t()>;

class Device : public QObject {
 public:
  Device(DeviceConfig config, LoopCache& loops, EpochClock clock, QObject* parent = nullptr);
  ~Device() override;

  bool listen(std::string* error);
  std::string boundIp() const { return boundIp_; }
  uint16_t boundPort() const { return boundPort_; }
  bool online() const { return server_.isListening(); }

  DeviceState& state() { return state_; }
  LoopCache& loops() { return loops_; }
  int64_t epochMs() const { return clock_(); }
  int64_t deviceNowSeconds() const { return state_.clockMs(clock_()) / 1000; }

  // The picture request of a channel's stream as the PTZ head stands now.
  LoopRequest loopRequest(int channel, simproto::StreamKind kind) const;
  // One second of this device's tone (its pitch differs per device).
  const std::vector<uint8_t>& toneSecond();
  // JPEG of a scheduled picture (made once).
  const std::vector<uint8_t>& pictureBytes(const ScheduledRecord& record);

  void pump(int64_t steadyMs, int64_t epochMs);
  // Pushes an alarm to every logged-in session; false when the channel does not exist.
  bool raiseAlarm(simproto::AlarmKind kind, int channel, bool active);
  void startScript();
  // Every viewer of the channel gets the picture of the new PTZ position.
  void refreshPictures(int channel);

  // Faults.
  void dropConnections();
  void reboot(int seconds);
  // Moves to the address and port of the network settings (after they were changed).
  void scheduleMove();

  size_t sessionCount() const { return sessions_.size(); }
  // Live streams open on all sessions now.
  size_t liveStreamCount() const;
  void sessionClosed(DeviceSession* session);

 private:
  void accept();
  void fireScripted(const ScriptedAlarm& alarm);

  DeviceState state_;
  LoopCache& loops_;
  EpochClock clock_;
  QTcpServer server_;
  std::string boundIp_;
  uint16_t boundPort_ = 0;
  std::vector<DeviceSession*> sessions_;
  std::vector<uint8_t> tone_;
  std::map<std::string, std::vector<uint8_t>> pictures_;
};

}  // namespace devsim
