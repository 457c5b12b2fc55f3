/*
 * Drives simulated devices through DeviceLink and checks PTZ, streams, configuration, network
 * moves, clock, alarms, talk, LAN search and DDNS. One simulator process serves the whole suite: a
 * test sends requests over a link and often compares the result with the readout of the
 * simulator's control port. Devices keep what is written to them, so presets, head positions,
 * addresses and clocks outlive the test that set them, and some expectations rest on the tests
 * running in the order written. Links count channels from 0, while the control port and the XML
 * count them from 1.
 */
#include <QNetworkProxy>
#include <QTcpServer>

#include <atomic>
#include <ctime>

#include "tests/sim/devlink/LinkTestSupport.h"

namespace simtest {
namespace {

using simproto::PtzCommand;
using simproto::PtzRequest;
using simproto::Status;

// The four devices differ on purpose. Ptz-KLW alone has a movable head, talk and alarm lines,
// Fixed-YOKO serves for the refusals, Move-SK is the one that changes its address, and Script-GT
// raises an alarm by itself. Adding a device here changes the counts expected by the LAN search
// test.
class DeviceFunctions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim = new DevsimProcess;
    std::string error;
    const std::string xml =
        "<DevSim>" +
        DeviceXml("Ptz-KLW", "KLW", "ptz=\"1\" talk=\"1\" alarmIn=\"4\" alarmOut=\"2\" serial=\"KLW-77\"") +
        DeviceXml("Fixed-YOKO", "YOKO", "serial=\"YOKO-5\"") +
        DeviceXml("Move-SK", "SK") +
        DeviceXml("Script-GT", "GT", "", "<Alarm at=\"1\" kind=\"videoloss\" channel=\"2\" duration=\"1\"/>") +
        "</DevSim>";
    ASSERT_TRUE(sim->start(xml, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete sim;
    sim = nullptr;
  }
  // Static because the suite hooks run without a fixture object; every test in the suite talks to
  // this same process.
  static DevsimProcess* sim;
};
DevsimProcess* DeviceFunctions::sim = nullptr;

// Builds a request with the cruise number left at its default. Preset commands have to pass a
// speed first to reach the last argument, as in Ptz(1, kPresetSet, 1, 3) for preset 3.
PtzRequest Ptz(int channel, PtzCommand command, int speed = 1, int preset = 0) {
  PtzRequest r;
  r.channel = channel;
  r.command = command;
  r.speed = speed;
  r.preset = preset;
  return r;
}

// Needs an untouched head: it expects channel 1 to start at 0/0/0 and channel 0 to be there still
// at the end. It therefore has to come before PtzMovePansThePicture, which turns channel 0.
TEST_F(DeviceFunctions, PtzPresetIsKeptPerChannel) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Ptz-KLW")), Status::kOk);
  ASSERT_EQ(link.ptz(Ptz(1, PtzCommand::kRight, 2)), Status::kOk);
  ASSERT_EQ(link.ptz(Ptz(1, PtzCommand::kDown, 1)), Status::kOk);
  ASSERT_EQ(link.ptz(Ptz(1, PtzCommand::kZoomIn, 3)), Status::kOk);
  simproto::PtzState at;
  ASSERT_EQ(link.ptzState(1, &at), Status::kOk);
  // One command moves the head by five units per speed step: right at speed 2 gives pan 10, down
  // at 1 gives tilt 5, zoom in at 3 gives zoom 15.
  EXPECT_EQ(at.position.pan, 10);
  EXPECT_EQ(at.position.tilt, 5);
  EXPECT_EQ(at.position.zoom, 15);
  ASSERT_EQ(link.ptz(Ptz(1, PtzCommand::kPresetSet, 1, 3)), Status::kOk);
  // Takes the head off the stored position, since a later jump to preset 3 would prove nothing if
  // the head were already there.
  ASSERT_EQ(link.ptz(Ptz(1, PtzCommand::kLeft, 8)), Status::kOk);
  simproto::PtzState moved;
  ASSERT_EQ(link.ptzState(1, &moved), Status::kOk);
  EXPECT_FALSE(moved.position == at.position);

