// The GT adapter's handle table and alarm translation, and the paths where no handle is free,
// against devsim: the library's login or stream is released.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "SDK/Brisel/BriselAdapter.h"
#include "SDK/Brisel/BriselAlarm.h"
#include "SDK/Brisel/BriselConstants.h"
#include "SDK/Brisel/BriselHandles.h"
#include "tests/sim/devlink/LinkTestSupport.h"
#include "tests/sim/support/DevsimProcess.h"

namespace {

using simtest::DevsimProcess;
using simtest::DeviceXml;
using simtest::WaitFor;

// Slot i has handle 3000 + i. With 3001 and 3002 still held, freeing 3000 makes it the lowest free
// slot, so the next Allocate gives 3000 and not 3003. The final 3003 shows that the two calls
// outside the table freed nothing.
TEST(BriselHandles, LowestFreeSlotFirstAndAFreedSlotIsReused) {
  CBriselHandles handles;
  EXPECT_EQ(handles.Allocate(), 3000);
  EXPECT_EQ(handles.Allocate(), 3001);
  EXPECT_EQ(handles.Allocate(), 3002);
  handles.Free(3000);
  EXPECT_EQ(handles.Allocate(), 3000);
  handles.Free(2999);  // outside the table: nothing happens
  handles.Free(4000);
  EXPECT_EQ(handles.Allocate(), 3003);
}

TEST(BriselHandles, AllSlotsTakenGivesZeroAndTheDebugLine) {
  CBriselHandles handles;
  for (int i = 0; i < brisel::kSlotCount; ++i) ASSERT_EQ(handles.Allocate(), 3000 + i);
  // Capturing starts only after the table is full, so the text found belongs to the refused
  // Allocate.
  testing::internal::CaptureStderr();
  EXPECT_EQ(handles.Allocate(), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("freeport error-------------\n"), std::string::npos);
  // With a single free slot at the very end, the search has to run through the whole table to find
  // it.
  handles.Free(3999);
  EXPECT_EQ(handles.Allocate(), 3999);
}

// Two pairs are mapped so that unmapping one can be seen to leave the other alone. Unmap takes the
// adapter's handle and clears both directions; a lookup that finds nothing gives -1.
TEST(BriselHandles, MapsBothWaysAndUnmapsBoth) {
  CBriselHandles handles;
  handles.Map(17, 3000);
  handles.Map(18, 3001);
  EXPECT_EQ(handles.ToVendor(3000), 17);
  EXPECT_EQ(handles.ToAdapter(18), 3001);
  handles.Unmap(3000);
  EXPECT_EQ(handles.ToVendor(3000), -1);
  EXPECT_EQ(handles.ToAdapter(17), -1);
  EXPECT_EQ(handles.ToAdapter(18), 3001);
}

TEST(BriselAlarm, EachLibraryAlarmKindMapsToItsMessageCode) {
  struct Row {
    int type;
    int channel;
    std::vector<int32_t> channelStates;
    std::vector<int32_t> diskStates;
    bool delivered;
    int code;
    std::vector<uint8_t> block;  // leading bytes; the rest is 0
  } rows[] = {
      {GTNET_ALARM_INPUT, 2, {}, {}, true, QELV_MSG_ALARM_INPUT, {0, 0, 1}},
      {GTNET_ALARM_INPUT, 40, {}, {}, true, QELV_MSG_ALARM_INPUT, {}},
      {GTNET_ALARM_DISK_FULL, 0, {1, 1}, {1}, true, QELV_MSG_DISK_FULL, {1, 0}},
      {GTNET_ALARM_VIDEO_LOSS, 0, {0, 1}, {}, true, QELV_MSG_VIDEO_LOSS, {0, 1}},
      {GTNET_ALARM_MOTION, 0, {1, 0, 300}, {}, true, QELV_MSG_MOTION, {1, 0, 0}},
      {GTNET_ALARM_VIDEO_COVER, 0, {0, 0, 0, 1}, {}, true, QELV_MSG_VIDEO_COVER, {0, 0, 0, 1}},
      {GTNET_ALARM_DISK_ERROR, 0, {1}, {1}, false, 0, {}},
      {5, 0, {1}, {}, false, 0, {}},
      {7, 0, {1}, {}, false, 0, {}},
  };
  // Input channel 2 sets byte 2, while channel 40 lies past the 32 bytes and is delivered with an
  // all-zero block. For a full disk the block follows diskStates, so the second channel state of 1
  // does not show. A state of 300 gives 0, not its low byte 44.
  for (const Row& row : rows) {
    GT_ALARM_RECORD record;
    std::memset(&record, 0, sizeof(record));
    record.type = row.type;
    record.channel = row.channel;
    for (size_t i = 0; i < row.channelStates.size(); ++i) record.channelStates[i] = row.channelStates[i];
    for (size_t i = 0; i < row.diskStates.size(); ++i) record.diskStates[i] = row.diskStates[i];
    int code = -1;
    uint8_t block[32];
    // The filler makes bytes that TranslateAlarm leaves unwritten show up, because the expected
    // block is 0 wherever the row names no byte.
    std::memset(block, 0xEE, sizeof(block));
    ASSERT_EQ(brisel::TranslateAlarm(&record, &code, block), row.delivered) << "type " << row.type;
    // For a refused record only the return value is checked, not the code or the block.
    if (!row.delivered) continue;
    EXPECT_EQ(code, row.code) << "type " << row.type;
    std::vector<uint8_t> expected(32, 0);
    std::copy(row.block.begin(), row.block.end(), expected.begin());
    EXPECT_EQ(std::vector<uint8_t>(block, block + 32), expected) << "type " << row.type;
  }
  // A null record is still delivered, as an input alarm with an all-zero block.
  int code = -1;
  uint8_t block[32];
  ASSERT_TRUE(brisel::TranslateAlarm(nullptr, &code, block));
  EXPECT_EQ(code, QELV_MSG_ALARM_INPUT);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 32), std::vector<uint8_t>(32, 0));
}

