#pragma once
// The XML configuration of devsim: which devices it plays and how.
//
// <DevSim>
//   <Device name="..." family="GT|KLW|SK|YOKO" ip="127.0.x.y" port="..." user="..." password="..."
//           type="2" serial="..." mac="..." alarmIn="4" alarmOut="2" audio="1" talk="1" ptz="1"
//           decoder="1" outputs="4">                                   (decoder: outputs 1-32)
//     <Channels count="8" width="704" height="576" fps="25" subWidth="352" subHeight="288" subFps="15"/>
//     <Channel index="1" name="Gate" width="1920" height="1080" fps="25"/>      (optional, 1-based)
//     <Record days="3" from="08:00" to="20:00" fileMinutes="30" type="regular" alarmEvery="4"
//             picturesPerDay="4"/>
//     <Alarm at="10" kind="motion" channel="1" duration="5" every="60"/>      (seconds; 1-based)
//     <Faults refuseLogin="0" delayMs="0" stall="0" corrupt="0" diskFull="0"/>
//   </Device>
// </DevSim>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/protocol/Messages.h"

namespace devsim {

struct ChannelConfig {
  std::string name;
  int width = 704, height = 576, fps = 25;
  int subWidth = 352, subHeight = 288, subFps = 15;
};

struct RecordConfig {
  int days = 0;                 // days back from today with recordings (0: none)
  int fromMinute = 0;           // minute of the day the recordings start
  int toMinute = 24 * 60;       // and end
  int fileMinutes = 30;
  simproto::RecordType type = simproto::RecordType::kRegular;
  int alarmEvery = 0;           // every n-th file is an alarm recording (0: none)
  int picturesPerDay = 0;
};

struct ScriptedAlarm {
  int atSeconds = 0;
  simproto::AlarmKind kind = simproto::AlarmKind::kMotion;
  int channel = 0;              // 0-based
  int durationSeconds = 0;      // 0: the alarm is only raised
  int everySeconds = 0;         // 0: once
};

struct FaultConfig {
  bool refuseLogin = false;
  int delayMs = 0;
  bool stall = false;
  bool corrupt = false;
  bool diskFull = false;
};

// The device type a decoder reports at login when its configuration names none.
inline constexpr int kDecoderTypeCode = 4;

struct DeviceConfig {
  std::string name;
  simproto::Family family = simproto::Family::kGt;
  std::string ip = "127.0.0.1";
  uint16_t port = 0;            // 0: the system picks a free port
  std::string user = "admin";
  std::string password;
  int typeCode = 2;
  std::string serial;
  std::string mac;
  int alarmInputs = 0;
  int alarmOutputs = 0;
  int audioChannels = 0;
  bool talk = false;
  bool ptz = false;
  // A decoder shows other devices' video on its outputs; it keeps their sources.
  bool decoder = false;
  int outputs = 0;
  std::vector<ChannelConfig> channels;
  RecordConfig record;
  std::vector<ScriptedAlarm> alarms;
  FaultConfig faults;
};

struct SimConfig {
  std::vector<DeviceConfig> devices;
};

// Loads and checks the file; false with a message naming the element at fault.
bool LoadSimConfig(const std::string& path, SimConfig* out, std::string* error);
// The same from text (tests build small configurations in memory).
bool ParseSimConfig(const std::string& xml, SimConfig* out, std::string* error);

uint16_t DefaultPort(simproto::Family family);

}  // namespace devsim
