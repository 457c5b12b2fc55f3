// The SK adapter loaded as the program loads it, against a devsim of its own on loopback.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SDK/include/StreamFrame.h"
#include "tests/SDK/AdapterLoader.h"
#include "tests/SDK/Dunmar/Ffprobe.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/sim/support/H264Decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Polls every 10 ms on the calling thread. `done` may lock a log's mutex, so the caller must not
// hold that mutex while waiting. The monotonic clock keeps wall-clock changes out of the timeout.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last check after the deadline, so a condition met during the final sleep still counts.
  return done();
}

// The environment variable must be set: a std::string cannot be built from the null that getenv()
// gives otherwise.
std::string PluginPath() { return std::string(std::getenv("TAVREN_STAGE_DIR")) + "/SDK/Dunmar/libDunmar.so"; }

// The process id keeps test runs that share a temp directory from writing to the same file.
std::string TempPath(const std::string& name) {
  return std::string(::testing::TempDir()) + "/" + std::to_string(getpid()) + "_" + name;
}

// Everything a stream delivered, under a lock.
struct StreamLog {
  // Guards both vectors: the callbacks append to them while the test thread reads.
  std::mutex mu;
  std::vector<std::pair<int, Bytes>> calls;  // (data type, bytes)
  std::vector<std::pair<int, int>> positions;
  // Matches the stream callback's signature; `user` is the StreamLog passed when the stream was
  // started, which must outlive the stream. The bytes are copied, so the log does not depend on
  // the buffer after the return.
  static int Data(int, int type, const void* buffer, int length, void* user) {
    auto* log = static_cast<StreamLog*>(user);
    const auto* b = static_cast<const uint8_t*>(buffer);
    std::lock_guard<std::mutex> lock(log->mu);
    log->calls.push_back({type, Bytes(b, b + length)});
    return 0;
  }
  static void Pos(int, int total, int done, void* user) {
    auto* log = static_cast<StreamLog*>(user);
    std::lock_guard<std::mutex> lock(log->mu);
    log->positions.push_back({total, done});
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mu);
    return calls.size();
  }
  size_t PositionCount() {
    std::lock_guard<std::mutex> lock(mu);
    return positions.size();
  }
};

// Collects alarms and lost connections as StreamLog collects frames; one object serves as `user`
// for both callbacks.
struct MessageLog {
  std::mutex mu;
  std::vector<std::pair<int, Bytes>> messages;  // (code, block)
  std::vector<std::pair<int, std::string>> lost;
  static void Message(int, int code, const void* buffer, int length, void* user) {
    auto* log = static_cast<MessageLog*>(user);
    const auto* b = static_cast<const uint8_t*>(buffer);
    std::lock_guard<std::mutex> lock(log->mu);
    log->messages.push_back({code, Bytes(b, b + length)});
  }
  static void Lost(int login, const char* address, int port, void* user) {
    auto* log = static_cast<MessageLog*>(user);
    std::lock_guard<std::mutex> lock(log->mu);
    log->lost.push_back({login, std::string(address) + ":" + std::to_string(port)});
  }
};

// Splits a framed byte stream into (header, payload) pairs; false when it does not parse to its end.
bool SplitFrames(const Bytes& bytes, std::vector<kdframe::FrameHeader>* frames) {
  // `at` moves by header plus payload, and must land exactly on the end. A payload length reaching
  // past the last byte fails before its header is stored. Empty input returns true with no frames,
  // so callers that need frames check for that themselves.
  size_t at = 0;
  while (at < bytes.size()) {
    kdframe::FrameHeader h;
    if (kdframe::ParseFrameHeader(bytes.data() + at, bytes.size() - at, &h) != kdframe::ParseResult::kOk) return false;
    at += h.headerSize + h.payloadLength;
    if (at > bytes.size()) return false;
    frames->push_back(h);
  }
  return true;
}

// A file that cannot be opened reads as empty rather than failing here.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One devsim and the loaded plug-in for every test of this file.
simtest::DevsimProcess* sim = nullptr;
CAdapterLoader* loader = nullptr;