// Reads "sessions=N" or "frames=N" from devsim's stats answer.
long Stat(DevsimProcess& sim, const std::string& device, const std::string& key) {
  // stol stops at the first character that is not a digit, so "frames=25 ..." gives 25. A missing
  // key gives -1, which meets neither the "== 0" nor the "> 0" waits below.
  const std::string answer = sim.command("stats " + device);
  const size_t at = answer.find(key + "=");
  return at == std::string::npos ? -1 : std::stol(answer.substr(at + key.size() + 1));
}

class BriselExhaustion : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim.start("<DevSim>" + DeviceXml("Gt-Full", "GT") + "</DevSim>", &error)) << error;
    // The adapter is one shared instance, so TearDown has to release it: one test leaves the
    // handle table full, and the next expects its login to get 3000.
    adapter = CBriselAdapter::GetInstance();
    ASSERT_TRUE(adapter->InitSDK(9));
  }
  void TearDown() override { CBriselAdapter::ReleaseInstance(); }

  int Login() {
    const simtest::Endpoint ep = sim.device("Gt-Full");
    LOGIN_DEVICE_INFO info{};
    return adapter->LoginDevice(ep.ip.c_str(), ep.port, "admin", "right", &info);
  }
  // Takes slots straight from the adapter's own table until Allocate gives 0. Slots that are
  // already held, such as a login's, stay as they are.
  void TakeEverySlot() {
    while (adapter->Handles().Allocate() != 0) {
    }
  }

  DevsimProcess sim;
  CBriselAdapter* adapter = nullptr;
};

