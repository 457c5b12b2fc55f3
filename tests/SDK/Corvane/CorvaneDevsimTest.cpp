// The KLW adapter plug-in driven as the program drives it, against devsim's KLW devices.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/core/records/ProtocolIds.h"
#include "SDK/include/StreamFrame.h"
#include "sim/devlink/DeviceLink.h"
#include "tests/SDK/AdapterLoader.h"
#include "tests/sim/devlink/LinkTestSupport.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/sim/support/H264Decoder.h"

namespace {

using simtest::DevsimProcess;
using simtest::DeviceXml;
using simtest::WaitFor;


// What a data callback received, in order.
struct Received {
  // Guards the fields below, which the callbacks fill while the test thread polls. The methods
  // take it themselves and it is not recursive, so a test that holds it must not call them.
  std::mutex mu;
  // Data appends to handles, types and frames under one lock, so the same index in all three
  // belongs to the same callback.
  std::vector<int> handles;
  std::vector<int> types;
  std::vector<std::vector<uint8_t>> frames;
  std::vector<std::pair<int, int>> positions;  // total, done
  size_t Count() {
    std::lock_guard<std::mutex> lock(mu);
    return frames.size();
  }
  size_t KeyFrames() {
    std::lock_guard<std::mutex> lock(mu);
    size_t n = 0;
    // Byte 3 holds the frame kind; the size check keeps a frame of three bytes or fewer from being
    // read past its end.
    for (const auto& f : frames) n += f.size() > 3 && f[3] == kdframe::kKindKeyFrame ? 1 : 0;
    return n;
  }
  bool Finished() {
    std::lock_guard<std::mutex> lock(mu);
    // Only the latest report counts: the end is marked by the finish value in place of the done
    // amount.
    return !positions.empty() && positions.back().second == kQelvPosFinished;
  }
  static int Data(int handle, int type, const void* buffer, int length, void* user) {
    Received* r = static_cast<Received*>(user);
    const auto* p = static_cast<const uint8_t*>(buffer);
    std::lock_guard<std::mutex> lock(r->mu);
    r->handles.push_back(handle);
    r->types.push_back(type);
    // Copied, because the tests look at the frames long after the callback has returned.
    r->frames.emplace_back(p, p + length);
    return 0;
  }
  static void Pos(int, int total, int done, void* user) {
    Received* r = static_cast<Received*>(user);
    std::lock_guard<std::mutex> lock(r->mu);
    r->positions.emplace_back(total, done);
  }
};

// Feeds every framed frame's payload to a decoder; returns the pictures decoded.
int DecodeFrames(Received& r, simtest::H264Decoder& decoder) {
  // Held for the whole decoding, so the caller must not hold it, and a callback arriving meanwhile
  // waits. The callers stop the stream first.
  std::lock_guard<std::mutex> lock(r.mu);
  for (const auto& f : r.frames) {
    // Key frames have a longer header than the others, so the kind decides where the payload
    // starts. A frame with nothing behind its header is skipped.
    const size_t header = f[3] == kdframe::kKindKeyFrame ? kdframe::kKeyFrameHeaderSize : kdframe::kOtherFrameHeaderSize;
    if (f.size() > header) decoder.decode(f.data() + header, f.size() - header);
  }
  return decoder.pictures();
}

// The access units of an Annex B byte stream: each starts at an SPS or at a slice that follows
// a slice (the device's recordings have no delimiters).
std::vector<std::pair<const uint8_t*, size_t>> AccessUnits(const std::vector<uint8_t>& bytes) {
  std::vector<size_t> starts;
  bool lastWasSlice = false;
  for (size_t i = 0; i + 3 < bytes.size(); ++i) {
    if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1) continue;
    // A four-byte start code is matched at its second zero, so the start moves back by one. In 00
    // 00 00 01 67 the match is at index 1 and the unit begins at 0.
    const size_t begin = i > 0 && bytes[i - 1] == 0 ? i - 1 : i;
    // The low five bits are the NAL unit type: 0x67 gives 7, an SPS; types 1 and 5 are slices.
    const int type = bytes[i + 3] & 0x1F;
    // For SPS, PPS, 5, 1, 1, SPS the units are {SPS, PPS, 5}, {1}, {1} and {SPS}: the 5 opens none
    // because no slice came since the SPS. Each slice counts as a whole picture, so a picture cut
    // into several slices would be split. The empty check lets a stream that begins with another
    // type open its first unit.
    if (type == 7 || ((type == 1 || type == 5) && lastWasSlice) || starts.empty()) starts.push_back(begin);
    if (type == 1 || type == 5) lastWasSlice = true;
    if (type == 7) lastWasSlice = false;
  }
  // The units point into the caller's bytes, which must stay alive and unchanged while they are
  // used. The last one runs to the end of the buffer.
  std::vector<std::pair<const uint8_t*, size_t>> units;
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : bytes.size();
    units.emplace_back(bytes.data() + starts[k], end - starts[k]);
  }
  return units;
}

// Receives both kinds of message callback. Message adds to calls and blocks together, so their
// last entries belong to the same message.
struct Messages {
  std::mutex mu;
  std::vector<std::pair<int, int>> calls;  // login, code
  std::vector<std::vector<uint8_t>> blocks;
  std::vector<std::pair<std::string, int>> lost;
  size_t Count() {
    std::lock_guard<std::mutex> lock(mu);
    return calls.size();
  }
  static void Message(int login, int code, const void* buffer, int length, void* user) {
    Messages* m = static_cast<Messages*>(user);
    const auto* p = static_cast<const uint8_t*>(buffer);
    std::lock_guard<std::mutex> lock(m->mu);
    m->calls.emplace_back(login, code);
    m->blocks.emplace_back(p, p + length);
  }
  static void Lost(int, const char* address, int port, void* user) {
    Messages* m = static_cast<Messages*>(user);
    std::lock_guard<std::mutex> lock(m->mu);
    m->lost.emplace_back(address, port);
  }
};

