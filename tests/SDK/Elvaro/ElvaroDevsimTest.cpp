// The YOKO adapter plug-in driven as the program drives it, against devsim's YOKO devices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/core/records/ProtocolIds.h"
#include "SDK/include/StreamFrame.h"
#include "sim/devlink/DeviceLink.h"
#include "tests/SDK/AdapterLoader.h"
#include "tests/SDK/ReceivedData.h"
#include "tests/sim/devlink/LinkTestSupport.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/sim/support/H264Decoder.h"

namespace {

using simtest::DevsimProcess;
using simtest::DeviceXml;
using simtest::WaitFor;



// Filled by the callback while the test polls calls, so every access to the fields takes mu.
struct LostReport {
  std::mutex mu;
  int login = 0;
  std::string address;
  int port = 0;
  int calls = 0;
};

void OnLost(int login, const char* address, int port, void* user) {
  LostReport* r = static_cast<LostReport*>(user);
  std::lock_guard<std::mutex> lock(r->mu);
  r->login = login;
  r->address = address;
  r->port = port;
  ++r->calls;
}

// One simulator process and one loaded plug-in serve the whole suite, held in static members. Each
// test makes its own login and logs out again; whatever it sets on the shared loader, such as a
// callback, it must also reset.
class ElvaroDevsim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim = new DevsimProcess;
    std::string error;
    // Each device has a purpose. Yoko-HD has two channels and a sub stream that differs from the
    // main stream in size and rate. Yoko-Slow runs at 10 fps, away from the starting rate of 25,
    // and has audio switched on, so the check that none is delivered means something. Gt-Other is
    // there to be left out of the LAN search.
    const std::string xml =
        "<DevSim>" +
        DeviceXml("Yoko-HD", "YOKO", "mac=\"00:1A:2B:00:04:01\"",
                  "<Channels count=\"2\" width=\"1280\" height=\"720\" fps=\"25\" subWidth=\"320\" subHeight=\"240\" "
                  "subFps=\"10\"/>") +
        DeviceXml("Yoko-Slow", "YOKO", "mac=\"00:1A:2B:00:04:02\" audio=\"1\"",
                  "<Channels count=\"1\" width=\"352\" height=\"288\" fps=\"10\"/>") +
        DeviceXml("Gt-Other", "GT", "mac=\"00:1A:2B:00:01:09\"") + "</DevSim>";
    ASSERT_TRUE(sim->start(xml, &error)) << error;
    // The search port is known only once the simulator runs, so it is put into the environment
    // after the start and before the plug-in is loaded.
    setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(sim->search().port).c_str(), 1);
    loader = new CAdapterLoader;
    // TAVREN_STAGE_DIR must be set for the run; the plug-in is looked for below that directory.
    ASSERT_TRUE(loader->Load(std::string(std::getenv("TAVREN_STAGE_DIR")) + "/SDK/Elvaro/libElvaro.so", &error))
        << error;
    ASSERT_TRUE(loader->InitSDK(protocol::kYoko));
  }
  // The plug-in is shut down before the simulator it talks to. The check on loader covers a set-up
  // that stopped before creating it.
  static void TearDownTestSuite() {
    if (loader) loader->UnInitSDK();
    delete loader;
    loader = nullptr;
    delete sim;
    sim = nullptr;
  }

  // A wrong password does not show here, because a login only prepares a session; it comes out at
  // the first live start.
  int Login(const std::string& device, const char* password = "right") {
    const simtest::Endpoint ep = sim->device(device);
    LOGIN_DEVICE_INFO info{};
    return loader->LoginDevice(ep.ip.c_str(), ep.port, "admin", password, &info, 0);
  }

  static DevsimProcess* sim;
  static CAdapterLoader* loader;
};
DevsimProcess* ElvaroDevsim::sim = nullptr;
CAdapterLoader* ElvaroDevsim::loader = nullptr;

