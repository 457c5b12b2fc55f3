#pragma once
// The four adapter plug-ins as the shared suite sees them: where each lies in the staged tree,
// which devsim family it speaks to, its protocol id, and what it does where the adapters differ.
// Every difference the suite checks is a column here, so a row states its adapter's behaviour
// instead of skipping the check.
#include <ostream>
#include <string>
#include <vector>

namespace adaptersuite {

// When a login reaches the device.
enum class LoginContact {
  kAtLogin,        // the login connects and checks the password; a wrong one gives 0
  kAtStreamStart,  // the login only prepares a session; the live start connects
};

// What LOGIN_DEVICE_INFO's TotalChannel holds after a successful login.
enum class ChannelCount {
  kFixedOne,       // always 1, whatever the device has
  kFromDevice,     // the device's video channel count
};

// Which stream of a channel the live start opens for stream type 0 (type 1 is the main stream
// and type 2 the sub stream everywhere).
enum class StreamTypeZero {
  kMainStream,
  kSubStream,
};

// How many live streams a login holds.
enum class StreamsPerLogin {
  kMany,           // one per start, each with its own handle
  kOneReplacing,   // one: a second start replaces the first, whose handle is then unknown
};

// How a stream's frames arrive at the data callback.
enum class FrameDelivery {
  kHeaderThenPayload,  // two calls per frame: the header alone, then the payload
  kWholeFrame,         // one call per frame: header and payload in one buffer
};

// The data type given with each callback.
enum class DataTypes {
  kByFrameKind,   // 1 key-frame header, 3 other video, 10 audio
  kStreamType,    // the stream type passed to the live start
};

// What the key-frame header's time word holds.
enum class TimeWord {
  kPackedLocalTime,     // the frame's local date and time, packed
  kMillisecondsLow32,   // the low 32 bits of the device's millisecond clock
};

// When a dropped connection reaches the connection callback.
enum class LossReport {
  kWhileLoggedIn,   // as soon as a login's connection drops
  kWhileStreaming,  // only for a login with a running live stream (its session watches the link)
};

// When device alarms reach the message callback (kind 0).
enum class AlarmDelivery {
  kWhileLoggedIn,   // for every logged-in device
  kWhileStreaming,  // only while a live stream of the device runs (alarms come with its stream)
  kNone,            // never: the adapter reports no device messages
};

// The 32-byte state block of an alarm message.
enum class AlarmBlock {
  kChannelStates,  // byte i is the state of channel i + 1
  kFirstByteOnly,  // byte 0 is 1, whichever channel raised the alarm
};

// What a record query for an unknown login does.
enum class UnknownLoginQuery {
  kAcceptedThenFails,  // 0, then exactly one callback with count -1
  kRefused,            // -1 and no callback
};

// The name a found device is listed under.
enum class SearchName {
  kDeviceName,  // the name the device announces
  kEmpty,       // nothing: the adapter copies no name
};

// A value for error outputs that an adapter must leave alone.
inline constexpr int kErrorUntouched = 424242;

struct AdapterRow {
  std::string name;       // plug-in name: stage/SDK/<name>/lib<name>.so
  std::string family;     // devsim family
  int protocolId = 0;

  // Login and logout.
  LoginContact contact = LoginContact::kAtLogin;
  ChannelCount channels = ChannelCount::kFromDevice;
  int wrongPasswordStreamError = 0;  // kAtStreamStart: the live start's error for a wrong password
  int logoutResult = 0;              // Qelv_Logout of a known login
  int unknownLogoutResult = 0;       // Qelv_Logout of a login the adapter never gave
  // The two configuration reads the program makes after every login.
  bool readsChannelNames = false;    // command 1
  bool readsTalkFormats = false;     // command 2

  // Live streams.
  StreamTypeZero streamTypeZero = StreamTypeZero::kMainStream;
  StreamsPerLogin streamsPerLogin = StreamsPerLogin::kMany;
  FrameDelivery delivery = FrameDelivery::kHeaderThenPayload;
  DataTypes dataTypes = DataTypes::kByFrameKind;
  TimeWord timeWord = TimeWord::kPackedLocalTime;

  // Handles the adapter does not know.
  int unknownLoginStartError = kErrorUntouched;  // *error after a live start on an unknown login
  int stopStoppedLiveResult = 0;                 // Qelv_StopRealPlay of a stream already stopped
  bool unknownStopPlaybackResult = false;
  bool unknownPlaybackControlResult = false;
  UnknownLoginQuery unknownLoginQuery = UnknownLoginQuery::kRefused;

  // Connection loss.
  LossReport loss = LossReport::kWhileLoggedIn;

  // Device alarms.
  AlarmDelivery alarms = AlarmDelivery::kWhileLoggedIn;
  AlarmBlock alarmBlock = AlarmBlock::kChannelStates;

  // LAN search.
  SearchName searchName = SearchName::kDeviceName;
  std::string offeredPassword;  // the password a found device is offered with
  int searchPort = 0;           // the port a found device is offered with; 0: the device's own
};

// The rows, one per adapter plug-in.
const std::vector<AdapterRow>& AdapterRows();

// Test names carry the adapter's name.
inline std::ostream& operator<<(std::ostream& out, const AdapterRow& row) { return out << row.name; }

}  // namespace adaptersuite