// Starts the devsim first, then loads the plug-in, once for the whole run. Tests therefore share
// device state such as cruises, network settings, delays and counters, and must restore it or
// compare against a value read beforehand.
class DunmarEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    sim = new simtest::DevsimProcess;
    const std::string device =
        "type=\"20\" alarmIn=\"4\" alarmOut=\"2\" audio=\"2\" talk=\"1\" ptz=\"1\" serial=\"SK0001\" "
        "mac=\"00:1A:2B:00:09:01\"";
    // Both channels default to 352x288 and channel 1 is overridden to 1920x1080. The devsim counts
    // channels from 1 and the adapter from 0, so the large picture is the adapter's channel 0.
    // Records are one-minute files over two days, which the search tests rely on.
    const std::string children =
        "<Channels count=\"2\" width=\"352\" height=\"288\" fps=\"25\" subWidth=\"176\" subHeight=\"144\" "
        "subFps=\"10\"/>"
        "<Channel index=\"1\" name=\"\xE5\xA4\xA7\xE5\x8E\x85\" width=\"1920\" height=\"1080\" fps=\"25\"/>"
        "<Record days=\"2\" from=\"00:00\" to=\"24:00\" fileMinutes=\"1\" alarmEvery=\"3\"/>";
    std::string error;
    const std::string xml = "<DevSim>" + simtest::DeviceXml("SK-A", "SK", device, children) +
                            simtest::DeviceXml("SK-B", "SK", "type=\"28\"") + "</DevSim>";
    ASSERT_TRUE(sim->start(xml, &error)) << error;
    // Set before the plug-in is loaded and initialised, so that the port is already in the
    // environment whenever it is looked up.
    setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(sim->search().port).c_str(), 1);
    loader = new CAdapterLoader;
    ASSERT_TRUE(loader->Load(PluginPath(), &error)) << error;
    ASSERT_TRUE(loader->InitSDK(11));
  }
  void TearDown() override {
    // The plug-in stays loaded, as in the program; only the loader object goes.
    delete loader;
    loader = nullptr;
    delete sim;
    sim = nullptr;
  }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object and deletes it.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new DunmarEnvironment);

class DunmarDevsim : public ::testing::Test {
 protected:
  // A failed assertion in the environment leaves a null pointer or an unloaded plug-in; this check
  // stops the test body from using either.
  void SetUp() override { ASSERT_TRUE(sim && loader && loader->IsLoaded()); }

  // Returns the login handle, above 0 on success and 0 when refused. Callers that do not care
  // about the device counts can leave `info` null, and a local record takes them.
  int Login(const std::string& device, LOGIN_DEVICE_INFO* info = nullptr, const char* password = "right") {
    const simtest::Endpoint e = sim->device(device);
    LOGIN_DEVICE_INFO local{};
    return loader->LoginDevice(e.ip.c_str(), e.port, "admin", password, info ? info : &local, 0);
  }
};