  // A new connection sees the same device memory.
  devlink::DeviceLink other;
  ASSERT_EQ(Open(other, sim->device("Ptz-KLW")), Status::kOk);
  ASSERT_EQ(other.ptz(Ptz(1, PtzCommand::kPresetGoto, 1, 3)), Status::kOk);
  simproto::PtzState back;
  ASSERT_EQ(other.ptzState(1, &back), Status::kOk);
  EXPECT_TRUE(back.position == at.position);
  ASSERT_EQ(back.presets.size(), 1u);
  EXPECT_EQ(back.presets[0].first, 3);
  simproto::PtzState channel0;
  ASSERT_EQ(other.ptzState(0, &channel0), Status::kOk);
  EXPECT_TRUE(channel0.presets.empty());
  // The control port reads the same head and presets, channels counted from 1.
  EXPECT_EQ(sim->command("ptz Ptz-KLW 2"), "OK pan=10 tilt=5 zoom=15 presets=3:10/5/15 cruises=");
  EXPECT_EQ(sim->command("ptz Ptz-KLW 1"), "OK pan=0 tilt=0 zoom=0 presets= cruises=");
  EXPECT_EQ(sim->command("ptz Ptz-KLW 99").rfind("ERR", 0), 0u);
  // Preset 3 was stored on channel 1, so the same number is unknown on channel 0.
  EXPECT_EQ(other.ptz(Ptz(0, PtzCommand::kPresetGoto, 1, 3)), Status::kNotFound);
}

// Cruise points sent over the wire show in the control port's readout, points in order.
TEST_F(DeviceFunctions, CruisePointsShowInThePtzReadout) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Ptz-KLW")), Status::kOk);
  // A cruise request names two things: the cruise itself in its own field, and the point to add in
  // the preset field. Clearing takes the whole cruise, so its preset is passed as 0.
  auto cruise = [](PtzCommand command, int number, int preset) {
    PtzRequest r = Ptz(0, command, 1, preset);
    r.cruise = number;
    return r;
  };
  // Adding 7, 2 and 7 again reads back as 7/2 below: a preset already in the cruise keeps its
  // first place and adds no second point. None of these presets was stored on channel 0 before, so
  // a point may name an unset preset.
  for (int preset : {7, 2, 7})
    ASSERT_EQ(link.ptz(cruise(PtzCommand::kCruiseAdd, 4, preset)), Status::kOk);
  ASSERT_EQ(link.ptz(cruise(PtzCommand::kCruiseAdd, 1, 9)), Status::kOk);
  auto cruises = [] {
    const std::string answer = sim->command("ptz Ptz-KLW 1");
    // Cuts the answer down to its last field, without the leading space. If the field is missing,
    // the whole answer comes back, so the failed comparison prints it.
    const size_t at = answer.find(" cruises=");
    return at == std::string::npos ? answer : answer.substr(at + 1);
  };
  // Cruise 4 was filled first, yet the readout lists cruises by number, so 1 precedes 4.
  EXPECT_EQ(cruises(), "cruises=1:9,4:7/2");
  ASSERT_EQ(link.ptz(cruise(PtzCommand::kCruiseClear, 4, 0)), Status::kOk);
  EXPECT_EQ(cruises(), "cruises=1:9");
  ASSERT_EQ(link.ptz(cruise(PtzCommand::kCruiseClear, 1, 0)), Status::kOk);
  EXPECT_EQ(cruises(), "cruises=");
}

// Moving the head changes the picture of a live stream on that channel.
TEST_F(DeviceFunctions, PtzMovePansThePicture) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Ptz-KLW")), Status::kOk);
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.startLive(0, simproto::StreamKind::kSub, rec.handlers(), &started), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.frameCount() >= 1; }, 15000));
  std::vector<uint8_t> before;
  {
    // Frames keep arriving while the test runs, so the picture is copied under the recorder's
    // mutex and compared later from the copy.
    std::lock_guard<std::mutex> lock(rec.mu);
    before = rec.frames.front().data;
  }
  ASSERT_EQ(link.ptz(Ptz(0, PtzCommand::kRight, 8)), Status::kOk);
  // The new picture starts with its own key frame; find a key frame that differs.
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(rec.mu);
        // Frame 0 is the picture to compare with, so the search starts at 1. Frames other than key
        // frames are skipped because they would differ from a key frame even with the head at
        // rest.
        for (size_t i = 1; i < rec.frames.size(); ++i) {
          if (rec.frames[i].head.key() && rec.frames[i].data != before) return true;
        }
        return false;
      },
      15000));
  link.stopStream(started.streamId);
}

