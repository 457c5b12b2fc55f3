/*
 * Exercises the simulated device's state by calling DeviceState directly, with no process or
 * connection involved. Each test builds its own state from Config or DecoderConfig, so the tests
 * are independent of one another. Within a test the calls build on each other: most tables run row
 * after row against one state, and a row's expected value includes the effect of the rows before
 * it. Small helpers assemble the requests and the raw decoder blocks. Refused calls are usually
 * followed by a read that shows the state was left as it was.
 */
#include <gtest/gtest.h>

#include "sim/devsim/device/DeviceState.h"
#include "sim/protocol/SimConstants.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace devsim {
namespace {

using simproto::PtzCommand;
using simproto::Status;

// The counts set the limits probed below: channel 4, alarm input 2 and alarm output 3 are each the
// first invalid index. Passing false gives a device without a movable head.
DeviceConfig Config(bool ptz = true) {
  DeviceConfig c;
  c.name = "Dev";
  c.user = "admin";
  c.password = "secret";
  c.ip = "127.0.0.8";
  c.port = 37777;
  c.ptz = ptz;
  c.alarmInputs = 2;
  c.alarmOutputs = 3;
  c.channels.resize(4);
  return c;
}

simproto::PtzRequest Ptz(int channel, PtzCommand command, int speed = 1, int preset = 0) {
  simproto::PtzRequest r;
  r.channel = channel;
  r.command = command;
  r.speed = speed;
  r.preset = preset;
  return r;
}

TEST(DeviceState, LoginChecksCredentialsAndTheRefusalFault) {
  DeviceState st(Config());
  struct Row {
    const char* user;
    const char* password;
    bool refuse;
    Status expected;
  } rows[] = {
      {"admin", "secret", false, Status::kOk},      {"admin", "Secret", false, Status::kBadPassword},
      {"Admin", "secret", false, Status::kBadPassword}, {"admin", "secret", true, Status::kLoginRefused},
  };
  for (const Row& row : rows) {
    // The fault is set anew for each row. It outweighs correct credentials, as the last row shows,
    // and the rows before it show that upper and lower case matter in both user and password.
    st.faults.refuseLogin = row.refuse;
    EXPECT_EQ(st.checkLogin(row.user, row.password), row.expected) << row.user << "/" << row.password;
  }
  EXPECT_EQ(st.counters.logins, 1u);
  // A login refused by the fault counts as failed too: two wrong credentials and one refusal make
  // three.
  EXPECT_EQ(st.counters.failedLogins, 3u);
}

TEST(DeviceState, PtzMovesWrapPanAndStopTilt) {
  DeviceState st(Config());
  ASSERT_EQ(st.ptz(Ptz(0, PtzCommand::kLeft, 1)), Status::kOk);
  // Speed 1 moves the head by 5 degrees, so a step left from 0 wraps around to 355.
  EXPECT_EQ(st.position(0).pan, 355);
  // Up lowers the tilt value. Five moves of 8 * 5 = 40 would reach -200, but tilt stops at -90 and
  // does not wrap.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(st.ptz(Ptz(0, PtzCommand::kUp, 8)), Status::kOk);
  EXPECT_EQ(st.position(0).tilt, -90);
  // At the clamped speed 8 the move is 40 on both axes: pan 355 + 40 = 395 wraps to 35, and tilt
  // goes from -90 to -50.
  ASSERT_EQ(st.ptz(Ptz(0, PtzCommand::kDownRight, 99)), Status::kOk);  // speed clamped to 8
  EXPECT_EQ(st.position(0).pan, 35);
  EXPECT_EQ(st.position(0).tilt, -50);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(st.ptz(Ptz(0, PtzCommand::kZoomIn, 1)), Status::kOk);
  // Zoom stops at its upper end like tilt; further steps still succeed.
  EXPECT_EQ(st.position(0).zoom, 100);
  EXPECT_EQ(st.position(1).pan, 0) << "other channels keep their head";
}

TEST(DeviceState, PresetsAreKeptPerChannel) {
  DeviceState st(Config());
  ASSERT_EQ(st.ptz(Ptz(2, PtzCommand::kRight, 4)), Status::kOk);
  ASSERT_EQ(st.ptz(Ptz(2, PtzCommand::kPresetSet, 1, 5)), Status::kOk);
  // Taken before the next move, which turns the head from pan 20 to 340, so the goto has to bring
  // it back from somewhere else.
  const simproto::PtzPosition saved = st.position(2);
  ASSERT_EQ(st.ptz(Ptz(2, PtzCommand::kLeft, 8)), Status::kOk);
  // Preset 5 was stored on channel 2 only, so channel 1 does not know it.
  EXPECT_EQ(st.ptz(Ptz(1, PtzCommand::kPresetGoto, 1, 5)), Status::kNotFound);
  ASSERT_EQ(st.ptz(Ptz(2, PtzCommand::kPresetGoto, 1, 5)), Status::kOk);
  EXPECT_TRUE(st.position(2) == saved);
  simproto::PtzState state;
  ASSERT_EQ(st.ptzState(2, &state), Status::kOk);
  ASSERT_EQ(state.presets.size(), 1u);
  ASSERT_EQ(st.ptz(Ptz(2, PtzCommand::kPresetClear, 1, 5)), Status::kOk);
  EXPECT_EQ(st.ptz(Ptz(2, PtzCommand::kPresetGoto, 1, 5)), Status::kNotFound);
  // Clearing a free slot succeeds (libraries send every clear twice) and sets nothing.
  ASSERT_EQ(st.ptz(Ptz(2, PtzCommand::kPresetSet, 1, 6)), Status::kOk);
  ASSERT_EQ(st.ptz(Ptz(2, PtzCommand::kPresetClear, 1, 6)), Status::kOk);
  EXPECT_EQ(st.ptz(Ptz(2, PtzCommand::kPresetClear, 1, 6)), Status::kOk);
  EXPECT_EQ(st.ptz(Ptz(2, PtzCommand::kPresetClear, 1, 7)), Status::kOk);
  EXPECT_EQ(st.ptz(Ptz(2, PtzCommand::kPresetGoto, 1, 7)), Status::kNotFound);

  // Without a movable head both commands and state queries are unsupported, even on a valid
  // channel.
  DeviceState fixed(Config(false));
  EXPECT_EQ(fixed.ptz(Ptz(0, PtzCommand::kUp)), Status::kUnsupported);
  EXPECT_EQ(fixed.ptzState(0, &state), Status::kUnsupported);
}

// The cruise number travels in its own field; the preset names the point to add or delete, and
// clearing needs none.
simproto::PtzRequest Cruise(int channel, PtzCommand command, int cruise, int preset = 0) {
  simproto::PtzRequest r = Ptz(channel, command, 1, preset);
  r.cruise = cruise;
  return r;
}

using CruiseList = std::vector<std::pair<int32_t, std::vector<int32_t>>>;

// On an error the list comes back empty and the failure is recorded here, so callers can compare
// the result directly.
CruiseList Cruises(const DeviceState& st, int channel) {
  simproto::PtzState state;
  EXPECT_EQ(st.ptzState(channel, &state), Status::kOk);
  return state.cruises;
}

TEST(DeviceState, CruisePointsTakeEachPresetOnceAndRepeatsSucceed) {
  DeviceState st(Config());
  // Libraries send every cruise command twice; the repeat changes nothing and succeeds.
  const struct {
    PtzCommand command;
    int cruise, preset;
    CruiseList expected;
  } rows[] = {
      {PtzCommand::kCruiseAdd, 2, 5, {{2, {5}}}},
      {PtzCommand::kCruiseAdd, 2, 5, {{2, {5}}}},
      {PtzCommand::kCruiseAdd, 2, 3, {{2, {5, 3}}}},
      {PtzCommand::kCruiseAdd, 1, 5, {{1, {5}}, {2, {5, 3}}}},
      {PtzCommand::kCruiseDelete, 2, 5, {{1, {5}}, {2, {3}}}},
      {PtzCommand::kCruiseDelete, 2, 5, {{1, {5}}, {2, {3}}}},
      {PtzCommand::kCruiseDelete, 2, 3, {{1, {5}}}},
      {PtzCommand::kCruiseDelete, 9, 3, {{1, {5}}}},
      {PtzCommand::kCruiseClear, 1, 0, {}},
      {PtzCommand::kCruiseClear, 1, 0, {}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(st.ptz(Cruise(2, row.command, row.cruise, row.preset)), Status::kOk)
        << static_cast<int>(row.command) << " " << row.cruise << " " << row.preset;
    EXPECT_EQ(Cruises(st, 2), row.expected) << static_cast<int>(row.command) << " " << row.cruise << " " << row.preset;
  }
  // Channel 2's cruises must not appear on another channel.
  EXPECT_TRUE(Cruises(st, 1).empty());
}

TEST(DeviceState, CruiseCommandsOutOfRangeAreRefused) {
  DeviceState st(Config());
  // Numbers start at 1, for cruises and presets alike, so 0 is refused just like one past the
  // maximum. The last row has a valid cruise number and fails only because of its channel, which
  // is why its status differs.
  const struct {
    simproto::PtzRequest request;
    Status expected;
  } rows[] = {
      {Cruise(0, PtzCommand::kCruiseAdd, 0, 1), Status::kBadRequest},
      {Cruise(0, PtzCommand::kCruiseAdd, simproto::kPtzMaxCruise + 1, 1), Status::kBadRequest},
      {Cruise(0, PtzCommand::kCruiseAdd, 1, 0), Status::kBadRequest},
      {Cruise(0, PtzCommand::kCruiseAdd, 1, simproto::kPtzMaxPreset + 1), Status::kBadRequest},
      {Cruise(0, PtzCommand::kCruiseDelete, 1, 0), Status::kBadRequest},
      {Cruise(0, PtzCommand::kCruiseClear, 0), Status::kBadRequest},
      {Cruise(9, PtzCommand::kCruiseClear, 1), Status::kNotFound},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(st.ptz(row.request), row.expected) << static_cast<int>(row.request.command) << " cruise "
                                                 << row.request.cruise << " preset " << row.request.preset;
  }
  // None of the refused commands may have left a cruise behind.
  EXPECT_TRUE(Cruises(st, 0).empty());
  // A full cruise takes no more points.
  for (int preset = 1; preset <= simproto::kPtzMaxCruisePoints; ++preset)
    ASSERT_EQ(st.ptz(Cruise(0, PtzCommand::kCruiseAdd, 3, preset)), Status::kOk);
  // The preset differs from all those stored, so it cannot pass as a harmless repeat. The read
  // below checks that the refused point was not added.
  EXPECT_EQ(st.ptz(Cruise(0, PtzCommand::kCruiseAdd, 3, simproto::kPtzMaxCruisePoints + 1)), Status::kBadRequest);
  EXPECT_EQ(Cruises(st, 0).at(0).second.size(), static_cast<size_t>(simproto::kPtzMaxCruisePoints));
}

TEST(DeviceState, NetworkSettingsStayOnLoopbackAndReportAMove) {
  DeviceState st(Config());
  // Starts as true so that the write below is seen to set it to false, not merely to leave it
  // alone.
  bool moved = true;
  simproto::NetworkSettings n = st.network();
  EXPECT_EQ(n.ip, "127.0.0.8");
  // Only a different address or port counts as a move; changing another field is stored without
  // reporting one.
  n.extra = "name";
  ASSERT_EQ(st.setConfig(simproto::kConfigNetwork, 0, n.encode(), &moved), Status::kOk);
  EXPECT_FALSE(moved);
  struct Row {
    const char* ip;
    uint16_t port;
    Status expected;
    bool moves;
  } rows[] = {
      {"127.0.0.9", 37777, Status::kOk, true},   {"127.0.0.9", 8000, Status::kOk, true},
      {"10.0.0.1", 8000, Status::kBadRequest, false}, {"127.0.0.9", 0, Status::kBadRequest, false},
      {"not an ip", 8000, Status::kBadRequest, false},
  };
  // The rows share one state, so the second differs from the stored settings only in its port and
  // still counts as a move. Port 0, an address outside loopback and text that is no address are
  // refused, and a refusal reports no move.
  for (const Row& row : rows) {
    simproto::NetworkSettings m = n;
    m.ip = row.ip;
    m.port = row.port;
    EXPECT_EQ(st.setConfig(simproto::kConfigNetwork, 0, m.encode(), &moved), row.expected) << row.ip;
    EXPECT_EQ(moved, row.moves) << row.ip;
  }
  // The last accepted address survives the three refused writes.
  EXPECT_EQ(st.network().ip, "127.0.0.9");
  // Two bytes are too few to decode as network settings.
  EXPECT_EQ(st.setConfig(simproto::kConfigNetwork, 0, {1, 2}, &moved), Status::kBadRequest);
}

TEST(DeviceState, BlocksAndChannelNames) {
  DeviceState st(Config());
  bool moved = false;
  std::vector<uint8_t> out;
  // A block that was never written is not found. After the write it is returned byte for byte, but
  // only for the channel it was written to.
  EXPECT_EQ(st.getConfig(9, 0, &out), Status::kNotFound);
  ASSERT_EQ(st.setConfig(9, 0, {7, 7}, &moved), Status::kOk);
  ASSERT_EQ(st.getConfig(9, 0, &out), Status::kOk);
  EXPECT_EQ(out, (std::vector<uint8_t>{7, 7}));
  EXPECT_EQ(st.getConfig(9, 1, &out), Status::kNotFound);
  // The bytes of this block become the channel's name, without a terminator. Unlike the block
  // above, it needs an existing channel, and 3 is the last one.
  ASSERT_EQ(st.setConfig(simproto::kConfigChannelName, 3, {'G', 'a', 't', 'e'}, &moved), Status::kOk);
  EXPECT_EQ(st.channelName(3), "Gate");
  EXPECT_EQ(st.setConfig(simproto::kConfigChannelName, 4, {'x'}, &moved), Status::kNotFound);
}

TEST(DeviceState, AlarmStatesAccumulatePerKind) {
  DeviceState st(Config());
  simproto::AlarmEvent e;
  ASSERT_TRUE(st.raiseAlarm(simproto::AlarmKind::kMotion, 0, true, &e));
  // The event carries the states of all channels for its kind, not just the change, so channel 0
  // is still set here and channel 2 stays set after channel 0 is cleared.
  ASSERT_TRUE(st.raiseAlarm(simproto::AlarmKind::kMotion, 2, true, &e));
  EXPECT_EQ(e.states[0], 1);
  EXPECT_EQ(e.states[2], 1);
  ASSERT_TRUE(st.raiseAlarm(simproto::AlarmKind::kMotion, 0, false, &e));
  EXPECT_EQ(e.states[0], 0);
  EXPECT_EQ(e.states[2], 1);
  ASSERT_TRUE(st.raiseAlarm(simproto::AlarmKind::kVideoLoss, 1, true, &e));
  EXPECT_EQ(e.states[2], 0) << "each kind has its own states";
  // Sensor alarms are limited by the two alarm inputs and motion alarms by the four video
  // channels, so index 2 is valid for motion but not for a sensor.
  EXPECT_FALSE(st.raiseAlarm(simproto::AlarmKind::kSensor, 2, true, &e)) << "two alarm inputs only";
  EXPECT_FALSE(st.raiseAlarm(simproto::AlarmKind::kMotion, 4, true, &e));
  // A full disk belongs to no channel: the 7 is ignored rather than refused, and the event reports
  // -1.
  ASSERT_TRUE(st.raiseAlarm(simproto::AlarmKind::kDiskFull, 7, true, &e));
  EXPECT_EQ(e.channel, -1);
  EXPECT_TRUE(st.info().diskFull);
  EXPECT_EQ(st.setAlarmOutput(2, true), Status::kOk);
  EXPECT_EQ(st.setAlarmOutput(3, true), Status::kNotFound);
  EXPECT_EQ(st.alarmOutputs(), (std::vector<uint8_t>{0, 0, 1}));
}

TEST(DeviceState, ClockFollowsTimeSync) {
  DeviceState st(Config());
  const int64_t real = 1700000000000;
  // Until it is set, the device clock follows the real one.
  EXPECT_EQ(st.clockMs(real), real);
  st.setClock(1368779415, real);
  EXPECT_EQ(st.clockMs(real), 1368779415000);
  // Setting the clock fixes a distance to real time, so the clock runs on: 2500 ms later it has
  // advanced by the same 2500 ms.
  EXPECT_EQ(st.clockMs(real + 2500), 1368779417500);
}

TEST(DeviceState, ClockRefusesTimesItCannotHold) {
  const int64_t real = 1700000000000;
  const struct {
    int64_t seconds;
    bool taken;
  } rows[] = {
      {0, true},
      {simproto::kMaxDeviceClockSeconds, true},
      {simproto::kMaxDeviceClockSeconds + 1, false},
      {5980780306913918688, false},  // overflowed the millisecond offset
      {INT64_MAX, false},
      {-1, false},
  };
  for (const auto& row : rows) {
    // Each row starts from a new state with a known time, so a refused value can be seen to leave
    // that time in force.
    DeviceState st(Config());
    st.setClock(1368779415, real);
    EXPECT_EQ(st.setClock(row.seconds, real), row.taken) << row.seconds;
    EXPECT_EQ(st.clockMs(real), row.taken ? row.seconds * 1000 : 1368779415000) << row.seconds;
  }
}


// Builds a full tour block in which only the first entry of the given output is filled in. The
// strings are copied without a terminator and rely on the zeroed block to end them. Nothing is
// checked here, so the output has to lie inside the block and the texts have to fit their fields.
std::vector<uint8_t> TourWithSource(int output, const char* ip, int32_t port, const char* user, int32_t channel) {
  std::vector<uint8_t> block(kTourSize, 0);
  // Outputs follow one another behind the header: output 2 starts at kTourHeader + 2 * kTourEntry.
  uint8_t* entry = block.data() + kTourHeader + static_cast<size_t>(output) * kTourEntry;
  const int32_t one = 1;
  std::memcpy(entry + kSourceEnabled, &one, sizeof one);
  std::memcpy(entry + kSourceAddress, ip, std::strlen(ip));
  std::memcpy(entry + kSourcePort, &port, sizeof port);
  std::memcpy(entry + kSourceUser, user, std::strlen(user));
  std::memcpy(entry + kSourcePassword, "pw", 2);
  std::memcpy(entry + kSourceChannel, &channel, sizeof channel);
  return block;
}

DeviceConfig DecoderConfig() {
  DeviceConfig c = Config();
  c.decoder = true;
  c.outputs = 4;
  return c;
}

TEST(DeviceState, DecoderStartsWithEmptyOutputsShowingAll) {
  DeviceState st(DecoderConfig());
  ASSERT_NE(st.decoder(), nullptr);
  std::vector<uint8_t> tour, screen;
  // Output -1 addresses the whole block instead of a single output.
  ASSERT_EQ(st.getConfig(kDecoderTourType, -1, &tour), Status::kOk);
  EXPECT_EQ(tour.size(), kTourSize);
  ASSERT_EQ(st.getConfig(kDecoderScreenType, -1, &screen), Status::kOk);
  ASSERT_EQ(screen.size(), kScreenSize);
  EXPECT_EQ(st.decoder()->screenMode(), kScreenAll);
  // The four low bits are set, as many as the device has outputs.
  EXPECT_EQ(screen[kScreenMaskAt], 0x0f);
  for (int output = 0; output < 4; ++output) EXPECT_FALSE(st.decoder()->source(output).linked);
  // A device configured without a decoder returns null, so callers have to check before using it.
  EXPECT_EQ(DeviceState(Config()).decoder(), nullptr);
}

TEST(DeviceState, DecoderWriteOfOneOutputTakesOnlyItsEntry) {
  DeviceState st(DecoderConfig());
  bool moved = false;
  // Written with output -1, so the device takes over the whole block, which gives output 0 a
  // source of its own.
  ASSERT_EQ(st.setConfig(kDecoderTourType, -1, TourWithSource(0, "127.0.0.9", 9000, "a", 1), &moved), Status::kOk);
  // The write names output 2 but carries output 0 and 2: output 0 keeps what it had.
  std::vector<uint8_t> both = TourWithSource(2, "127.0.0.3", 8000, "admin", 2);
  const std::vector<uint8_t> other = TourWithSource(0, "127.0.0.7", 7000, "b", 3);
  // Copies output 0's record from the second block, so that `both` offers a competing source for
  // an output the write does not name.
  std::memcpy(both.data() + kTourHeader, other.data() + kTourHeader, kTourEntry);
  ASSERT_EQ(st.setConfig(kDecoderTourType, 2, both, &moved), Status::kOk);
  EXPECT_FALSE(moved);

  const OutputSource first = st.decoder()->source(0);
  EXPECT_TRUE(first.linked);
  EXPECT_EQ(first.ip, "127.0.0.9");
  const OutputSource linked = st.decoder()->source(2);
  EXPECT_TRUE(linked.linked);
  EXPECT_EQ(linked.ip, "127.0.0.3");
  EXPECT_EQ(linked.port, 8000);
  EXPECT_EQ(linked.user, "admin");
  EXPECT_EQ(linked.password, "pw");
  EXPECT_EQ(linked.channel, 2);
  EXPECT_FALSE(st.decoder()->source(1).linked);
}

TEST(DeviceState, DecoderOutputsOfferSeededTourEntriesWhateverAWriteSays) {
  DeviceState st(DecoderConfig());
  bool moved = false;
  std::vector<uint8_t> block = TourWithSource(1, "127.0.0.3", 8000, "admin", 2);
  int32_t count = 0;
  std::memcpy(&count, block.data() + kTourHeader + kTourEntry + kTourEntryCount, sizeof count);
  // The block asks for zero entries, yet the device is expected to keep reporting its own seeded
  // number.
  EXPECT_EQ(count, 0);
  // Entry 2 of output 1 as well, enabled, and link mode multiple.
  const int32_t one = 1;
  uint8_t* record = block.data() + kTourHeader + kTourEntry;
  std::memcpy(record + kTourLinkMode, &one, sizeof one);
  // The kSource offsets count from the start of an output's record, where they reach entry 0.
  // Moving the pointer by two entry sizes makes the same offsets reach entry 2.
  uint8_t* entry2 = record + 2 * kTourEntrySize;
  std::memcpy(entry2 + kTourFirstEntry, &one, sizeof one);
  std::memcpy(entry2 + kSourceAddress, "127.0.0.8", 9);
  // Runs the write once for output 1 alone and once for the whole block; neither may change the
  // entry count of any output.
  for (int output : {1, -1}) {
    ASSERT_EQ(st.setConfig(kDecoderTourType, output, block, &moved), Status::kOk);
    for (int o = 0; o < 4; ++o) EXPECT_EQ(st.decoder()->entryCount(o), kTourSeededEntries) << output << "/" << o;
  }
  EXPECT_EQ(st.decoder()->linkMode(1), 1);
  EXPECT_EQ(st.decoder()->tourEntry(1, 2).ip, "127.0.0.8");
  EXPECT_TRUE(st.decoder()->tourEntry(1, 2).linked);
  // Entry 1 lies between two filled ones and stays unlinked, which shows that entries are read at
  // their own positions.
  EXPECT_FALSE(st.decoder()->tourEntry(1, 1).linked);
  // The index just past the last entry is answered with an unlinked source.
  EXPECT_FALSE(st.decoder()->tourEntry(1, kTourSeededEntries).linked);
}

TEST(DeviceState, DecoderRefusesWrongSizesAndOutputs) {
  DeviceState st(DecoderConfig());
  bool moved = false;
  std::vector<uint8_t> block;
  // A tour block must have the exact size even when a single output is written, and one byte too
  // many is refused as well. With the right size, output 4 fails because the outputs end at 3.
  struct Row {
    uint32_t type;
    int output;
    size_t size;
    Status expected;
  } rows[] = {
      {kDecoderTourType, 1, 100, Status::kBadRequest},
      {kDecoderTourType, 4, kTourSize, Status::kNotFound},
      {kDecoderScreenType, -1, kScreenSize + 1, Status::kBadRequest},
      {kDecoderScreenType, -1, kScreenSize, Status::kOk},
  };
  for (const Row& row : rows)
    EXPECT_EQ(st.setConfig(row.type, row.output, std::vector<uint8_t>(row.size, 0), &moved), row.expected)
        << row.type << "/" << row.output << "/" << row.size;
  EXPECT_EQ(st.getConfig(kDecoderTourType, 4, &block), Status::kNotFound);
  // The one accepted write was all zeros, so the screen mode reads 0 afterwards.
  EXPECT_EQ(st.decoder()->screenMode(), 0);
}

}  // namespace
}  // namespace devsim