TEST_F(DunmarDevsim, ExportsExactlyTheInterface) {
  FILE* nm = popen(("nm -D --defined-only " + PluginPath()).c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (fgets(line, sizeof(line), nm)) {
    // The widths in the format are one less than the buffers, leaving room for the terminator. A
    // line without all three columns is skipped.
    char address[64], kind[8], name[256];
    if (sscanf(line, "%63s %7s %255s", address, kind, name) == 3) exported.insert(name);
  }
  pclose(nm);
  // Comparing whole sets catches a symbol exported by accident as well as one that is absent.
  const std::set<std::string> expected(std::begin(kQelvExportNames), std::end(kQelvExportNames));
  EXPECT_EQ(exported, expected);
  for (const char* name : kQelvExportNames) EXPECT_TRUE(loader->HasExport(name)) << name;
}

TEST_F(DunmarDevsim, LoginRightAndWrong) {
  LOGIN_DEVICE_INFO wrong{};
  // A marker value: finding 77 afterwards proves that the refused login left this field alone.
  wrong.AudioChannel = 77;
  wrong.CfgLoginFlag = 1;
  EXPECT_EQ(Login("SK-A", &wrong, "wrong"), 0);
  // A refused login still gets the counts of the (empty) device block; the rest stays.
  EXPECT_EQ(wrong.TotalChannel, 0);
  EXPECT_EQ(wrong.DevType, 1);
  EXPECT_EQ(wrong.AudioChannel, 77);

  LOGIN_DEVICE_INFO info{};
  // Both flags are inputs here and must come back unchanged, unlike the counts around them.
  info.CfgLoginFlag = 1;
  info.ExtFlag = 2;
  const int login = Login("SK-A", &info);
  ASSERT_GT(login, 0);
  EXPECT_EQ(info.TotalChannel, 2);
  EXPECT_EQ(info.AlarmChannel, 4);
  EXPECT_EQ(info.AlarmOutChannel, 2);
  EXPECT_EQ(info.DevType, 2);  // device type code 20
  EXPECT_EQ(info.AudioChannel, 2);
  EXPECT_EQ(info.TalkChannel, 1);
  EXPECT_EQ(info.CfgLoginFlag, 1);
  EXPECT_EQ(info.ExtFlag, 2);

  LOGIN_DEVICE_INFO nvr{};
  const int second = Login("SK-B", &nvr);
  ASSERT_GT(second, 0);
  EXPECT_EQ(nvr.DevType, 5);  // device type code 28
  EXPECT_EQ(loader->Logout(second), 1);
  EXPECT_EQ(loader->Logout(login), 1);
  // The handle was released by the line above, so a second logout finds nothing and returns 0.
  EXPECT_EQ(loader->Logout(login), 0);
}

TEST_F(DunmarDevsim, LiveStreamIsFramedAndDecodes) {
  const int login = Login("SK-A");
  ASSERT_GT(login, 0);
  StreamLog log;
  int error = 0;
  // Taken before the stream starts, as the reference for the time stamped into the first key
  // frame.
  const time_t before = time(nullptr);
  const int live = loader->StartRealPlay(login, 0, kQelvMainStream, &StreamLog::Data, &log, &error);
  ASSERT_GT(live, 0);
  // Two key frames and what lies between them.
  ASSERT_TRUE(WaitFor(
      [&] {
        // The data callback appends under this mutex, so the count walks a list that cannot grow
        // meanwhile. Type 1 marks a key frame's header.
        std::lock_guard<std::mutex> lock(log.mu);
        int keys = 0;
        for (const auto& c : log.calls) keys += c.first == 1 ? 1 : 0;
        return keys >= 2;
      },
      15000));
  EXPECT_TRUE(loader->StopRealPlay(live, login, 0));
  const size_t after = log.Count();
  // At 25 frames a second, 200 ms is time for five more frames, enough to expose a stream that is
  // still running.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(log.Count(), after);  // nothing after the stop returned

  std::lock_guard<std::mutex> lock(log.mu);
  // Live data starts wherever the stream is; the check starts at the first key frame.
  size_t i = 0;
  while (i < log.calls.size() && log.calls[i].first != 1) ++i;
  // The key header must be followed by its payload, so two entries are needed.
  ASSERT_LT(i + 1, log.calls.size());
  const Bytes& key = log.calls[i].second;
  ASSERT_EQ(key.size(), 16u);
  // The first eight bytes are compared literally; the time is parsed and checked with a tolerance
  // below, since it changes from run to run.
  EXPECT_EQ(Bytes(key.begin(), key.begin() + 8), (Bytes{0, 0, 1, 0xFD, 0x02, 0x19, 0xF0, 0x87}));
  kdframe::FrameHeader h;
  ASSERT_EQ(kdframe::ParseFrameHeader(key.data(), key.size(), &h), kdframe::ParseResult::kOk);
  const time_t stamped = kdframe::UnpackLocalTime(h.key.time);
  EXPECT_LE(std::abs(static_cast<long>(stamped - before)), 10L);
  simtest::H264Decoder decoder;
  int video = 0, audio = 0;
  // Calls come in pairs, header then payload, so the index moves by two. A header at the end
  // without its payload is left out. Starting at a key frame gives the decoder a picture that
  // depends on no earlier one.
  for (; i + 1 < log.calls.size(); i += 2) {
    const auto& head = log.calls[i];
    const auto& payload = log.calls[i + 1];
    ASSERT_EQ(kdframe::ParseFrameHeader(head.second.data(), head.second.size(), &h), kdframe::ParseResult::kOk);
    ASSERT_EQ(h.payloadLength, payload.second.size());
    if (h.kind == kdframe::HeaderKind::kAudio) {
      // Audio uses type 10 for header and payload alike, whereas a video payload has type 3
      // whatever kind of frame its header announces.
      EXPECT_EQ(head.first, 10);
      EXPECT_EQ(payload.first, 10);
      EXPECT_EQ(h.audioCodec, 14);
      EXPECT_EQ(h.audioFormat, 16);
      ++audio;
    } else {
      EXPECT_EQ(payload.first, 3);
      decoder.decode(payload.second.data(), payload.second.size());
      ++video;
    }
  }
  EXPECT_GT(video, 10);
  EXPECT_GT(audio, 0);
  EXPECT_GT(decoder.pictures(), 10);
  EXPECT_EQ(decoder.errors(), 0);
  // The size comes from the decoded pictures, which shows that channel 0 is the devsim's
  // overridden channel 1.
  EXPECT_EQ(decoder.width(), 1920);
  EXPECT_EQ(decoder.height(), 1080);
  loader->Logout(login);
}

TEST_F(DunmarDevsim, SubStreamAndRefusedStream) {
  const int login = Login("SK-A");
  ASSERT_GT(login, 0);
  StreamLog log;
  int error = 0;
  const int live = loader->StartRealPlay(login, 1, kQelvSubStream, &StreamLog::Data, &log, &error);
  ASSERT_GT(live, 0);
  // Five calls hold at least two complete header and payload pairs.
  ASSERT_TRUE(WaitFor([&] { return log.Count() > 4; }, 10000));
  EXPECT_TRUE(loader->MakeKeyFrame(login, 1, 2));
  EXPECT_FALSE(loader->MakeKeyFrame(login, 0, 1));  // no main stream of channel 0 is open
  EXPECT_TRUE(loader->StopRealPlay(live, login, 1));
  // An unknown channel: the library's refusal comes back and the error stays untouched.
  error = 5;
  EXPECT_LE(loader->StartRealPlay(login, 9, kQelvMainStream, &StreamLog::Data, &log, &error), 0);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(loader->StopRealPlay(live, login, 1), 0);  // already stopped
  loader->Logout(login);
}

TEST_F(DunmarDevsim, AlarmsAndLostConnectionReachTheCallbacks) {
  MessageLog log;
  // Registered before the login so no event of this connection is missed. The two callbacks have
  // different signatures and share one entry point, hence the casts to void*.
  loader->SetMessageCallback(QELV_CALLBACK_MESSAGE, reinterpret_cast<void*>(&MessageLog::Message), &log);
  loader->SetMessageCallback(QELV_CALLBACK_CONNECTION, reinterpret_cast<void*>(&MessageLog::Lost), &log);
  const int login = Login("SK-A");
  ASSERT_GT(login, 0);
  ASSERT_EQ(sim->command("alarm SK-A motion 2 on"), "OK");
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(log.mu);
        return !log.messages.empty();
      },
      5000));
  {
    // The inner scope releases the mutex before the next wait. Kept any longer, it would block the
    // callbacks and deadlock the wait's own lock, as std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(log.mu);
    EXPECT_EQ(log.messages[0].first, QELV_MSG_MOTION);
    ASSERT_EQ(log.messages[0].second.size(), 32u);
    // The block has one byte per channel, so the devsim's channel 2 sits at index 1.
    EXPECT_EQ(log.messages[0].second[1], 1);
  }
  ASSERT_EQ(sim->command("alarm SK-A motion 2 off"), "OK");
  ASSERT_EQ(sim->command("drop SK-A"), "OK");
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(log.mu);
        return !log.lost.empty();
      },
      15000));
  {
    std::lock_guard<std::mutex> lock(log.mu);
    const simtest::Endpoint e = sim->device("SK-A");
    EXPECT_EQ(log.lost[0].first, login);
    EXPECT_EQ(log.lost[0].second, e.ip + ":" + std::to_string(e.port));
  }
  // The log lives on this test's stack; clearing the callbacks keeps later events from reaching it
  // after the return.
  loader->SetMessageCallback(QELV_CALLBACK_MESSAGE, nullptr, nullptr);
  loader->SetMessageCallback(QELV_CALLBACK_CONNECTION, nullptr, nullptr);
  loader->Logout(login);
}