struct QueryLog {
  std::mutex mu;
  // Counted apart from the records, so that a second callback for one query shows up even if it
  // brings nothing.
  int calls = 0;
  int count = 0;
  std::vector<KD_Record_Result_Info> records;
  int Calls() {
    std::lock_guard<std::mutex> lock(mu);
    return calls;
  }
  static void Result(const KD_Record_Result_Info* records, int count, void* user) {
    QueryLog* q = static_cast<QueryLog*>(user);
    std::lock_guard<std::mutex> lock(q->mu);
    ++q->calls;
    q->count = count;
    // With a count of 0 or -1 the records stay as they were, and count alone tells an empty result
    // from a failed one.
    if (records && count > 0) q->records.assign(records, records + count);
  }
};

struct TalkLog {
  std::mutex mu;
  size_t bytes = 0;
  // A set, because audio comes in many blocks and the test only asks which handles they carried.
  std::set<int> handles;
  size_t Bytes() {
    std::lock_guard<std::mutex> lock(mu);
    return bytes;
  }
  static void Data(int talk, const void*, int length, int, void* user) {
    TalkLog* t = static_cast<TalkLog*>(user);
    std::lock_guard<std::mutex> lock(t->mu);
    t->bytes += static_cast<size_t>(length);
    t->handles.insert(talk);
  }
};

time_t TodayAt(int hour, int minute) {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = 0;
  // Makes mktime work out whether daylight saving applies at the requested time. Keeping the flag
  // of the present moment would put the result an hour off on a day when the clocks change between
  // the two.
  local.tm_isdst = -1;
  return mktime(&local);
}

// Starts one simulator and loads one adapter for all tests of a suite. Device state and registered
// callbacks therefore carry over from test to test, and a test that changes what others rely on,
// such as an address, has to put it back.
class CorvaneDevsim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim = new DevsimProcess;
    std::string error;
    // One-minute files are what make each search result exactly 60 seconds long in the record
    // tests.
    const std::string record = "<Record days=\"2\" from=\"00:00\" to=\"24:00\" fileMinutes=\"1\"/>";
    // The devices differ on purpose: Klw-Big has large pictures and one channel, Klw-Small has
    // talk, PTZ and recordings, Klw-Move is the one that gets dropped and readdressed, and
    // Sk-Other is there for the search to leave out.
    const std::string xml =
        "<DevSim>" +
        DeviceXml("Klw-Big", "KLW", "mac=\"00:1A:2B:00:02:01\"",
                  "<Channels count=\"1\" width=\"2560\" height=\"1440\" fps=\"25\" subWidth=\"352\" "
                  "subHeight=\"288\" subFps=\"10\"/>") +
        DeviceXml("Klw-Small", "KLW", "mac=\"00:1A:2B:00:02:02\" talk=\"1\" audio=\"1\" ptz=\"1\" alarmIn=\"2\"",
                  record) +
        DeviceXml("Klw-Move", "KLW", "mac=\"00:1A:2B:00:02:03\"") +
        DeviceXml("Sk-Other", "SK", "mac=\"00:1A:2B:00:03:09\"") + "</DevSim>";
    ASSERT_TRUE(sim->start(xml, &error)) << error;
    // Set before the adapter is loaded and initialised, so that whatever reads it in either step
    // already finds the simulator's port.
    setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(sim->search().port).c_str(), 1);
    loader = new CAdapterLoader;
    // The environment of the test run has to name the stage directory that holds the built
    // plug-in.
    ASSERT_TRUE(loader->Load(std::string(std::getenv("TAVREN_STAGE_DIR")) + "/SDK/Corvane/libCorvane.so", &error))
        << error;
    ASSERT_TRUE(loader->InitSDK(protocol::kKlw));
  }
  static void TearDownTestSuite() {
    // The adapter is shut down while the simulated devices still exist. The null check covers a
    // setup that ended before the loader was created.
    if (loader) loader->UnInitSDK();
    delete loader;
    loader = nullptr;
    delete sim;
    sim = nullptr;
  }

  static int Login(const std::string& device, LOGIN_DEVICE_INFO* info = nullptr) {
    const simtest::Endpoint ep = sim->device(device);
    // Stands in when the caller does not want the device information, so the adapter gets a valid
    // structure either way.
    LOGIN_DEVICE_INFO ignored{};
    return loader->LoginDevice(ep.ip.c_str(), ep.port, "admin", "right", info ? info : &ignored, 0);
  }

  static DevsimProcess* sim;
  static CAdapterLoader* loader;
};
DevsimProcess* CorvaneDevsim::sim = nullptr;
CAdapterLoader* CorvaneDevsim::loader = nullptr;