TEST_F(DeviceFunctions, StatsCountOpenLiveStreamsAndStarts) {
  // Returns open streams and starts as a pair. The offsets 9 and 8 are the lengths of " streams="
  // and " starts=", and stoi stops at the first character after the digits. A missing field gives
  // -1, which the check on the first reading turns into a failure.
  auto counts = [&] {
    const std::string stats = sim->command("stats Move-SK");
    const size_t streams = stats.find(" streams=");
    const size_t starts = stats.find(" starts=");
    if (streams == std::string::npos || starts == std::string::npos) return std::make_pair(-1, -1);
    return std::make_pair(std::stoi(stats.substr(streams + 9)), std::stoi(stats.substr(starts + 8)));
  };
  // Counts are compared with this first reading and not with zero, so earlier use of the device
  // does not matter.
  const std::pair<int, int> before = counts();
  ASSERT_GE(before.first, 0);
  devlink::DeviceLink a;
  devlink::DeviceLink b;
  ASSERT_EQ(Open(a, sim->device("Move-SK")), Status::kOk);
  ASSERT_EQ(Open(b, sim->device("Move-SK")), Status::kOk);
  StreamRecorder rec;
  simproto::StreamStarted first;
  simproto::StreamStarted second;
  simproto::StreamStarted third;
  ASSERT_EQ(a.startLive(0, simproto::StreamKind::kSub, rec.handlers(), &first), Status::kOk);
  ASSERT_EQ(a.startLive(1, simproto::StreamKind::kSub, rec.handlers(), &second), Status::kOk);
  ASSERT_EQ(b.startLive(0, simproto::StreamKind::kSub, rec.handlers(), &third), Status::kOk);
  // Can be read without waiting, because three successful answers to startLive mean three streams
  // are open. The stops below are polled, as their effect may show a moment later.
  EXPECT_EQ(std::make_pair(before.first + 3, before.second + 3), counts());
  // A stopped stream leaves the open count, a closed link takes its streams with it; starts stay.
  a.stopStream(second.streamId);
  EXPECT_TRUE(WaitFor([&] { return counts().first == before.first + 2; }, 5000));
  b.close();
  EXPECT_TRUE(WaitFor([&] { return counts().first == before.first + 1; }, 5000));
  EXPECT_EQ(before.second + 3, counts().second);
  a.stopStream(first.streamId);
}

TEST_F(DeviceFunctions, PtzErrors) {
  devlink::DeviceLink klw, yoko;
  ASSERT_EQ(Open(klw, sim->device("Ptz-KLW")), Status::kOk);
  ASSERT_EQ(Open(yoko, sim->device("Fixed-YOKO")), Status::kOk);
  // Presets 0 and 256 lie just outside what the device accepts. Clearing a preset that was never
  // set, and stopping a head at rest, both succeed, so callers need not check the state first. The
  // first row fails because Fixed-YOKO is configured without a movable head.
  struct Row {
    devlink::DeviceLink* link;
    PtzRequest request;
    Status expected;
  } rows[] = {
      {&yoko, Ptz(0, PtzCommand::kUp), Status::kUnsupported},
      {&klw, Ptz(5, PtzCommand::kUp), Status::kNotFound},
      {&klw, Ptz(0, PtzCommand::kPresetSet, 1, 0), Status::kBadRequest},
      {&klw, Ptz(0, PtzCommand::kPresetSet, 1, 256), Status::kBadRequest},
      {&klw, Ptz(0, PtzCommand::kPresetClear, 1, 9), Status::kOk},
      {&klw, Ptz(0, PtzCommand::kStop), Status::kOk},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.link->ptz(row.request), row.expected) << static_cast<int>(row.request.command);
  }
}