TEST_F(DunmarDevsim, ConfigurationReadsAndWrites) {
  const int login = Login("SK-A");
  ASSERT_GT(login, 0);
  // Channel names travel in GB2312 and come back as the UTF-8 the device holds.
  KD_CHANNELNAME_CFG names;
  // Filling the record with 0x55 exposes any field the read leaves unwritten; the same is done for
  // the records below.
  std::memset(&names, 0x55, sizeof(names));
  ASSERT_TRUE(loader->GetDevConfig(login, QELV_CFG_CHANNEL_NAME, -1, &names, -1));
  EXPECT_STREQ(names.Channels[0].Name, "\xE5\xA4\xA7\xE5\x8E\x85");
  EXPECT_GT(std::strlen(names.Channels[1].Name), 0u);
  // All 32 entries must be numbered although the device has two channels, and the unused ones must
  // have empty names.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(names.Channels[i].Index, i);
  EXPECT_STREQ(names.Channels[31].Name, "");

  TALK_AUDIO_CAPS caps;
  std::memset(&caps, 0x55, sizeof(caps));
  ASSERT_TRUE(loader->GetDevConfig(login, QELV_CFG_TALK_CAPS, -1, &caps, 1000));
  ASSERT_EQ(caps.Count, 2);
  EXPECT_EQ(caps.Formats[0].AudioType, 2);
  EXPECT_EQ(caps.Formats[0].SampleRate, 8000);
  EXPECT_EQ(caps.Formats[0].Reserved, 0);
  // Index 2 is the first entry past the count, and must be cleared too.
  EXPECT_EQ(caps.Formats[2].AudioType, 0);

  KD_NET_CONFIGURE net;
  std::memset(&net, 0x55, sizeof(net));
  ASSERT_TRUE(loader->GetDevConfig(login, QELV_CFG_NET, -1, &net, 1000));
  EXPECT_EQ(net.ReadOk, 1);
  EXPECT_GT(std::strlen(net.IpAddress), 0u);
  // Without flag 1 every field is written; the address and port stay, so the device stays put.
  ASSERT_GT(net.Port, 0);
  // Starting from the record just read keeps the address and port valid, as a write without flag 1
  // sends every field.
  KD_NET_CONFIGURE change = net;
  std::strcpy(change.SubnetMask, "255.255.0.0");
  std::strcpy(change.Gateway, "10.1.0.254");
  change.Port2 = 8088;
  ASSERT_TRUE(loader->SetDevConfig(login, QELV_CFG_NET, -1, &change, 0));
  KD_NET_CONFIGURE back{};
  ASSERT_TRUE(loader->GetDevConfig(login, QELV_CFG_NET, -1, &back, 1000));
  EXPECT_STREQ(back.SubnetMask, "255.255.0.0");
  EXPECT_STREQ(back.Gateway, "10.1.0.254");
  EXPECT_EQ(back.Port, net.Port);
  EXPECT_EQ(back.Port2, 8088);
  // Flag 1 with a port changes only the address and the port.
  std::strcpy(change.SubnetMask, "255.0.0.0");
  change.Port2 = 9000;
  ASSERT_TRUE(loader->SetDevConfig(login, QELV_CFG_NET, -1, &change, 1));
  ASSERT_TRUE(loader->GetDevConfig(login, QELV_CFG_NET, -1, &back, 1000));
  EXPECT_STREQ(back.SubnetMask, "255.255.0.0");
  EXPECT_EQ(back.Port2, 8088);

  // Other commands and a failed read: false, and a network record left cleared.
  EXPECT_FALSE(loader->GetDevConfig(login, 5, -1, &net, 1000));
  EXPECT_FALSE(loader->SetDevConfig(login, QELV_CFG_CHANNEL_NAME, -1, &names, 0));
  std::memset(&net, 0x55, sizeof(net));
  // No login has this handle, so the read fails, and the 0x55 fill must still be replaced by
  // zeros.
  EXPECT_FALSE(loader->GetDevConfig(login + 1000, QELV_CFG_NET, -1, &net, 1000));
  EXPECT_EQ(net.ReadOk, 0);
  EXPECT_EQ(net.IpAddress[0], 0);
  EXPECT_FALSE(loader->SetDevConfig(login + 1000, QELV_CFG_NET, -1, &change, 1));
  loader->Logout(login);
}