TEST_F(CorvaneDevsim, LoginFillsTheInfoOrFails) {
  const simtest::Endpoint ep = sim->device("Klw-Small");
  struct Row {
    const char* what;
    const char* address;
    int port;
    const char* user;
    const char* password;
  } rows[] = {
      {"a negative port", ep.ip.c_str(), -1, "admin", "right"},
      {"no user", ep.ip.c_str(), ep.port, nullptr, "right"},
      {"no address", nullptr, ep.port, "admin", "right"},
      {"a wrong password", ep.ip.c_str(), ep.port, "admin", "wrong"},
      {"nothing listens", "127.0.0.1", 1, "admin", "right"},
  };
  for (const Row& row : rows) {
    LOGIN_DEVICE_INFO info{};
    EXPECT_EQ(loader->LoginDevice(row.address, row.port, row.user, row.password, &info, 0), 0) << row.what;
  }
  LOGIN_DEVICE_INFO info{};
  const int login = Login("Klw-Small", &info);
  ASSERT_GT(login, 0);
  EXPECT_EQ(info.TotalChannel, 2);
  EXPECT_EQ(info.DevType, 2);
  EXPECT_EQ(info.DigitChannel, 1);
  EXPECT_EQ(info.TalkChannel, 1);
  EXPECT_EQ(loader->Logout(login), 1);
  EXPECT_EQ(loader->Logout(login), 1) << "an unknown login is a no-op";
}