TEST_F(DeviceFunctions, ConfigurationBlocksAreWrittenAndReadBack) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Ptz-KLW")), Status::kOk);
  std::vector<uint8_t> block;
  ASSERT_EQ(link.getConfig(simproto::kConfigChannelName, 1, &block), Status::kOk);
  // A name that was never written reads as a default counted from 1, so channel index 1 answers
  // "CH2".
  EXPECT_EQ(std::string(block.begin(), block.end()), "CH2");
  const std::string name = "Hof Süd";
  ASSERT_EQ(link.setConfig(simproto::kConfigChannelName, 1, std::vector<uint8_t>(name.begin(), name.end())),
            Status::kOk);
  // The 0 and 255 bytes show that a block is kept by its length, not as text that would end at the
  // zero.
  const std::vector<uint8_t> opaque = {1, 2, 3, 0, 255};
  ASSERT_EQ(link.setConfig(77, 1, opaque), Status::kOk);

  // Reading back over a second link proves that the blocks live in the device and not in the link
  // that wrote them.
  devlink::DeviceLink other;
  ASSERT_EQ(Open(other, sim->device("Ptz-KLW")), Status::kOk);
  ASSERT_EQ(other.getConfig(simproto::kConfigChannelName, 1, &block), Status::kOk);
  EXPECT_EQ(std::string(block.begin(), block.end()), name);
  ASSERT_EQ(other.getConfig(77, 1, &block), Status::kOk);
  EXPECT_EQ(block, opaque);
  // Block 77 was written for channel 1 alone. An unwritten block of this kind has no default,
  // unlike the channel name, and gives kNotFound.
  EXPECT_EQ(other.getConfig(77, 0, &block), Status::kNotFound);
  EXPECT_EQ(other.getConfig(simproto::kConfigChannelName, 2, &block), Status::kNotFound);
  EXPECT_EQ(other.setConfig(simproto::kConfigChannelName, 0, std::vector<uint8_t>(200, 'x')), Status::kBadRequest);
}

// Network settings move the device; addresses off loopback are refused.
TEST_F(DeviceFunctions, NetworkSettingsMoveTheDevice) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Move-SK")), Status::kOk);
  simproto::NetworkSettings net;
  ASSERT_EQ(link.getNetwork(&net), Status::kOk);
  EXPECT_EQ(net.ip, "127.0.0.1");
  EXPECT_EQ(net.port, sim->device("Move-SK").port);

  simproto::NetworkSettings outside = net;
  outside.ip = "10.1.2.3";
  EXPECT_EQ(link.setNetwork(outside), Status::kBadRequest);

  // Port 0 lets the system pick a port. The probe has to be closed before setNetwork, or its own
  // socket would keep the device from listening there.
  QTcpServer probe;  // a free port on the new address
  probe.setProxy(QNetworkProxy::NoProxy);
  ASSERT_TRUE(probe.listen(QHostAddress("127.0.0.57"), 0));
  const uint16_t port = probe.serverPort();
  probe.close();
  simproto::NetworkSettings moved = net;
  moved.ip = "127.0.0.57";
  moved.port = port;
  moved.extra = "kept";
  ASSERT_EQ(link.setNetwork(moved), Status::kOk);
  // The old connection does not survive the move, so the link going down is the sign that the new
  // settings took effect.
  ASSERT_TRUE(WaitFor([&] { return !link.isUp(); }, 5000));

  devlink::DeviceLink again;
  // The device may need a moment before it listens on the new address, so connecting is retried.
  // The comma expression closes the link after a failed try and yields false, which starts the
  // next try from a closed link.
  ASSERT_TRUE(
      WaitFor([&] { return again.connect("127.0.0.57", port) == Status::kOk || (again.close(), false); }, 5000));
  simproto::DeviceInfo info;
  ASSERT_EQ(again.login("admin", "right", &info), Status::kOk);
  simproto::NetworkSettings now;
  ASSERT_EQ(again.getNetwork(&now), Status::kOk);
  EXPECT_EQ(now.ip, "127.0.0.57");
  // The extra text is stored and returned along with the address.
  EXPECT_EQ(now.extra, "kept");
}

TEST_F(DeviceFunctions, TimeSyncSetsTheDeviceClock) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Fixed-YOKO")), Status::kOk);
  // A moment in mid-May, so the local year checked below is 2013 in every time zone.
  const int64_t target = 1368779415;  // 2013-05-17
  ASSERT_EQ(link.setTime(target), Status::kOk);
  int64_t now = 0;
  ASSERT_EQ(link.getTime(&now), Status::kOk);
  // The clock runs on after it is set, so the reading may be a few seconds later than the target
  // but never earlier.
  EXPECT_GE(now, target);
  EXPECT_LE(now, target + 5);
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.startLive(0, simproto::StreamKind::kSub, rec.handlers(), &started), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.frameCount() >= 1; }, 15000));
  link.stopStream(started.streamId);
  std::lock_guard<std::mutex> lock(rec.mu);
  // Frame stamps come from the device clock in milliseconds; the division brings them to seconds.
  // The wider tolerance covers the time taken to start the stream.
  EXPECT_NEAR(static_cast<double>(rec.frames[0].head.timestampMs / 1000), static_cast<double>(target), 10.0);
  EXPECT_EQ(rec.frames[0].head.local.year, 2013);
  EXPECT_EQ(link.setTime(-5), Status::kBadRequest);
}