// The cruise commands and the preset clear reach the device twice each; the device keeps a
// preset once per cruise and takes the repeats as success.
TEST_F(DunmarDevsim, CruisePointsAndPresetClearsReachTheDevice) {
  const int login = Login("SK-A");
  ASSERT_GT(login, 0);
  // The parameter block is 24 bytes, with two 32-bit values at offsets 0 and 4. The channel is 1
  // here, which the devsim's query below calls 2.
  auto send = [&](int command, int32_t first, int32_t second) {
    uint8_t params[24] = {};
    std::memcpy(params, &first, 4);
    std::memcpy(params + 4, &second, 4);
    return loader->SendPtzCtrl(login, 1, command, params, 0, 1);
  };
  auto cruises = [&] {
    const std::string answer = sim->command("ptz SK-A 2");
    const size_t at = answer.find(" cruises=");
    // The answer is cut down to its cruise part. If that part is absent the whole answer is
    // returned, so the failed comparison prints it.
    return at == std::string::npos ? answer : answer.substr(at + 1);
  };
  const struct {
    int command;
    int32_t first, second;
    const char* expected;
  } rows[] = {
      {37, 2, 5, "cruises=2:5"},       // add point: cruise, preset
      {37, 2, 8, "cruises=2:5/8"},
      {37, 3, 5, "cruises=2:5/8,3:5"},
      {38, 2, 5, "cruises=2:8,3:5"},   // delete point
      {39, 3, 0, "cruises=2:8"},       // clear
      {39, 3, 0, "cruises=2:8"},       // clear of an empty cruise
      {13, 0, 40, "cruises=2:8"},      // clear of a preset never set
  };
  // The rows build on each other and must stay in order: cruise 2 gains 5 and 8, cruise 3 gains 5,
  // then 5 leaves cruise 2 and cruise 3 is emptied. A repeat stored twice would show up as 2:5/5.
  for (const auto& row : rows) {
    EXPECT_TRUE(send(row.command, row.first, row.second)) << row.command;
    EXPECT_EQ(cruises(), row.expected) << row.command;
  }
  loader->Logout(login);
}

// The PTZ command count of a devsim stats line.
int PtzCount(const std::string& stats) {
  // The leading space ties the match to a whole key, and + 5 skips the five characters of " ptz=".
  const size_t at = stats.find(" ptz=");
  return at == std::string::npos ? -1 : std::atoi(stats.c_str() + at + 5);
}