TEST_F(CorvaneDevsim, UnknownHandlesFailWithoutSideEffects) {
  // This test logs in nowhere, so 999999 has no device behind it. The failure value depends on the
  // call: 0 where a handle or number is returned, false for the boolean calls and -1 for
  // QueryRecordFile.
  int error = 0;
  KD_Record_Query_Info q{};
  q.LoginHandle = 999999;
  KD_Record_Result_Info record{};
  EXPECT_EQ(loader->StartRealPlay(999999, 0, 1, &Received::Data, nullptr, &error), 0);
  EXPECT_EQ(loader->StopRealPlay(1, 999999, 0), 0);
  EXPECT_EQ(loader->StartTalk(999999, nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(loader->StopTalk(999999));
  EXPECT_EQ(loader->SendTalkData(999999, "x", 1), 0);
  EXPECT_FALSE(loader->SendPtzCtrl(999999, 0, 0, nullptr, 0, 1));
  EXPECT_FALSE(loader->SynDeviceTime(999999));
  EXPECT_EQ(loader->QueryRecordFile(&q, &QueryLog::Result, nullptr), -1);
  EXPECT_EQ(loader->PlaybackByTime(999999, 0, 1, 2, nullptr, &Received::Data, nullptr), 0);
  EXPECT_EQ(loader->DownLoadByRecordFile(999999, 0, &record, "/tmp/x", nullptr, nullptr), 0);
  EXPECT_FALSE(loader->StopDownLoad(999999));
  // What the adapter does not offer.
  EXPECT_FALSE(loader->GetDevConfig(1, 1, -1, nullptr, 0));
  EXPECT_FALSE(loader->PlaybackControl(1, 1, 1));
  EXPECT_FALSE(loader->PausePlayback(1, true));
  EXPECT_FALSE(loader->SeekPlayBack(1, 0, 0));
  EXPECT_FALSE(loader->IoControl(1, 0, nullptr, 4));
  EXPECT_FALSE(loader->InitP2PServerAddress("127.0.0.1", 1, "", "", 0));
}

TEST_F(CorvaneDevsim, LargeKeyFrameIsReassembledAndDecodes) {
  const int login = Login("Klw-Big");
  ASSERT_GT(login, 0);
  Received r;
  int error = 0;
  const int live = loader->StartRealPlay(login, 0, kQelvMainStream, &Received::Data, &r, &error);
  ASSERT_GT(live, 0) << error;
  ASSERT_TRUE(WaitFor([&] { return r.KeyFrames() >= 2; }, 30000));
  EXPECT_EQ(loader->StopRealPlay(live, login, 0), 1);
  // Counted only after the stop returned. At 25 frames a second the 200 ms below span about five
  // frame times, so a stream that still ran would raise the count.
  const size_t after = r.Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(r.Count(), after) << "no callback after the stop returned";
  loader->Logout(login);

  // Held to the end of the test, so Count and KeyFrames cannot be called from here on.
  std::lock_guard<std::mutex> lock(r.mu);
  EXPECT_EQ(std::set<int>(r.handles.begin(), r.handles.end()), std::set<int>{live});
  EXPECT_EQ(std::set<int>(r.types.begin(), r.types.end()), std::set<int>{kQelvMainStream});
  // The stream is not required to open with a key frame, so the first one is searched for, and the
  // assertion below guards the index.
  size_t first = 0;
  while (first < r.frames.size() && r.frames[first][3] != kdframe::kKindKeyFrame) ++first;
  ASSERT_LT(first, r.frames.size());
  const std::vector<uint8_t>& key = r.frames[first];
  EXPECT_EQ(key[4], 0x12);
  // Width and height are sent divided by eight, in one byte each. 2560 / 8 is 320, which leaves
  // 320 - 256 = 64 in the byte, while 1440 / 8 = 180 fits.
  EXPECT_EQ(key[6], 64);
  EXPECT_EQ(key[7], 180);
  // Bytes 12 to 15 hold the payload length in little-endian order, which is the whole frame
  // without its 16-byte header.
  EXPECT_EQ(kdframe::GetLe32(key.data() + 12), key.size() - 16);
  // The payload must begin with a four-byte start code and an SPS, so reassembly lost nothing at
  // the front.
  EXPECT_EQ(std::vector<uint8_t>(key.begin() + 16, key.begin() + 21), (std::vector<uint8_t>{0, 0, 0, 1, 0x67}));
  // Only the low 32 bits are compared, and the unsigned subtraction stays right when they wrap: a
  // stamp of 4294967290 and a present value of 5 differ by 11. A stamp ahead of the present gives
  // a huge difference and fails.
  const uint32_t nowLow = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  EXPECT_LT(nowLow - kdframe::GetLe32(key.data() + 8), 60000u) << "low bits of the device's millisecond clock";
}

TEST_F(CorvaneDevsim, StreamDecodesAndTheRateCountsEveryUnit) {
  const int login = Login("Klw-Small");
  ASSERT_GT(login, 0);
  Received r;
  int error = 0;
  const int live = loader->StartRealPlay(login, 1, kQelvMainStream, &Received::Data, &r, &error);
  ASSERT_GT(live, 0) << error;
  // At 25 frames a second with a key frame each second the device sends 27 units a second.
  ASSERT_TRUE(WaitFor(
      [&] {
        // Byte 5 of a key frame carries the rate. Key frames that still say 25 are passed over
        // until one shows a different value.
        std::lock_guard<std::mutex> lock(r.mu);
        for (const auto& f : r.frames) {
          if (f[3] == kdframe::kKindKeyFrame && f[5] != 25) return true;
        }
        return false;
      },
      15000));
  // Called without holding r.mu: if the stop waits for a running callback and that callback waits
  // for the mutex, neither could go on.
  loader->StopRealPlay(live, login, 1);
  loader->Logout(login);
  {
    std::lock_guard<std::mutex> lock(r.mu);
    // Ends up as the last rate other than 25. The bounds below allow one unit either side of the
    // expected 27.
    int rate = 0;
    for (const auto& f : r.frames) {
      if (f[3] == kdframe::kKindKeyFrame && f[5] != 25) rate = f[5];
    }
    EXPECT_GE(rate, 26);
    EXPECT_LE(rate, 28);
  }
  simtest::H264Decoder decoder;
  // At 25 pictures a second this takes more than four seconds of stream. The scope above has ended
  // by now because DecodeFrames locks r.mu itself.
  EXPECT_GT(DecodeFrames(r, decoder), 100);
  EXPECT_EQ(decoder.errors(), 0);
  EXPECT_EQ(decoder.width(), 352);
  EXPECT_EQ(decoder.height(), 288);
}

TEST_F(CorvaneDevsim, SubStreamStartsWithItsAlarmStream) {
  const int login = Login("Klw-Big");
  ASSERT_GT(login, 0);
  Received r;
  int error = 0;
  const int live = loader->StartRealPlay(login, 0, kQelvSubStream, &Received::Data, &r, &error);
  ASSERT_GT(live, 0);
  ASSERT_TRUE(WaitFor([&] { return r.KeyFrames() >= 1; }, 10000));
  // The last argument picks the stream, 2 for the sub stream and 1 for the main one. A request
  // succeeds only while that stream runs on the channel, which is why the same call fails after
  // the stop.
  EXPECT_TRUE(loader->MakeKeyFrame(login, 0, 2));
  EXPECT_FALSE(loader->MakeKeyFrame(login, 0, 1)) << "the main stream does not run";
  loader->StopRealPlay(live, login, 0);
  {
    std::lock_guard<std::mutex> lock(r.mu);
    // Only the first key frame is checked; the wait above made sure there is one. Its size bytes
    // are 352 / 8 = 44 and 288 / 8 = 36.
    for (size_t i = 0; i < r.frames.size(); ++i) {
      if (r.frames[i][3] != kdframe::kKindKeyFrame) continue;
      EXPECT_EQ(r.frames[i][6], 352 / 8);
      EXPECT_EQ(r.frames[i][7], 288 / 8);
      EXPECT_EQ(r.types[i], kQelvSubStream);
      break;
    }
  }
  EXPECT_FALSE(loader->MakeKeyFrame(login, 0, 2)) << "no stream runs to ask for a key frame";
  // Klw-Big has a single channel, so channel 5 is refused: the handle is 0 and the reason comes
  // back through error.
  EXPECT_EQ(loader->StartRealPlay(login, 5, kQelvMainStream, &Received::Data, &r, &error), 0);
  EXPECT_EQ(error, kQelvErrorStreamRefused);
  loader->Logout(login);
}

TEST_F(CorvaneDevsim, AlarmsArriveWhileAnyLiveStreamRuns) {
  Messages m;
  // Registered before the login, because a device keeps the callbacks that are current when it
  // logs in. The cast to void* hides the signature from the compiler, so Message has to match what
  // the adapter calls by hand.
  loader->SetMessageCallback(QELV_CALLBACK_MESSAGE, reinterpret_cast<void*>(&Messages::Message), &m);
  const int login = Login("Klw-Small");
  ASSERT_GT(login, 0);
  Received r;
  int error = 0;
  const int first = loader->StartRealPlay(login, 0, kQelvSubStream, &Received::Data, &r, &error);
  const int second = loader->StartRealPlay(login, 1, kQelvSubStream, &Received::Data, &r, &error);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  // The stream that was started first is the one stopped, so alarms must not hang on the stream
  // that happened to come first.
  EXPECT_EQ(loader->StopRealPlay(first, login, 0), 1);
  // The other stream still runs: its alarms still arrive.
  const struct {
    const char* command;
    int code;
  } rows[] = {
      {"alarm Klw-Small videoloss 1 on", QELV_MSG_VIDEO_LOSS},
      {"diskfull Klw-Small on", QELV_MSG_OTHER_ALARM},
      {"alarm Klw-Small motion 2 on", QELV_MSG_MOTION},
      {"alarm Klw-Small shelter 1 on", QELV_MSG_VIDEO_COVER},
  };
  for (const auto& row : rows) {
    // Taken before the command, so an alarm that arrives at once is still seen as new.
    const size_t before = m.Count();
    ASSERT_EQ(sim->command(row.command), "OK") << row.command;
    ASSERT_TRUE(WaitFor([&] { return m.Count() > before; }, 5000)) << row.command;
    // Leaves time for a duplicate. With two streams started, an alarm subscription per stream
    // would show here as more than one new message.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> lock(m.mu);
    EXPECT_EQ(m.calls.size(), before + 1) << row.command << ": one alarm stream per device";
    EXPECT_EQ(m.calls.back(), std::make_pair(login, row.code)) << row.command;
    std::vector<uint8_t> block(32, 0);
    // The block is the same for alarms on input 1 and on input 2: 32 bytes with only the first one
    // set.
    block[0] = 1;
    EXPECT_EQ(m.blocks.back(), block) << row.command;
  }
  // A sensor alarm has no message code; after the last stream stopped no alarm arrives.
  const size_t before = m.Count();
  ASSERT_EQ(sim->command("alarm Klw-Small sensor 1 on"), "OK");
  EXPECT_EQ(loader->StopRealPlay(second, login, 1), 1);
  ASSERT_EQ(sim->command("alarm Klw-Small videoloss 2 on"), "OK");
  // One wait covers both cases: the sensor alarm sent while a stream ran and the video loss sent
  // after the last stop. Neither may add a message.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(m.Count(), before);
  loader->Logout(login);
  // The loader outlives this test but m does not, so its address must not stay registered.
  loader->SetMessageCallback(QELV_CALLBACK_MESSAGE, nullptr, nullptr);
}

TEST_F(CorvaneDevsim, LostConnectionIsReportedWithTheLoginAddress) {
  Messages m;
  loader->SetMessageCallback(QELV_CALLBACK_CONNECTION, reinterpret_cast<void*>(&Messages::Lost), &m);
  const int login = Login("Klw-Move");
  ASSERT_GT(login, 0);
  // Cleared before the drop on purpose: the report can then only come through the callbacks the
  // device took over at its login.
  loader->SetMessageCallback(QELV_CALLBACK_CONNECTION, nullptr, nullptr);
  ASSERT_EQ(sim->command("drop Klw-Move"), "OK");
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(m.mu);
        return !m.lost.empty();
      },
      10000))
      << "the device keeps the callbacks current at its login";
  // Logging out before m goes out of scope matters here, since the device still holds its address.
  // It is also done before the lock is taken, so a late callback cannot be left waiting on it.
  loader->Logout(login);
  std::lock_guard<std::mutex> lock(m.mu);
  EXPECT_EQ(m.lost[0], std::make_pair(sim->device("Klw-Move").ip, static_cast<int>(sim->device("Klw-Move").port)));
}