TEST_F(BriselExhaustion, LoginWithoutAFreeSlotClosesTheLibrarysLogin) {
  TakeEverySlot();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Login(), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("freeport error"), std::string::npos);
  EXPECT_EQ(Stat(sim, "Gt-Full", "logins"), 1) << "the library did log in";
  // Polled, because the device may notice the closed connection only some time after Login has
  // returned.
  EXPECT_TRUE(WaitFor([&] { return Stat(sim, "Gt-Full", "sessions") == 0; }, 5000))
      << "and its connection was closed again";
}

TEST_F(BriselExhaustion, StreamWithoutAFreeSlotIsStoppedAgain) {
  const int login = Login();
  ASSERT_EQ(login, 3000);
  const StreamDataCallback ignore = [](int, int, const void*, int, void*) { return 0; };
  int error = 0;
  // With a free slot the same start runs a stream that the device counts frames of.
  const int live = adapter->StartRealPlay(login, 0, 1, 0, ignore, nullptr, &error);
  ASSERT_NE(live, 0);
  ASSERT_TRUE(WaitFor([&] { return Stat(sim, "Gt-Full", "frames") > 0; }, 5000));
  // Stopped before the table is filled, so this stream cannot add frames to the counts compared
  // below.
  ASSERT_TRUE(adapter->StopRealPlay(live));

  TakeEverySlot();
  EXPECT_EQ(adapter->StartRealPlay(login, 0, 1, 0, ignore, nullptr, &error), 0);
  EXPECT_EQ(error, kQelvErrorStreamOpen);
  // A stopped stream sends nothing more.
  simtest::WaitFor([] { return false; }, 200);
  // The condition of these waits never holds, so they are plain pauses. The first lets frames
  // already under way be counted; the 400 ms of the second must then add none.
  const long frames = Stat(sim, "Gt-Full", "frames");
  simtest::WaitFor([] { return false; }, 400);
  EXPECT_EQ(Stat(sim, "Gt-Full", "frames"), frames);
  adapter->Logout(login);
}

// Brisel.ini beside the module that holds the adapter (here the test program) sets the user name
// offered for found devices.
TEST(BriselSearch, FoundDevicesGetTheSettingsUserNameAndNoPassword) {
  DevsimProcess sim;
  std::string error;
  ASSERT_TRUE(sim.start("<DevSim>" + DeviceXml("Gt-Found", "GT", "mac=\"00:1A:2B:00:01:07\"") + "</DevSim>", &error))
      << error;
  Dl_info info{};
  // dladdr gives the path of the module that contains the function, which is where the settings
  // file has to be.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&CBriselAdapter::GetInstance), &info), 0);
  const std::string module = info.dli_fname;
  // The text up to and including the last slash is kept, so "/a/b/prog" gives "/a/b/Brisel.ini".
  const std::string ini = module.substr(0, module.rfind('/') + 1) + "Brisel.ini";
  {
    // The inner block closes the stream, so the text is on disk before the adapter is created.
    std::ofstream out(ini);
    out << "[Search]\nDefaultUser=viewer\n";
  }
  CBriselAdapter* adapter = CBriselAdapter::GetInstance();
  // The file is gone before InitSDK and the search, so "viewer" below shows that the setting was
  // read while the instance was created.
  std::remove(ini.c_str());
  ASSERT_TRUE(adapter->InitSDK(9));
  setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(sim.search().port).c_str(), 1);
  std::vector<KD_SEARCH_DEVICE_INFO> entries(kQelvMaxSearchEntries);
  int count = 0;
  const bool found = adapter->SearchDevice(entries.data(), &count);
  unsetenv("TAVREN_SIM_SEARCH_PORT");
  // The variable and the instance are cleared ahead of the assertions below, since a failing one
  // leaves the test at once.
  CBriselAdapter::ReleaseInstance();
  ASSERT_TRUE(found);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::string(entries[0].UserName), "viewer");
  EXPECT_EQ(entries[0].Password[0], '\0');
  EXPECT_EQ(std::string(entries[0].Mac), "00:1A:2B:00:01:07");
  EXPECT_EQ(entries[0].ProtocolId, 9);
}

}  // namespace