TEST_F(DunmarDevsim, PtzAlarmOutputsAndTalk) {
  const int login = Login("SK-A");
  ASSERT_GT(login, 0);
  uint8_t params[24] = {};
  const int32_t speed = 7;
  std::memcpy(params + 4, &speed, 4);
  const std::string before = sim->command("stats SK-A");
  EXPECT_TRUE(loader->SendPtzCtrl(login, 0, 0, params, 0, 0));
  EXPECT_FALSE(loader->SendPtzCtrl(login, 0, 20, params, 0, 0));  // no translation: nothing sent
  // A nonzero byte at offset 20 turns the same movement command into its stop.
  params[20] = 1;
  EXPECT_TRUE(loader->SendPtzCtrl(login, 0, 0, params, 0, 0));    // stop
  const int32_t preset = 3;
  // The preset number takes the place of the speed at offset 4, so the stop flag has to be cleared
  // again as well.
  std::memcpy(params + 4, &preset, 4);
  params[20] = 0;
  EXPECT_TRUE(loader->SendPtzCtrl(login, 0, 12, params, 0, 1));   // set a preset (sent twice)
  // Four commands reached the device, whatever the other tests of this devsim sent before.
  EXPECT_EQ(PtzCount(sim->command("stats SK-A")), PtzCount(before) + 4) << sim->command("stats SK-A");

  const uint16_t output[2] = {1, 1};
  EXPECT_TRUE(loader->IoControl(login, 1, const_cast<uint16_t*>(output), 4));
  EXPECT_FALSE(loader->IoControl(login, 4, const_cast<uint16_t*>(output), 4));

  TALK_AUDIO_FORMAT format{2, 16, 8000, 0};
  StreamLog heard;
  const int talk = loader->StartTalk(
      login, &format,
      [](int, const void* buffer, int length, int, void* user) {
        // The talk callback has its own parameter order, so this lambda maps it onto
        // StreamLog::Data. It captures nothing, which lets it convert to a plain function pointer.
        StreamLog::Data(0, 0, buffer, length, user);
      },
      &heard);
  ASSERT_GT(talk, 0);
  // An 8-byte talk header and 320 A-law samples, 40 ms at 8000 Hz. 0xD5 is silence in A-law.
  Bytes frame(8 + 320, 0xD5);
  kdframe::WriteTalkHeader(frame.data(), kdframe::kTalkCodecAlaw, 320);
  EXPECT_EQ(loader->SendTalkData(talk, reinterpret_cast<const char*>(frame.data()), 328), 328);
  // The send returns 328 with the header included, but the device counts the 320 payload bytes.
  // The trailing space keeps 3200 from matching.
  EXPECT_TRUE(WaitFor([&] { return sim->command("stats SK-A").find(" talk=320 ") != std::string::npos; }, 5000));
  EXPECT_TRUE(WaitFor([&] { return heard.Count() > 0; }, 5000));
  EXPECT_TRUE(loader->StopTalk(talk));
  const size_t heardCount = heard.Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(heard.Count(), heardCount);
  EXPECT_FALSE(loader->StopTalk(talk));
  EXPECT_FALSE(loader->SynDeviceTime(login));
  EXPECT_FALSE(loader->InitP2PServerAddress("p2p", 1, "", "", 0));
  loader->Logout(login);
}

TEST_F(DunmarDevsim, LanSearchListsTheSkDevices) {
  // The call receives no capacity, so the array must have room for the largest result.
  std::vector<KD_SEARCH_DEVICE_INFO> entries(kQelvMaxSearchEntries);
  int count = 0;
  ASSERT_TRUE(loader->SearchDevice(entries.data(), &count, 800));
  ASSERT_EQ(count, 2);
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    const KD_SEARCH_DEVICE_INFO& e = entries[static_cast<size_t>(i)];
    names.insert(e.Name);
    EXPECT_EQ(e.ProtocolId, 11);
    EXPECT_STREQ(e.UserName, "admin");
    EXPECT_STREQ(e.Password, "qorty");
    EXPECT_STREQ(e.IpAddress, "127.0.0.1");
    EXPECT_GT(e.Port, 0);
    EXPECT_EQ(e.DevType, std::string(e.Name) == "SK-A" ? 2 : 5);
  }
  // With the count fixed at 2, finding both names also rules out a device listed twice.
  EXPECT_EQ(names, (std::set<std::string>{"SK-A", "SK-B"}));
}

// Logs in for each test and adds a record search. `login` must be set before Query(), which copies
// it into the request.
class DunmarRecords : public DunmarDevsim {
 protected:
  void SetUp() override {
    DunmarDevsim::SetUp();
    login = Login("SK-A");
    ASSERT_GT(login, 0);
  }
  void TearDown() override { loader->Logout(login); }