TEST_F(CorvaneDevsim, PtzMovesTheHeadAndStops) {
  const int login = Login("Klw-Small");
  ASSERT_GT(login, 0);
  // A second connection straight to the simulated device, so the head position is read without
  // going through the adapter under test.
  devlink::DeviceLink link;
  ASSERT_EQ(simtest::Open(link, sim->device("Klw-Small")), simproto::Status::kOk);
  simproto::PtzState before, moved, stopped, later;
  ASSERT_EQ(link.ptzState(0, &before), simproto::Status::kOk);
  uint8_t params[24] = {};
  EXPECT_TRUE(loader->SendPtzCtrl(login, 0, 0, params, 0, 4));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(link.ptzState(0, &moved), simproto::Status::kOk);
  EXPECT_FALSE(moved.position == before.position) << "command 0 moves the head";
  // Byte 20 is the stop flag: the same command 0 that started the movement now ends it.
  params[20] = 1;
  EXPECT_TRUE(loader->SendPtzCtrl(login, 0, 0, params, 0, 4));
  ASSERT_EQ(link.ptzState(0, &stopped), simproto::Status::kOk);
  // The position is read twice after the stop, 300 ms apart, the same span in which the head
  // visibly moved before.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(link.ptzState(0, &later), simproto::Status::kOk);
  EXPECT_TRUE(stopped.position == later.position) << "the stop flag stops it";
  // The whole statistics text is compared, so nothing else may talk to the device between the two
  // reads.
  const std::string stats = sim->command("stats Klw-Small");
  EXPECT_FALSE(loader->SendPtzCtrl(login, 0, 10, params, 0, 1));
  EXPECT_EQ(sim->command("stats Klw-Small"), stats) << "a refused command reaches no device";
  loader->Logout(login);
}

TEST_F(CorvaneDevsim, TalkCarriesAudioBothWays) {
  const int small = Login("Klw-Small");
  const int big = Login("Klw-Big");
  ASSERT_GT(small, 0);
  ASSERT_GT(big, 0);
  TalkLog log;
  const TALK_AUDIO_FORMAT format{2, 16, 8000, 0};
  EXPECT_EQ(loader->StartTalk(big, &format, &TalkLog::Data, &log), 0) << "a device without talk refuses it";
  EXPECT_EQ(loader->StartTalk(small, &format, &TalkLog::Data, &log), small) << "the talk handle is the login";
  // An 8-byte audio header followed by 320 bytes of audio, so each send passes 328 bytes while the
  // header states 320.
  std::vector<char> frame(8 + 320, 0x55);
  kdframe::WriteAudioHeader(reinterpret_cast<uint8_t*>(frame.data()), kdframe::kTalkCodecAlaw,
                            kdframe::kTalkFormatByte, 320);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(loader->SendTalkData(small, frame.data(), static_cast<int>(frame.size())), 1);
  // The device's own statistics show a talk value of 0 until audio arrives, so the wait ends once
  // sent data has reached the device and not merely left the adapter.
  ASSERT_TRUE(WaitFor([&] { return sim->command("stats Klw-Small").find("talk=0 ") == std::string::npos; }, 5000));
  ASSERT_TRUE(WaitFor([&] { return log.Bytes() > 0; }, 5000)) << "device audio reaches the callback";
  EXPECT_TRUE(loader->StopTalk(small));
  const size_t after = log.Bytes();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(log.Bytes(), after);
  {
    std::lock_guard<std::mutex> lock(log.mu);
    // Each block carried the login as its talk handle, and the refused start on the other device
    // delivered nothing.
    EXPECT_EQ(log.handles, std::set<int>{small});
  }
  loader->Logout(small);
  loader->Logout(big);
}