TEST_F(ElvaroDevsim, LiveStartErrorsMapTheLibrarysRefusals) {
  struct Row {
    const char* what;
    std::string address;
    int port;
    const char* password;
    int channel;
    int error;
  } rows[] = {
      {"nothing listens", "127.0.0.1", 1, "right", 0, kQelvErrorStreamOpen},
      {"a wrong password is a refusal", sim->device("Yoko-HD").ip, sim->device("Yoko-HD").port, "wrong", 0,
       kQelvErrorStreamRefused},
      {"an unknown channel is a refusal", sim->device("Yoko-HD").ip, sim->device("Yoko-HD").port, "right", 5,
       kQelvErrorStreamRefused},
  };
  for (const Row& row : rows) {
    LOGIN_DEVICE_INFO info{};
    const int login = loader->LoginDevice(row.address.c_str(), row.port, "admin", row.password, &info, 0);
    ASSERT_NE(login, 0) << row.what << ": a login only prepares a session";
    ReceivedData received;
    // Reset for each row, so that a code left by the previous row cannot pass for this one's.
    int error = 0;
    EXPECT_EQ(loader->StartRealPlay(login, row.channel, kQelvMainStream, &OnReceivedData, &received, &error), 0) << row.what;
    EXPECT_EQ(error, row.error) << row.what;
    loader->Logout(login);
  }
}

TEST_F(ElvaroDevsim, KeyFrameHeaderCarriesSizeRateAndDeviceTime) {
  // devsim encodes a resolution's picture loop on first use; a first stream waits for it, so the
  // timed stream below gets its first key frame within the second the clock is set to.
  {
    const int login = Login("Yoko-HD");
    ReceivedData warmUp;
    int error = 0;
    const int live = loader->StartRealPlay(login, 0, kQelvMainStream, &OnReceivedData, &warmUp, &error);
    ASSERT_NE(live, 0) << error;
    // Two callbacks make one complete frame: a header, then its bytes.
    ASSERT_TRUE(WaitFor([&] { return warmUp.count() >= 2; }, 10000));
    loader->StopRealPlay(live, login, 0);
    loader->Logout(login);
  }
  // The device clock shows 2015-03-04 05:06:07 local time when the stream starts.
  {
    devlink::DeviceLink link;
    ASSERT_EQ(simtest::Open(link, sim->device("Yoko-HD")), simproto::Status::kOk);
    struct tm when {};
    // struct tm counts years from 1900 and months from 0, so 115 and 2 mean March 2015. The -1 in
    // tm_isdst leaves it to mktime to decide whether summer time applies on that date.
    when.tm_year = 115;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 7;
    when.tm_isdst = -1;
    ASSERT_EQ(link.setTime(mktime(&when)), simproto::Status::kOk);
  }
  // The device clock is already running, and the header's time has a resolution of one second, so
  // nothing slow may be put between setting the clock and this start.
  const int login = Login("Yoko-HD");
  ReceivedData received;
  int error = 0;
  const int live = loader->StartRealPlay(login, 0, kQelvMainStream, &OnReceivedData, &received, &error);
  ASSERT_NE(live, 0) << error;
  ASSERT_TRUE(WaitFor([&] { return received.count() >= 2; }, 10000));
  // The stop comes before the lock: a callback that is waiting for the mutex could otherwise hold
  // up the stop.
  EXPECT_EQ(loader->StopRealPlay(live, login, 0), 1);
  loader->Logout(login);
  std::lock_guard<std::mutex> lock(received.mu);
  ASSERT_EQ(received.types[0], 1);
  const std::vector<uint8_t>& h = received.buffers[0];
  ASSERT_EQ(h.size(), 16u);
  // Byte 5 is the frame rate, 0x19 = 25. The last two bytes are the size in units of 8 pixels:
  // 1280 / 8 = 160 = 0xA0 and 720 / 8 = 90 = 0x5A.
  EXPECT_EQ(std::vector<uint8_t>(h.begin(), h.begin() + 8),
            (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xFD, 0x02, 0x19, 0xA0, 0x5A}));
  // The time is packed into one word, with the year counted from 2000: 15 << 26, month 3 << 22,
  // day 4 << 17, hour 5 << 12, minute 6 << 6 and second 7 add up to 0x3CC85187. A frame one second
  // late would give 0x3CC85188.
  EXPECT_EQ(kdframe::GetLe32(h.data() + 8), 0x3CC85187u);
  EXPECT_EQ(kdframe::GetLe32(h.data() + 12), received.buffers[1].size());
  EXPECT_EQ(received.types[1], 3);
  EXPECT_EQ(received.handles, std::set<int>{live}) << "every callback names the handle the start returned";
}