  struct QueryLog {
    std::mutex mu;
    int calls = 0;
    // -2 means no callback yet, which differs from a failure (-1) and from an empty result (0).
    int count = -2;
    std::vector<KD_Record_Result_Info> records;
    static void Result(const KD_Record_Result_Info* records, int count, void* user) {
      auto* log = static_cast<QueryLog*>(user);
      std::lock_guard<std::mutex> lock(log->mu);
      ++log->calls;
      log->count = count;
      // With a count of -1 the loop does not run, so `records` is not read on failure.
      for (int i = 0; i < count; ++i) log->records.push_back(records[i]);
    }
    int Calls() {
      std::lock_guard<std::mutex> lock(mu);
      return calls;
    }
  };

  KD_Record_Query_Info Query(int channel, int maxCount) {
    KD_Record_Query_Info q{};
    q.LoginHandle = login;
    // An arbitrary number that the results must carry back.
    q.DeviceId = 4242;
    q.Channel = channel;
    q.EndTime = static_cast<int>(time(nullptr));
    // Two days back, the span of the devsim's record schedule.
    q.StartTime = q.EndTime - 2 * 86400;
    q.RecordType = 0;
    q.MaxCount = maxCount;
    return q;
  }

  // Waits for the callback, since `log` is on this stack. The checks are EXPECTs because
  // GoogleTest's ASSERTs need a function returning void.
  std::vector<KD_Record_Result_Info> Search(int channel, int maxCount) {
    QueryLog log;
    const KD_Record_Query_Info q = Query(channel, maxCount);
    EXPECT_EQ(loader->QueryRecordFile(&q, &QueryLog::Result, &log), 0);
    EXPECT_TRUE(WaitFor([&] { return log.Calls() > 0; }, 10000));
    // Leaves time for an unwanted second callback before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(log.Calls(), 1);
    return log.records;
  }

  int login = 0;
};

TEST_F(DunmarRecords, SearchReturnsTheScheduleInOneCallback) {
  const std::vector<KD_Record_Result_Info> files = Search(0, 10);
  // One-minute files over two days far outnumber 10, so the result is cut by the maximum count.
  ASSERT_EQ(files.size(), 10u);
  for (size_t i = 0; i < files.size(); ++i) {
    const KD_Record_Result_Info& r = files[i];
    EXPECT_EQ(r.DeviceId, 4242);
    EXPECT_EQ(r.Channel, 0);
    EXPECT_EQ(r.bLocal, 0);
    EXPECT_EQ(r.bPicture, 0);
    EXPECT_TRUE(r.RecordType == 3 || r.RecordType == 1) << int(r.RecordType);
    EXPECT_EQ(r.EndTime - r.StartTime, 60);
    EXPECT_GT(r.FileSize, 0);
    EXPECT_GT(std::strlen(r.FileName), 0u);
    if (i > 0) {
      EXPECT_GT(r.StartTime, files[i - 1].StartTime);
    }
  }
  // An empty room answers 0 entries in one callback.
  EXPECT_TRUE(Search(0, 0).empty());
}

TEST_F(DunmarRecords, SecondQueryWhileOneRunsIsRefused) {
  // Holding back the device's answers by 500 ms keeps the first query running while the second is
  // made. It is set back to 0 below because later tests use the same device.
  ASSERT_EQ(sim->command("delay SK-A 500"), "OK");
  QueryLog first, second;
  const KD_Record_Query_Info q = Query(0, 5);
  EXPECT_EQ(loader->QueryRecordFile(&q, &QueryLog::Result, &first), 0);
  EXPECT_EQ(loader->QueryRecordFile(&q, &QueryLog::Result, &second), -1);
  EXPECT_TRUE(WaitFor([&] { return first.Calls() > 0; }, 10000));
  ASSERT_EQ(sim->command("delay SK-A 0"), "OK");
  EXPECT_EQ(first.count, 5);
  EXPECT_EQ(second.Calls(), 0);
  // A failed search (an unknown login) still answers once, with -1.
  QueryLog failed;
  KD_Record_Query_Info bad = Query(0, 5);
  bad.LoginHandle = login + 1000;
  // The query before may still be finishing after its callback, and a new one is refused until
  // then, so the call is repeated. WaitFor() stops at the first 0, so one query is accepted.
  ASSERT_TRUE(WaitFor([&] { return loader->QueryRecordFile(&bad, &QueryLog::Result, &failed) == 0; }, 5000));
  ASSERT_TRUE(WaitFor([&] { return failed.Calls() > 0; }, 5000));
  EXPECT_EQ(failed.count, -1);
}