TEST_F(CorvaneDevsim, TimeSyncWritesTheLocalClockAlsoInTwelveHourMode) {
  const int login = Login("Klw-Small");
  ASSERT_GT(login, 0);
  devlink::DeviceLink link;
  ASSERT_EQ(simtest::Open(link, sim->device("Klw-Small")), simproto::Status::kOk);
  // The local time zone puts the clock in the afternoon, where a 12-hour device needs care.
  const char* oldTz = std::getenv("TZ");
  // Copied, because the setenv call below may invalidate the string that getenv returned.
  const std::string savedTz = oldTz ? oldTz : "";
  struct tm utc {};
  const time_t now = time(nullptr);
  gmtime_r(&now, &utc);
  // Chooses the shift that makes the local hour 15. At 09 UTC it is 6; at 22 UTC it is (15 - 22 +
  // 24) % 24 = 17, which becomes -7, and 22 - 7 is 15 again.
  int offset = (15 - utc.tm_hour + 24) % 24;
  if (offset > 12) offset -= 24;
  // POSIX time zone strings count hours west of UTC, so a zone six hours ahead is written TST-6.
  // That is why the sign is turned round.
  setenv("TZ", ("TST" + std::string(offset > 0 ? "-" : "+") + std::to_string(std::abs(offset))).c_str(), 1);
  tzset();
  for (uint8_t twelveHour : {0, 1}) {
    std::vector<uint8_t> display(76, 0);
    // Byte 29 of the display settings switches the device to its 12-hour clock.
    display[29] = twelveHour;
    ASSERT_EQ(link.setConfig(0x10000004, 0, display), simproto::Status::kOk);
    // The clock is put far off in each round, otherwise the second round would pass on the time
    // the first one set.
    ASSERT_EQ(link.setTime(946684800), simproto::Status::kOk);  // 2000-01-01
    EXPECT_TRUE(loader->SynDeviceTime(login));
    int64_t deviceNow = 0;
    ASSERT_EQ(link.getTime(&deviceNow), simproto::Status::kOk);
    // Five seconds allow for the calls in between, while a mix-up of morning and afternoon would
    // be 43200 seconds off.
    EXPECT_LT(std::llabs(deviceNow - static_cast<int64_t>(time(nullptr))), 5) << "12-hour flag " << int(twelveHour);
  }
  // Later tests work with local time through TodayAt, so the zone is restored, and a variable that
  // was not there before is removed again.
  if (oldTz) {
    setenv("TZ", savedTz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  loader->Logout(login);
}

TEST_F(CorvaneDevsim, NetworkSettingsMoveTheDevice) {
  const int login = Login("Klw-Move");
  ASSERT_GT(login, 0);
  // The address cannot be parsed, so the first call must fail. The second call uses another
  // command and must fail as well.
  KD_NET_CONFIGURE bad{};
  std::strcpy(bad.IpAddress, "no-address");
  bad.Port = sim->device("Klw-Move").port;
  EXPECT_FALSE(loader->SetDevConfig(login, QELV_CFG_NET, -1, &bad, 1));
  EXPECT_FALSE(loader->SetDevConfig(login, QELV_CFG_CHANNEL_NAME, -1, &bad, 1)) << "only command 41 is written";

  KD_NET_CONFIGURE net{};
  std::strcpy(net.IpAddress, "127.0.0.77");
  std::strcpy(net.Gateway, "127.0.0.254");
  // The port stays as it is, so only the address tells the old place from the new one.
  net.Port = sim->device("Klw-Move").port;
  EXPECT_TRUE(loader->SetDevConfig(login, QELV_CFG_NET, -1, &net, 1));
  loader->Logout(login);
  devlink::DeviceLink link;
  // Polled with new connections, because the device needs some time before it answers on the
  // changed address.
  ASSERT_TRUE(WaitFor([&] { return simtest::Open(link, {"127.0.0.77", static_cast<uint16_t>(net.Port)}) ==
                                   simproto::Status::kOk; },
                      5000))
      << "the device answers on its new address";
  simproto::NetworkSettings settings;
  ASSERT_EQ(link.getNetwork(&settings), simproto::Status::kOk);
  EXPECT_EQ(settings.ip, "127.0.0.77");
  EXPECT_EQ(settings.gateway, "127.0.0.254") << "the gateway given is the gateway written";
  // Back where the other tests expect it, with the gateway derived from the address.
  LOGIN_DEVICE_INFO info{};
  // The earlier login belonged to the old address, so sending the device back takes a new login at
  // the new one.
  const int moved = loader->LoginDevice("127.0.0.77", net.Port, "admin", "right", &info, 0);
  ASSERT_GT(moved, 0);
  KD_NET_CONFIGURE back{};
  std::strcpy(back.IpAddress, sim->device("Klw-Move").ip.c_str());
  back.Port = net.Port;
  EXPECT_TRUE(loader->SetDevConfig(moved, QELV_CFG_NET, -1, &back, 1));
  loader->Logout(moved);
  devlink::DeviceLink again;
  ASSERT_TRUE(WaitFor([&] { return simtest::Open(again, sim->device("Klw-Move")) == simproto::Status::kOk; }, 5000));
  ASSERT_EQ(again.getNetwork(&settings), simproto::Status::kOk);
  EXPECT_EQ(settings.gateway, "127.0.0.1");
}

// Adds a login to Klw-Small around each test. The suite hooks are inherited, so gtest runs them
// again for this suite, which gets its own simulator and adapter.
class CorvaneRecords : public CorvaneDevsim {
 protected:
  void SetUp() override {
    login = Login("Klw-Small");
    ASSERT_GT(login, 0);
  }
  void TearDown() override { loader->Logout(login); }

  KD_Record_Query_Info Query(int channel, time_t start, time_t end, int maxCount) const {
    KD_Record_Query_Info q{};
    q.LoginHandle = login;
    // An arbitrary number; the search has to hand it back in each result.
    q.DeviceId = 42;
    q.Channel = channel;
    q.StartTime = static_cast<int>(start);
    q.EndTime = static_cast<int>(end);
    q.RecordType = 0;
    q.MaxCount = maxCount;
    return q;
  }
  std::vector<KD_Record_Result_Info> Search(const KD_Record_Query_Info& q, QueryLog& log) {
    EXPECT_EQ(loader->QueryRecordFile(&q, &QueryLog::Result, &log), 0);
    EXPECT_TRUE(WaitFor([&] { return log.Calls() > 0; }, 10000));
    // Waits on after the first callback, so that a second one for the same query would be counted
    // by the check below.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(log.Calls(), 1);
    return log.records;
  }

  // Stays 0 if the login in SetUp failed; gtest then skips the test body but still runs TearDown.
  int login = 0;
};

TEST_F(CorvaneRecords, SearchGivesOneCallbackWithTheDevicesFiles) {
  const time_t now = time(nullptr);
  // Requires five minutes since 00:05, enough for several one-minute files. At 00:08 the
  // difference is 180 seconds and the test is skipped; before 00:05 it is negative and skipped
  // too.
  if (now - TodayAt(0, 5) < 5 * 60) GTEST_SKIP() << "too early in the day for today's recordings";
  QueryLog log;
  // The range holds more than three files, so exactly three results show that the maximum is
  // applied.
  const auto files = Search(Query(1, TodayAt(0, 5), now, 3), log);
  EXPECT_EQ(log.count, 3);
  ASSERT_EQ(files.size(), 3u);
  for (const KD_Record_Result_Info& f : files) {
    EXPECT_EQ(f.DeviceId, 42);
    EXPECT_EQ(f.Channel, 1);
    EXPECT_EQ(f.bPicture, 0);
    EXPECT_EQ(f.bLocal, 0);
    EXPECT_EQ(f.EndTime - f.StartTime, 60);
    // One minute earlier than the range asked for, because a file that covers 00:05 may have begun
    // up to a minute before.
    EXPECT_GE(f.StartTime, TodayAt(0, 4));
    EXPECT_GT(f.FileSize, 0);
    EXPECT_GT(std::strlen(f.FileName), 0u);
    EXPECT_EQ(std::string(f.DeviceAddress), sim->device("Klw-Small").ip);
  }
  QueryLog empty;
  EXPECT_TRUE(Search(Query(1, now + 3600, now + 7200, 10), empty).empty());
  EXPECT_EQ(empty.count, 0) << "an empty result is one callback with count 0";
  QueryLog failed;
  // Both this search and the one in the future give no records; only the count, -1 against 0,
  // tells a failure from an empty result.
  EXPECT_TRUE(Search(Query(7, TodayAt(0, 5), now, 10), failed).empty());
  EXPECT_EQ(failed.count, -1) << "a failed search is one callback with -1";
}

TEST_F(CorvaneRecords, SecondQueryWhileTheFirstRunsIsRefused) {
  const time_t now = time(nullptr);
  if (now - TodayAt(0, 5) < 5 * 60) GTEST_SKIP() << "too early in the day for today's recordings";
  // Slows the device's answers, so that the first query is still running when the second is made.
  ASSERT_EQ(sim->command("delay Klw-Small 500"), "OK");
  QueryLog first, second;
  const KD_Record_Query_Info q = Query(0, TodayAt(0, 5), now, 2);
  EXPECT_EQ(loader->QueryRecordFile(&q, &QueryLog::Result, &first), 0);
  EXPECT_EQ(loader->QueryRecordFile(&q, &QueryLog::Result, &second), -1);
  EXPECT_TRUE(WaitFor([&] { return first.Calls() > 0; }, 10000));
  // The simulator is shared by the suite, so the delay is taken back. The checks just above are
  // EXPECT and not ASSERT, so a failure there still reaches this line.
  ASSERT_EQ(sim->command("delay Klw-Small 0"), "OK");
  EXPECT_EQ(first.count, 2);
  EXPECT_EQ(second.Calls(), 0);
  // Once the first delivered, the next query is accepted.
  QueryLog third;
  EXPECT_EQ(Search(q, third).size(), 2u);
}

TEST_F(CorvaneRecords, PlaybackByTimeAndByFileDeliverFramesThatDecode) {
  const time_t now = time(nullptr);
  if (now - TodayAt(0, 5) < 5 * 60) GTEST_SKIP() << "too early in the day for today's recordings";
  QueryLog log;
  const auto files = Search(Query(0, TodayAt(0, 5), now, 2), log);
  ASSERT_EQ(files.size(), 2u);
  // Two playbacks run at once on the same login and channel, one chosen by time and one by file,
  // and each must feed only its own receiver with frames that decode.
  Received byTime, byFile;
  const int timeHandle = loader->PlaybackByTime(login, 0, files[0].StartTime, files[0].EndTime, &Received::Pos,
                                                &Received::Data, &byTime);
  ASSERT_GT(timeHandle, 0);
  const int fileHandle = loader->PlaybackByRecordFile(login, 0, &files[1], &Received::Pos, &Received::Data, &byFile);
  ASSERT_GT(fileHandle, 0);
  EXPECT_NE(timeHandle, fileHandle);
  ASSERT_TRUE(WaitFor([&] { return byTime.KeyFrames() >= 2 && byFile.KeyFrames() >= 2; }, 10000));
  EXPECT_TRUE(loader->StopPlayback(timeHandle));
  EXPECT_TRUE(loader->StopPlayback(fileHandle));
  const size_t after = byTime.Count() + byFile.Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(byTime.Count() + byFile.Count(), after) << "no data after the stop returned";
  for (Received* r : {&byTime, &byFile}) {
    {
      // Released before DecodeFrames below, which locks the same mutex.
      std::lock_guard<std::mutex> lock(r->mu);
      ASSERT_EQ(r->frames[0][3], kdframe::kKindKeyFrame) << "a playback starts with its first key frame";
      EXPECT_EQ(r->frames[0][6], 352 / 8);
      EXPECT_EQ(r->frames[0][7], 288 / 8);
    }
    simtest::H264Decoder decoder;
    EXPECT_GT(DecodeFrames(*r, decoder), 10);
    EXPECT_EQ(decoder.errors(), 0);
  }
  EXPECT_EQ(loader->PlaybackByTime(login, 0, files[0].StartTime, files[0].EndTime, &Received::Pos, nullptr, nullptr),
            0)
      << "a playback without a data callback is refused";
}

TEST_F(CorvaneRecords, DownloadWritesTheClipToTheLocalFile) {
  const time_t now = time(nullptr);
  if (now - TodayAt(0, 5) < 5 * 60) GTEST_SKIP() << "too early in the day for today's recordings";
  QueryLog log;
  const auto files = Search(Query(0, TodayAt(0, 5), now, 1), log);
  ASSERT_EQ(files.size(), 1u);
  const std::string path = ::testing::TempDir() + "corvane_clip.h264";
  // Removes a clip left by an earlier run, which could otherwise pass for this download.
  std::remove(path.c_str());
  Received progress;
  const int handle = loader->DownLoadByRecordFile(login, 0, &files[0], path.c_str(), &Received::Pos, &progress);
  EXPECT_EQ(handle, login) << "the download handle is the login handle";
  // Made right after the first start, while that download should still be running. It has its own
  // path, so the refusal does not come from a shared file.
  EXPECT_EQ(loader->DownLoadByRecordFile(login, 0, &files[0], (path + ".2").c_str(), &Received::Pos, &progress), 0)
      << "one download per device at a time";
  ASSERT_TRUE(WaitFor([&] { return progress.Finished(); }, 30000));
  // Stopping a finished download still succeeds, and the file is read only after this call.
  EXPECT_TRUE(loader->StopDownLoad(handle));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_EQ(static_cast<int>(bytes.size()), files[0].FileSize);
  {
    std::lock_guard<std::mutex> lock(progress.mu);
    ASSERT_GE(progress.positions.size(), 2u);
    // The last report holds the finish value, so the final byte total is the one before it. The
    // assertion above keeps size() - 2 from wrapping round.
    EXPECT_EQ(progress.positions[progress.positions.size() - 2].second, files[0].FileSize);
  }
  ASSERT_GT(bytes.size(), 5u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<uint8_t>{0, 0, 0, 1, 0x67}));
  simtest::H264Decoder decoder;
  const auto units = AccessUnits(bytes);
  for (const auto& au : units) decoder.decode(au.first, au.second);
  // Each unit handed over must yield exactly one picture, so this checks the cut into access units
  // as well as the clip.
  EXPECT_EQ(decoder.pictures(), static_cast<int>(units.size()));
  EXPECT_EQ(decoder.errors(), 0);
  // The first download is over by now, so the refusal comes from the path and not from the limit
  // of one download.
  EXPECT_EQ(loader->DownLoadByRecordFile(login, 0, &files[0], "/nonexistent-dir/clip", &Received::Pos, &progress), 0)
      << "an unwritable local file fails the start";
}

TEST_F(CorvaneDevsim, SearchTakesSixSecondsAndFindsTheKlwDevices) {
  // The call is not told how large the buffer is, so it is sized for the highest number of
  // entries.
  std::vector<KD_SEARCH_DEVICE_INFO> entries(kQelvMaxSearchEntries);
  int count = 0;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(loader->SearchDevice(entries.data(), &count, 100));
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // 100 is passed as the time-out, yet the search must still take its full six seconds.
  EXPECT_GE(ms, 6000) << "the time-out argument is not used";
  EXPECT_LT(ms, 9000);
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    const KD_SEARCH_DEVICE_INFO& e = entries[static_cast<size_t>(i)];
    names.insert(e.Name);
    EXPECT_STREQ(e.UserName, "admin");
    EXPECT_STREQ(e.Password, "qorty");
    EXPECT_EQ(e.DevType, 2);
    EXPECT_EQ(e.ProtocolId, protocol::kKlw);
    if (std::string(e.Name) == "Klw-Small") {
      EXPECT_EQ(e.Port, sim->device("Klw-Small").port);
      EXPECT_STREQ(e.Mac, "00:1A:2B:00:02:02");
      EXPECT_EQ(std::string(e.IpAddress), sim->device("Klw-Small").ip);
    }
  }
  // The set absorbs repeated answers from one device. Sk-Other runs in the same simulator and must
  // be missing here.
  EXPECT_EQ(names, (std::set<std::string>{"Klw-Big", "Klw-Small", "Klw-Move"}));
}

}  // namespace