TEST_F(ElvaroDevsim, StreamDecodesAndTheRateFollowsTheDevicesTimestamps) {
  const int login = Login("Yoko-Slow");
  ReceivedData received;
  int error = 0;
  const int live = loader->StartRealPlay(login, 0, kQelvMainStream, &OnReceivedData, &received, &error);
  ASSERT_NE(live, 0) << error;
  // Three key frames at 10 fps: the later ones come after the eleventh frame.
  ASSERT_TRUE(WaitFor(
      [&] {
        // The vector may grow during the count, so the predicate takes the lock on each try and
        // releases it between tries.
        std::lock_guard<std::mutex> lock(received.mu);
        int keys = 0;
        for (int t : received.types) keys += t == 1 ? 1 : 0;
        return keys >= 3;
      },
      15000));
  EXPECT_EQ(loader->StopRealPlay(live, login, 0), 1);
  loader->Logout(login);

  std::lock_guard<std::mutex> lock(received.mu);
  simtest::H264Decoder decoder;
  std::vector<int> rates;
  // Two callbacks per frame: a header, then the frame's bytes.
  for (size_t i = 0; i + 1 < received.types.size(); i += 2) {
    kdframe::FrameHeader h;
    const std::vector<uint8_t>& head = received.buffers[i];
    ASSERT_EQ(kdframe::ParseFrameHeader(head.data(), head.size(), &h), kdframe::ParseResult::kOk);
    ASSERT_EQ(h.headerSize, head.size());
    EXPECT_EQ(h.payloadLength, received.buffers[i + 1].size());
    // Type 1 marks only the header of a key frame. Headers of other frames and all frame bytes
    // come as 3, so a receiver cannot tell those two apart by type and has to rely on the pairing.
    EXPECT_EQ(received.types[i], h.kind == kdframe::HeaderKind::kKeyFrame ? 1 : 3);
    EXPECT_EQ(received.types[i + 1], 3);
    EXPECT_NE(h.kind, kdframe::HeaderKind::kAudio) << "no audio is delivered";
    if (h.kind == kdframe::HeaderKind::kKeyFrame) {
      rates.push_back(h.key.frameRate);
      EXPECT_EQ(h.key.width, 352);
      EXPECT_EQ(h.key.height, 288);
    }
    // Only the frame bytes go to the decoder. Decoding without errors shows that the re-packing
    // neither loses nor alters stream data.
    decoder.decode(received.buffers[i + 1].data(), received.buffers[i + 1].size());
  }
  EXPECT_EQ(decoder.errors(), 0);
  EXPECT_GE(decoder.pictures(), 20);
  EXPECT_EQ(decoder.width(), 352);
  EXPECT_EQ(decoder.height(), 288);
  ASSERT_GE(rates.size(), 3u);
  EXPECT_EQ(rates.front(), 25) << "the first key frame carries the starting rate";
  // At 10 fps the 90 kHz timestamps lie 9000 ticks apart, and 90000 / 9000 = 10. The rate needs
  // eleven frames to be measured, so the last key frame is checked and not the second.
  EXPECT_EQ(rates.back(), 10);
}

TEST_F(ElvaroDevsim, SubStreamTypesOpenTheSubStream) {
  struct Row {
    int streamType;
    // Type 1 gives the 1280 pixel main stream; 2 and also 0 give the 320 pixel sub stream. The
    // width alone is enough to tell which one was opened.
    int width;
  } rows[] = {{1, 1280}, {2, 320}, {0, 320}};
  for (const Row& row : rows) {
    const int login = Login("Yoko-HD");
    ReceivedData received;
    int error = 0;
    const int live = loader->StartRealPlay(login, 1, row.streamType, &OnReceivedData, &received, &error);
    ASSERT_NE(live, 0) << error;
    // One callback is enough, since the first one is a key frame header and carries the size.
    ASSERT_TRUE(WaitFor([&] { return received.count() >= 1; }, 10000));
    loader->StopRealPlay(live, login, 1);
    loader->Logout(login);
    std::lock_guard<std::mutex> lock(received.mu);
    kdframe::FrameHeader h;
    ASSERT_EQ(kdframe::ParseFrameHeader(received.buffers[0].data(), received.buffers[0].size(), &h),
              kdframe::ParseResult::kOk);
    EXPECT_EQ(h.key.width, row.width) << "stream type " << row.streamType;
  }
}