TEST_F(DeviceFunctions, AlarmOutputs) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Ptz-KLW")), Status::kOk);
  ASSERT_EQ(link.setAlarmOutput(1, true), Status::kOk);
  std::vector<uint8_t> states;
  ASSERT_EQ(link.getAlarmOutputs(&states), Status::kOk);
  // The device is configured with two outputs, so index 1 is the last valid one and 2 is refused
  // below. The extra parentheses keep the preprocessor from splitting the braced list at its
  // comma.
  EXPECT_EQ(states, (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(link.setAlarmOutput(2, true), Status::kNotFound);
  EXPECT_EQ(link.setAlarmOutput(-1, true), Status::kNotFound);
}

TEST_F(DeviceFunctions, TalkCountsAudioInAndSendsAudioBack) {
  // Declared before the link, so it still exists while the link is destroyed; the handler holds a
  // reference to it. It is atomic because the handler counts while the test polls.
  std::atomic<int> blocks{0};
  devlink::DeviceLink link;
  devlink::LinkHandlers h;
  h.talkAudio = [&](uint32_t, simproto::Codec codec, const uint8_t*, size_t size) {
    if (codec == simproto::Codec::kG711A && size == 160) ++blocks;
  };
  // Handlers are set before the connection opens, so nothing that arrives early is missed.
  link.setHandlers(h);
  ASSERT_EQ(Open(link, sim->device("Ptz-KLW")), Status::kOk);
  const std::string before = sim->command("stats Ptz-KLW");
  uint32_t talk = 0;
  ASSERT_EQ(link.startTalk(simproto::TalkFormat{}, &talk), Status::kOk);
  const std::vector<uint8_t> audio(320, 0xD5);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(link.sendTalk(talk, audio.data(), audio.size()), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return blocks >= 5; }, 5000));
  // Three blocks of 320 bytes make 960. The space after the number keeps 9600 from matching, and
  // the total holds because no other test sends talk audio to this device.
  ASSERT_TRUE(WaitFor([&] { return sim->command("stats Ptz-KLW").find(" talk=960 ") != std::string::npos; }, 5000))
      << before;
  EXPECT_EQ(link.stopTalk(talk), Status::kOk);
  EXPECT_EQ(link.stopTalk(talk), Status::kNotFound);

  devlink::DeviceLink mute;
  ASSERT_EQ(Open(mute, sim->device("Fixed-YOKO")), Status::kOk);
  EXPECT_EQ(mute.startTalk(simproto::TalkFormat{}, &talk), Status::kUnsupported);
}