TEST_F(DunmarRecords, PlaybackByTimeAndByFileDeliverFrames) {
  const std::vector<KD_Record_Result_Info> files = Search(0, 3);
  ASSERT_EQ(files.size(), 3u);
  StreamLog byTime;
  const int handle = loader->PlaybackByTime(login, 0, files[1].StartTime, files[1].EndTime, &StreamLog::Pos,
                                            &StreamLog::Data, &byTime);
  ASSERT_GT(handle, 0);
  ASSERT_TRUE(WaitFor([&] { return byTime.Count() >= 10; }, 10000));
  EXPECT_TRUE(loader->PausePlayback(handle, true));
  EXPECT_TRUE(loader->PausePlayback(handle, false));
  // A seek goes by time or by size, with -1 for the one not used; the playback by file below seeks
  // to half its size instead.
  EXPECT_TRUE(loader->SeekPlayBack(handle, files[1].StartTime + 30, -1));
  EXPECT_TRUE(loader->PlaybackControl(handle, 1, 2));
  EXPECT_TRUE(loader->StopPlayback(handle));
  EXPECT_FALSE(loader->StopPlayback(0));
  {
    std::lock_guard<std::mutex> lock(byTime.mu);
    EXPECT_EQ(byTime.calls[0].first, 1);  // playback starts at a key frame
    // The position callback was passed in, yet playback by time must not report through it.
    EXPECT_TRUE(byTime.positions.empty());
  }

  StreamLog byFile;
  const int file = loader->PlaybackByRecordFile(login, 0, &files[0], &StreamLog::Pos, &StreamLog::Data, &byFile);
  ASSERT_GT(file, 0);
  EXPECT_TRUE(loader->SeekPlayBack(file, -1, files[0].FileSize / 2));
  ASSERT_TRUE(WaitFor([&] { return byFile.Count() >= 10; }, 10000));
  EXPECT_TRUE(loader->StopPlayback(file));
}

TEST_F(DunmarRecords, DownloadsWriteRawAndAviFiles) {
  const std::vector<KD_Record_Result_Info> files = Search(0, 2);
  ASSERT_EQ(files.size(), 2u);
  struct Case {
    std::string name;
    bool avi;
  };
  // The ending decides the format and its case matters: CLIP.AVI is written raw. Nothing here
  // creates the folder of the last case, so the download has to.
  const Case cases[] = {{"clip.dat", false}, {"CLIP.AVI", false}, {"folder/clip.avi", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(c.name);
    StreamLog progress;
    const int handle = loader->DownLoadByRecordFile(login, 0, &files[0], path.c_str(), &StreamLog::Pos, &progress);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(WaitFor([&] { return progress.PositionCount() >= 60; }, 15000));
    EXPECT_TRUE(loader->StopDownLoad(handle));
    std::vector<std::pair<int, int>> positions;
    {
      std::lock_guard<std::mutex> lock(progress.mu);
      // Copied under the lock after the stop, so the checks below work on a fixed list.
      positions = progress.positions;
    }
    // Bytes received against the record's size in KB times 1024, once per frame.
    for (size_t i = 0; i < positions.size(); ++i) {
      EXPECT_EQ(positions[i].first, files[0].FileSize * 1024);
      if (i > 0) {
        EXPECT_GT(positions[i].second, positions[i - 1].second);
      }
    }
    if (!c.avi) {
      const Bytes bytes = ReadFile(path);
      std::vector<kdframe::FrameHeader> frames;
      ASSERT_TRUE(SplitFrames(bytes, &frames));  // the file is framed to its last byte
      // One report per frame, so a frame written without progress, or reported without being
      // written, breaks the equality.
      EXPECT_EQ(frames.size(), positions.size());
      ASSERT_FALSE(frames.empty());
      EXPECT_EQ(frames[0].kind, kdframe::HeaderKind::kKeyFrame);
      EXPECT_EQ(frames[0].key.width, 1920);
    } else {
      AVFormatContext* ctx = nullptr;
      // A null context makes the call allocate one, which avformat_close_input() frees below.
      ASSERT_EQ(avformat_open_input(&ctx, path.c_str(), nullptr, nullptr), 0);
      ASSERT_GE(avformat_find_stream_info(ctx, nullptr), 0);
      ASSERT_GE(ctx->nb_streams, 1u);
      const AVCodecParameters* v = ctx->streams[0]->codecpar;
      EXPECT_EQ(v->codec_id, AV_CODEC_ID_H264);
      EXPECT_EQ(v->width, 1920);
      EXPECT_EQ(v->height, 1080);
      EXPECT_GE(ctx->streams[0]->nb_frames, 60);
      avformat_close_input(&ctx);
      // A second reading of the same file, independent of the context closed above.
      const std::string probed = ProbeStreams(path);
      EXPECT_NE(probed.find("h264,1920,1080"), std::string::npos) << probed;
    }
    std::remove(path.c_str());
  }
  // A file that cannot be written: no download handle, the playback behind it stopped, no progress.
  StreamLog progress;
  EXPECT_EQ(loader->DownLoadByRecordFile(login, 0, &files[1], "/nonexistent-folder/clip.dat", &StreamLog::Pos,
                                         &progress),
            0);
  EXPECT_EQ(progress.PositionCount(), 0);
}

}  // namespace