TEST_F(ElvaroDevsim, StopReportsStoppedOnceAndNothingArrivesAfterIt) {
  const int login = Login("Yoko-HD");
  ReceivedData received;
  int error = 0;
  const int live = loader->StartRealPlay(login, 0, kQelvSubStream, &OnReceivedData, &received, &error);
  ASSERT_NE(live, 0) << error;
  ASSERT_TRUE(WaitFor([&] { return received.count() >= 4; }, 10000));
  EXPECT_EQ(loader->StopRealPlay(live, login, 0), 1);
  // The count is taken as soon as the stop returns. Any later increase would mean that a callback
  // can still run after the stop, when its caller may already have freed the user data.
  const size_t atStop = received.count();
  EXPECT_EQ(loader->StopRealPlay(live, login, 0), 0) << "a released handle is unknown";
  EXPECT_EQ(loader->StopRealPlay(0, login, 0), 0);
  // A condition that never holds makes WaitFor use up its whole limit, so here it is simply a
  // pause in which late frames could show up.
  simtest::WaitFor([] { return false; }, 200);
  EXPECT_EQ(received.count(), atStop);
  loader->Logout(login);
}

TEST_F(ElvaroDevsim, ASecondStartOnALoginReplacesItsStream) {
  const int login = Login("Yoko-HD");
  ReceivedData first, second;
  int error = 0;
  const int a = loader->StartRealPlay(login, 0, kQelvSubStream, &OnReceivedData, &first, &error);
  ASSERT_NE(a, 0) << error;
  ASSERT_TRUE(WaitFor([&] { return first.count() >= 2; }, 10000));
  // The second start uses the same login but channel 1, and the first stream is not stopped
  // beforehand. The replacement has to be complete when this call returns, because the first
  // receiver's count is taken right after it.
  const int b = loader->StartRealPlay(login, 1, kQelvSubStream, &OnReceivedData, &second, &error);
  ASSERT_NE(b, 0) << error;
  EXPECT_NE(a, b);
  const size_t firstAtReplace = first.count();
  // Waiting for the new stream's frames also gives the old one time to deliver something by
  // mistake before the counts are compared.
  ASSERT_TRUE(WaitFor([&] { return second.count() >= 2; }, 10000));
  EXPECT_EQ(first.count(), firstAtReplace) << "the replaced stream delivers nothing more";
  EXPECT_EQ(loader->StopRealPlay(a, login, 0), 0) << "the replaced stream's handle is gone";
  EXPECT_EQ(loader->StopRealPlay(b, login, 1), 1);
  loader->Logout(login);
}

TEST_F(ElvaroDevsim, LogoutEndsTheLoginsStream) {
  const int login = Login("Yoko-HD");
  ReceivedData received;
  int error = 0;
  const int live = loader->StartRealPlay(login, 0, kQelvSubStream, &OnReceivedData, &received, &error);
  ASSERT_NE(live, 0) << error;
  ASSERT_TRUE(WaitFor([&] { return received.count() >= 2; }, 10000));
  // No stop precedes this logout on purpose: the logout itself has to end the stream before it
  // returns, which the unchanged count then shows.
  EXPECT_EQ(loader->Logout(login), 1);
  const size_t atLogout = received.count();
  simtest::WaitFor([] { return false; }, 200);
  EXPECT_EQ(received.count(), atLogout);
  EXPECT_EQ(loader->StopRealPlay(live, login, 0), 0) << "the stream went with its login";
}

TEST_F(ElvaroDevsim, DroppedConnectionIsReportedWithTheLoginsAddress) {
  LostReport lost;
  // Set before the live start, so that no loss can occur without a receiver.
  loader->SetMessageCallback(QELV_CALLBACK_CONNECTION, reinterpret_cast<void*>(&OnLost), &lost);
  const int login = Login("Yoko-Slow");
  ReceivedData received;
  int error = 0;
  const int live = loader->StartRealPlay(login, 0, kQelvMainStream, &OnReceivedData, &received, &error);
  ASSERT_NE(live, 0) << error;
  ASSERT_TRUE(WaitFor([&] { return received.count() >= 2; }, 10000));
  EXPECT_EQ(sim->command("drop Yoko-Slow").substr(0, 2), "OK");
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(lost.mu);
        return lost.calls > 0;
      },
      10000));
  // The result is not checked, since the connection under the stream is already gone; the call
  // only cleans up.
  loader->StopRealPlay(live, login, 0);
  loader->Logout(login);
  // The loader is shared by the suite and lost is a local variable, so the callback must be
  // removed before the test ends. Doing so before the lock also keeps the mutex free during the
  // call.
  loader->SetMessageCallback(QELV_CALLBACK_CONNECTION, nullptr, nullptr);
  std::lock_guard<std::mutex> lock(lost.mu);
  // Exactly one report is expected: stopping and logging out after the drop must not add another.
  EXPECT_EQ(lost.calls, 1);
  EXPECT_EQ(lost.login, login);
  EXPECT_EQ(lost.address, sim->device("Yoko-Slow").ip);
  EXPECT_EQ(lost.port, sim->device("Yoko-Slow").port);
}