// An alarm raised on command reaches every logged-in link with its channel state block.
TEST_F(DeviceFunctions, AlarmsArePushed) {
  std::mutex mu;
  std::vector<simproto::AlarmEvent> seen;
  devlink::DeviceLink link;
  devlink::LinkHandlers h;
  h.alarm = [&](const simproto::AlarmEvent& e) {
    std::lock_guard<std::mutex> lock(mu);
    seen.push_back(e);
  };
  link.setHandlers(h);
  ASSERT_EQ(Open(link, sim->device("Ptz-KLW")), Status::kOk);
  // Commands count channels and inputs from 1, events from 0: "motion 2" arrives as channel 1. A
  // full disk belongs to no channel and arrives as -1.
  struct Row {
    const char* command;
    simproto::AlarmKind kind;
    int channel;
    bool active;
  } rows[] = {
      {"alarm Ptz-KLW motion 2 on", simproto::AlarmKind::kMotion, 1, true},
      {"alarm Ptz-KLW sensor 4 on", simproto::AlarmKind::kSensor, 3, true},
      {"alarm Ptz-KLW motion 2 off", simproto::AlarmKind::kMotion, 1, false},
      {"alarm Ptz-KLW shelter 1 on", simproto::AlarmKind::kShelter, 0, true},
      {"diskfull Ptz-KLW on", simproto::AlarmKind::kDiskFull, -1, true},
  };
  for (const Row& row : rows) {
    // The count is taken before the command and the lock released again, because the handler needs
    // the mutex to add the event that the wait looks for.
    size_t before;
    {
      std::lock_guard<std::mutex> lock(mu);
      before = seen.size();
    }
    ASSERT_EQ(sim->command(row.command), "OK") << row.command;
    ASSERT_TRUE(WaitFor(
        [&] {
          std::lock_guard<std::mutex> lock(mu);
          return seen.size() > before;
        },
        5000))
        << row.command;
    std::lock_guard<std::mutex> lock(mu);
    const simproto::AlarmEvent& e = seen.back();
    EXPECT_EQ(e.kind, row.kind) << row.command;
    EXPECT_EQ(e.channel, row.channel) << row.command;
    EXPECT_EQ(e.active, row.active) << row.command;
    // The state block shows the level after the event at the channel's index, so motion off on
    // channel 1 reads 0 there. For a full disk, which has channel -1, entry 0 is read instead.
    EXPECT_EQ(e.states[row.channel < 0 ? 0 : row.channel], row.active ? 1 : 0) << row.command;
  }
  simproto::DeviceInfo info;
  ASSERT_EQ(link.deviceInfo(&info), Status::kOk);
  EXPECT_TRUE(info.diskFull);
  // The device is configured with four alarm inputs, so 5 is the first one out of range.
  EXPECT_EQ(sim->command("alarm Ptz-KLW sensor 5 on"), "ERR no such channel or input");
  EXPECT_EQ(sim->command("alarm Ptz-KLW fire 1 on"), "ERR unknown alarm kind fire");
}

TEST_F(DeviceFunctions, ScriptedAlarmRisesAndFalls) {
  std::mutex mu;
  std::vector<simproto::AlarmEvent> seen;
  devlink::DeviceLink link;
  devlink::LinkHandlers h;
  h.alarm = [&](const simproto::AlarmEvent& e) {
    std::lock_guard<std::mutex> lock(mu);
    seen.push_back(e);
  };
  link.setHandlers(h);
  ASSERT_EQ(Open(link, sim->device("Script-GT")), Status::kOk);
  // The script may already have run when this test starts; its end follows a second later.
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(mu);
        // The test for an empty list has to come first, since back() needs an element. Waiting for
        // an inactive last event means the fall is what gets checked; channel 2 in the script
        // arrives as index 1.
        return !seen.empty() && !seen.back().active;
      },
      10000));
  std::lock_guard<std::mutex> lock(mu);
  EXPECT_EQ(seen.back().kind, simproto::AlarmKind::kVideoLoss);
  EXPECT_EQ(seen.back().channel, 1);
}

TEST_F(DeviceFunctions, LanSearchAnswersByFamily) {
  // The counts follow the devices set up for the suite: four in total, one KLW and one YOKO.
  struct Row {
    simproto::Family family;
    size_t count;
  } rows[] = {{simproto::Family::kAny, 4}, {simproto::Family::kKlw, 1}, {simproto::Family::kYoko, 1}};
  for (const Row& row : rows) {
    std::vector<simproto::SearchAnswer> found;
    ASSERT_EQ(devlink::SearchDevices(sim->search().port, row.family, 500, &found), Status::kOk);
    EXPECT_EQ(found.size(), row.count) << simproto::FamilyName(row.family);
    for (const auto& a : found) {
      if (row.family != simproto::Family::kAny) {
        EXPECT_EQ(a.family, row.family);
      }
      EXPECT_TRUE(a.ip.rfind("127.", 0) == 0);
      EXPECT_NE(a.port, 0);
    }
  }
}

TEST_F(DeviceFunctions, DdnsTellsWhereADeviceIs) {
  devlink::DeviceLink ddns;
  // The query works on a connection without a login. The serial number set in the XML is the key,
  // and the answer has to match the device's real endpoint.
  ASSERT_EQ(ddns.connect(sim->ddns().ip, sim->ddns().port), Status::kOk);
  simproto::DdnsAnswer answer;
  ASSERT_EQ(ddns.ddnsQuery("KLW-77", &answer), Status::kOk);
  EXPECT_EQ(answer.address, sim->device("Ptz-KLW").ip);
  EXPECT_EQ(answer.port, sim->device("Ptz-KLW").port);
  EXPECT_EQ(ddns.ddnsQuery("nobody", &answer), Status::kNotFound);
}

}  // namespace
}  // namespace simtest