TEST_F(ElvaroDevsim, LanSearchFindsTheYokoDevicesOnly) {
  std::vector<KD_SEARCH_DEVICE_INFO> entries(kQelvMaxSearchEntries);
  int count = 0;
  ASSERT_TRUE(loader->SearchDevice(entries.data(), &count, 800));
  std::set<std::string> macs;
  for (int i = 0; i < count; ++i) {
    const KD_SEARCH_DEVICE_INFO& e = entries[static_cast<size_t>(i)];
    macs.insert(e.Mac);
    EXPECT_EQ(e.ProtocolId, protocol::kYoko);
    EXPECT_EQ(e.Port, 554);
    // Both devices answer with the same address, so it is the MAC that tells them apart.
    // Collecting the MACs in a set also makes the check independent of the order of the answers
    // and of repeated ones.
    EXPECT_EQ(std::string(e.IpAddress), sim->device("Yoko-HD").ip);
  }
  EXPECT_EQ(macs, (std::set<std::string>{"00:1A:2B:00:04:01", "00:1A:2B:00:04:02"}));
}

TEST_F(ElvaroDevsim, ExportsWithoutBehaviourGiveTheirFailureValues) {
  const int login = Login("Yoko-HD");
  KD_Record_Query_Info query{};
  query.LoginHandle = login;
  int callbacks = 0;
  // The failure value here is -1 and not 0, and the result callback must not run even once.
  EXPECT_EQ(loader->QueryRecordFile(
                &query, [](const KD_Record_Result_Info*, int, void* user) { ++*static_cast<int*>(user); }, &callbacks),
            -1);
  EXPECT_EQ(callbacks, 0);
  KD_Record_Result_Info record{};
  TALK_AUDIO_FORMAT format{};
  uint8_t buffer[4224] = {};
  struct Row {
    const char* what;
    int result;
    int expected;
  } rows[] = {
      {"StartTalk", loader->StartTalk(login, &format, nullptr, nullptr), 0},
      {"StopTalk", loader->StopTalk(1), 0},
      {"SendTalkData", loader->SendTalkData(1, "abc", 3), 0},
      {"GetDevConfig", loader->GetDevConfig(login, 1, -1, buffer, 1000), 0},
      {"SetDevConfig", loader->SetDevConfig(login, 41, -1, buffer, 1), 0},
      {"MakeKeyFrame", loader->MakeKeyFrame(login, 0, 0), 0},
      {"SendPtzCtrl", loader->SendPtzCtrl(login, 0, 1, buffer, 0, 0), 0},
      {"PlaybackByRecordFile", loader->PlaybackByRecordFile(login, 0, &record, nullptr, &OnReceivedData, nullptr), 0},
      {"DownLoadByRecordFile", loader->DownLoadByRecordFile(login, 0, &record, "/tmp/x", nullptr, nullptr), 0},
      {"PlaybackByTime", loader->PlaybackByTime(login, 0, 0, 100, nullptr, &OnReceivedData, nullptr), 0},
      {"PlaybackControl", loader->PlaybackControl(1, 1, 1), 0},
      {"PausePlayback", loader->PausePlayback(1, true), 0},
      {"StopPlayback", loader->StopPlayback(1), 0},
      {"StopDownLoad", loader->StopDownLoad(1), 0},
      {"SeekPlayBack", loader->SeekPlayBack(1, 10, -1), 0},
      {"SynDeviceTime", loader->SynDeviceTime(login), 0},
      {"InitP2PServerAddress", loader->InitP2PServerAddress("127.0.0.1", 1, "", "", 0), 0},
      {"IoControl", loader->IoControl(login, 0, buffer, 4), 1},
  };
  for (const Row& row : rows) EXPECT_EQ(row.result, row.expected) << row.what;
  loader->Logout(login);
}

}  // namespace
