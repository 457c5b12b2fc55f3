// The GT adapter plug-in driven as the program drives it, against devsim's GT devices.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/core/records/ProtocolIds.h"
#include "SDK/include/StreamFrame.h"
#include "tests/SDK/AdapterLoader.h"
#include "tests/SDK/ReceivedData.h"
#include "tests/sim/devlink/LinkTestSupport.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/sim/support/H264Decoder.h"

namespace {

using simtest::DevsimProcess;
using simtest::DeviceXml;
using simtest::WaitFor;



// Decodes framed buffers (header and frame in one buffer); returns the pictures decoded.
int DecodeFramed(ReceivedData& r, simtest::H264Decoder& decoder, int* keyWidth = nullptr) {
  // Held for the whole pass, so a caller must not already hold r.mu.
  std::lock_guard<std::mutex> lock(r.mu);
  for (size_t i = 0; i < r.buffers.size(); ++i) {
    const std::vector<uint8_t>& b = r.buffers[i];
    kdframe::FrameHeader h;
    if (kdframe::ParseFrameHeader(b.data(), b.size(), &h) != kdframe::ParseResult::kOk) {
      ADD_FAILURE() << "buffer " << i << " does not start with a framing header";
      return -1;
    }
    // A buffer holds exactly one header and its payload, with nothing before or after.
    EXPECT_EQ(h.headerSize + h.payloadLength, b.size());
    // Key frames travel as type 1, audio as type 10 and other frames as type 3.
    const int expectedType = h.kind == kdframe::HeaderKind::kKeyFrame ? 1 : h.kind == kdframe::HeaderKind::kAudio ? 10 : 3;
    EXPECT_EQ(r.types[i], expectedType) << "the library's data type travels unchanged";
    // Only the first key frame's width is kept, so the caller must start the variable at 0.
    if (h.kind == kdframe::HeaderKind::kKeyFrame && keyWidth && *keyWidth == 0) *keyWidth = h.key.width;
    // Audio is checked like the rest but kept from the video decoder, which gets the payload
    // without its header.
    if (h.kind != kdframe::HeaderKind::kAudio) decoder.decode(b.data() + h.headerSize, h.payloadLength);
  }
  return decoder.pictures();
}

// What OnMessage has received, guarded by mu. count() takes the lock itself, so it must not be
// called while mu is held.
struct Messages {
  std::mutex mu;
  std::vector<std::pair<int, std::vector<uint8_t>>> seen;  // code, block
  std::set<int> logins;
  size_t count() {
    std::lock_guard<std::mutex> lock(mu);
    return seen.size();
  }
};

void OnMessage(int login, int code, const void* buffer, int length, void* user) {
  Messages* m = static_cast<Messages*>(user);
  const auto* p = static_cast<const uint8_t*>(buffer);
  std::lock_guard<std::mutex> lock(m->mu);
  // The block is copied, so the test can compare it after the callback has returned.
  m->seen.emplace_back(code, std::vector<uint8_t>(p, p + length));
  m->logins.insert(login);
}

// The outcome of one record query. The search answers through OnQuery after the call has returned,
// so tests poll Calls(), which takes the lock itself.
struct Query {
  std::mutex mu;
  int calls = 0;
  int count = 0;
  std::vector<KD_Record_Result_Info> records;
  int Calls() {
    std::lock_guard<std::mutex> lock(mu);
    return calls;
  }
};

void OnQuery(const KD_Record_Result_Info* records, int count, void* user) {
  Query* q = static_cast<Query*>(user);
  std::lock_guard<std::mutex> lock(q->mu);
  ++q->calls;
  q->count = count;
  // A failed search reports a count of -1: the count is kept and records stays empty.
  if (records && count > 0) q->records.assign(records, records + count);
}

// Progress reports sorted by handle, so that one object can follow several transfers at once.
struct Positions {
  std::mutex mu;
  std::map<int, std::vector<std::pair<int, int>>> byHandle;  // total, done
  bool Finished(int handle) {
    std::lock_guard<std::mutex> lock(mu);
    // find is used rather than the index operator, so polling adds no empty entry. Only the latest
    // report decides.
    auto it = byHandle.find(handle);
    return it != byHandle.end() && !it->second.empty() && it->second.back().second == kQelvPosFinished;
  }
};

void OnPosition(int handle, int total, int done, void* user) {
  Positions* p = static_cast<Positions*>(user);
  std::lock_guard<std::mutex> lock(p->mu);
  p->byHandle[handle].emplace_back(total, done);
}

// One simulator and one loaded plug-in serve the whole suite, so handles left open by one test are
// still taken in the next. The tests therefore log out at their end; the slot test counts on 3000
// being free.
class BriselDevsim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim = new DevsimProcess;
    std::string error;
    // Gt-A has two channels with a 352x288 main and a 176x144 sub stream, and two days of
    // two-minute recordings. The others serve mainly the LAN search: a second GT device, one
    // without a MAC and one of another kind.
    const std::string xml =
        "<DevSim>" +
        DeviceXml("Gt-A", "GT", "mac=\"00:1A:2B:00:01:01\" alarmIn=\"4\" talk=\"1\" audio=\"1\"",
                  "<Channels count=\"2\" width=\"352\" height=\"288\" fps=\"25\" subWidth=\"176\" subHeight=\"144\" "
                  "subFps=\"10\"/><Record days=\"2\" from=\"00:00\" to=\"24:00\" fileMinutes=\"2\" type=\"regular\"/>") +
        DeviceXml("Gt-B", "GT", "mac=\"00:1A:2B:00:01:02\"") + DeviceXml("Gt-NoMac", "GT") +
        DeviceXml("Yoko-Other", "YOKO", "mac=\"00:1A:2B:00:04:09\"") + "</DevSim>";
    ASSERT_TRUE(sim->start(xml, &error)) << error;
    // The plug-in runs in this process, so it sees the variable; the search test relies on it to
    // reach the simulator.
    setenv("TAVREN_SIM_SEARCH_PORT", std::to_string(sim->search().port).c_str(), 1);
    loader = new CAdapterLoader;
    // TAVREN_STAGE_DIR must be set in the environment and name the folder that holds SDK/Brisel.
    ASSERT_TRUE(loader->Load(std::string(std::getenv("TAVREN_STAGE_DIR")) + "/SDK/Brisel/libBrisel.so", &error))
        << error;
    ASSERT_TRUE(loader->InitSDK(protocol::kGt));
  }
  static void TearDownTestSuite() {
    // The loader is null when the simulator failed to start. The SDK is shut down while the
    // simulator still runs.
    if (loader) loader->UnInitSDK();
    delete loader;
    loader = nullptr;
    delete sim;
    sim = nullptr;
  }

  // Gives the login handle, or 0 when the device refuses the login.
  int Login(const std::string& device, const char* password = "right") {
    const simtest::Endpoint ep = sim->device(device);
    LOGIN_DEVICE_INFO info{};
    return loader->LoginDevice(ep.ip.c_str(), ep.port, "admin", password, &info, 0);
  }

  // Recordings of channel 1 over the last three days.
  std::vector<KD_Record_Result_Info> Search(int login) {
    // DeviceId is a mark of the caller's own that comes back in the records. Channel counts from
    // 0, so 0 is the device's channel 1.
    KD_Record_Query_Info query{};
    query.LoginHandle = login;
    query.DeviceId = 5;
    query.Channel = 0;
    query.EndTime = static_cast<int>(time(nullptr));
    query.StartTime = query.EndTime - 3 * 86400;
    Query result;
    EXPECT_EQ(loader->QueryRecordFile(&query, &OnQuery, &result), 0);
    // The callback writes to the local result, so the wait must see it arrive before this method
    // returns.
    EXPECT_TRUE(WaitFor([&] { return result.Calls() == 1; }, 10000));
    std::lock_guard<std::mutex> lock(result.mu);
    return result.records;
  }

  static DevsimProcess* sim;
  static CAdapterLoader* loader;
};
DevsimProcess* BriselDevsim::sim = nullptr;
CAdapterLoader* BriselDevsim::loader = nullptr;

TEST_F(BriselDevsim, LoginHandlesComeFromSlotsAndAFreedSlotIsReused) {
  LOGIN_DEVICE_INFO info{};
  // A value set beforehand, to show that the login leaves this field as it was.
  info.DigitChannel = 4;
  const simtest::Endpoint ep = sim->device("Gt-A");
  const int first = loader->LoginDevice(ep.ip.c_str(), ep.port, "admin", "right", &info, 0);
  EXPECT_EQ(first, 3000);
  // The counts are 1 although the simulated device has two channels and four alarm inputs, so they
  // do not follow its settings.
  EXPECT_EQ(info.TotalChannel, 1);
  EXPECT_EQ(info.AlarmChannel, 1);
  EXPECT_EQ(info.AlarmOutChannel, 1);
  EXPECT_EQ(info.AudioChannel, 1);
  EXPECT_EQ(info.DevType, 2);
  EXPECT_EQ(info.DigitChannel, 4);
  EXPECT_EQ(Login("Gt-B"), 3001);
  EXPECT_EQ(Login("Gt-A", "wrong"), 0);
  loader->Logout(first);
  // 3001 is still held by Gt-B, so 3000 is the lowest free slot again.
  EXPECT_EQ(Login("Gt-A"), 3000);
  loader->Logout(3000);
  loader->Logout(3001);
  EXPECT_EQ(loader->Logout(3001), 0) << "an unknown handle";
}

TEST_F(BriselDevsim, LiveStreamPassesTheFramedDataThroughAndDecodes) {
  const int login = Login("Gt-A");
  ASSERT_NE(login, 0);
  ReceivedData received;
  int error = 0;
  const int live = loader->StartRealPlay(login, 0, kQelvMainStream, &OnReceivedData, &received, &error);
  ASSERT_GE(live, 3000);
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(received.mu);
        // Audio buffers, type 10, are left out of the count, so there are 40 video frames to
        // decode.
        return std::count_if(received.types.begin(), received.types.end(), [](int t) { return t != 10; }) >= 40;
      },
      10000));
  EXPECT_TRUE(loader->StopRealPlay(live, login, 0));
  const size_t atStop = received.count();
  EXPECT_FALSE(loader->StopRealPlay(live, login, 0)) << "a stopped stream's handle is unknown";
  // The condition never holds, so this is a 200 ms pause in which a late buffer would show up.
  simtest::WaitFor([] { return false; }, 200);
  EXPECT_EQ(received.count(), atStop) << "nothing arrives after the stop returned";
  // The callback is given the handle that StartRealPlay returned, and no other.
  EXPECT_EQ(received.handles, std::set<int>{live});

  simtest::H264Decoder decoder;
  // Thirty pictures out of at least 40 frames leaves room for frames that have not yet given one.
  EXPECT_GE(DecodeFramed(received, decoder), 30);
  EXPECT_EQ(decoder.errors(), 0);
  EXPECT_EQ(decoder.width(), 352);
  // Taken only now, because DecodeFramed locks the same mutex and would block if it were already
  // held.
  std::lock_guard<std::mutex> lock(received.mu);
  EXPECT_NE(std::find(received.types.begin(), received.types.end(), 10), received.types.end())
      << "channel 1 carries audio";
  loader->Logout(login);
}

TEST_F(BriselDevsim, StreamTypesChooseMainOrSubStream) {
  struct Row {
    int streamType;
    // Types 2, 3 and 4 give the sub stream, 176 wide; 0, 1 and 5 give the main stream, 352 wide.
    int width;
  } rows[] = {{0, 352}, {1, 352}, {2, 176}, {3, 176}, {4, 176}, {5, 352}};
  const int login = Login("Gt-A");
  for (const Row& row : rows) {
    ReceivedData received;
    int error = 0;
    const int live = loader->StartRealPlay(login, 1, row.streamType, &OnReceivedData, &received, &error);
    ASSERT_NE(live, 0);
    ASSERT_TRUE(WaitFor(
        [&] {
          std::lock_guard<std::mutex> lock(received.mu);
          // Type 1 is a key frame, the only kind whose header gives the width.
          return std::find(received.types.begin(), received.types.end(), 1) != received.types.end();
        },
        10000));
    loader->StopRealPlay(live, login, 1);
    simtest::H264Decoder decoder;
    // Has to be 0, since DecodeFramed fills it only then.
    int width = 0;
    DecodeFramed(received, decoder, &width);
    EXPECT_EQ(width, row.width) << "stream type " << row.streamType;
  }
  loader->Logout(login);
}

TEST_F(BriselDevsim, LiveStartErrors) {
  // A marker that no call here would report, so a write to it can be told from none.
  int error = 1234;
  ReceivedData received;
  // 3999 lies in the handle range but belongs to no login, so the start fails before a stream is
  // opened.
  EXPECT_EQ(loader->StartRealPlay(3999, 0, 1, &OnReceivedData, &received, &error), 0);
  EXPECT_EQ(error, 1234) << "an unknown login leaves the error alone";
  const int login = Login("Gt-A");
  // The login is good but the device has only two channels, so this time opening the stream fails
  // and the error is set.
  EXPECT_EQ(loader->StartRealPlay(login, 7, 1, &OnReceivedData, &received, &error), 0);
  EXPECT_EQ(error, kQelvErrorStreamOpen);
  loader->Logout(login);
}

TEST_F(BriselDevsim, AlarmsOfEachKindAreTranslated) {
  Messages messages;
  // Handlers of different kinds share one plain pointer parameter, hence the cast; OnMessage must
  // have the signature that belongs to this kind.
  loader->SetMessageCallback(QELV_CALLBACK_MESSAGE, reinterpret_cast<void*>(&OnMessage), &messages);
  const int login = Login("Gt-A");
  ASSERT_NE(login, 0);
  // Disk errors have no message code in this adapter: nothing arrives for them.
  ASSERT_EQ(sim->command("alarm Gt-A diskerror 1 on").substr(0, 2), "OK");
  struct Row {
    const char* command;
    int code;
    int index;  // the block byte that is 1
  } rows[] = {
      {"alarm Gt-A sensor 3 on", QELV_MSG_ALARM_INPUT, 2},
      {"alarm Gt-A motion 2 on", QELV_MSG_MOTION, 1},
      {"alarm Gt-A shelter 1 on", QELV_MSG_VIDEO_COVER, 0},
      {"alarm Gt-A videoloss 2 on", QELV_MSG_VIDEO_LOSS, 1},
      {"alarm Gt-A diskfull 1 on", QELV_MSG_DISK_FULL, 0},
  };
  // Commands count channels and inputs from 1 and the block from 0, so "sensor 3" sets byte 2.
  for (const Row& row : rows) {
    const size_t before = messages.count();
    ASSERT_EQ(sim->command(row.command).substr(0, 2), "OK") << row.command;
    ASSERT_TRUE(WaitFor([&] { return messages.count() > before; }, 5000)) << row.command;
    std::lock_guard<std::mutex> lock(messages.mu);
    // Exactly one more message: a second report for the same alarm would fail here.
    ASSERT_EQ(messages.seen.size(), before + 1) << row.command;
    EXPECT_EQ(messages.seen.back().first, row.code) << row.command;
    std::vector<uint8_t> block(32, 0);
    block[static_cast<size_t>(row.index)] = 1;
    EXPECT_EQ(messages.seen.back().second, block) << row.command;
  }
  // Messages is a local object, so the callback is taken away before it goes out of scope.
  loader->SetMessageCallback(QELV_CALLBACK_MESSAGE, nullptr, nullptr);
  sim->command("alarm Gt-A diskfull 1 off");
  loader->Logout(login);
  std::lock_guard<std::mutex> lock(messages.mu);
  // Messages carry the adapter's login handle.
  EXPECT_EQ(messages.logins, std::set<int>{login});
}

struct LostReport {
  std::mutex mu;
  std::vector<std::pair<int, std::string>> seen;  // login, address:port
};

void OnLost(int login, const char* address, int port, void* user) {
  LostReport* r = static_cast<LostReport*>(user);
  std::lock_guard<std::mutex> lock(r->mu);
  // The address is copied into a string of its own, since the pointer is only known to be good
  // during the callback.
  r->seen.emplace_back(login, std::string(address) + ":" + std::to_string(port));
}

TEST_F(BriselDevsim, LostConnectionIsReportedButALogoutIsNot) {
  LostReport lost;
  loader->SetMessageCallback(QELV_CALLBACK_CONNECTION, reinterpret_cast<void*>(&OnLost), &lost);
  const int kept = Login("Gt-B");
  const int leaving = Login("Gt-A");
  ASSERT_NE(kept, 0);
  ASSERT_NE(leaving, 0);
  // This login ends first, so a report caused by the logout would be in the list by the time the
  // drop is seen.
  loader->Logout(leaving);
  ASSERT_EQ(sim->command("drop Gt-B").substr(0, 2), "OK");
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(lost.mu);
        return !lost.seen.empty();
      },
      10000));
  // Leaves time for a second report, so that the size check below means exactly one.
  simtest::WaitFor([] { return false; }, 200);
  loader->Logout(kept);
  // Cleared while lost still exists, as the adapter holds its address.
  loader->SetMessageCallback(QELV_CALLBACK_CONNECTION, nullptr, nullptr);
  std::lock_guard<std::mutex> lock(lost.mu);
  ASSERT_EQ(lost.seen.size(), 1u);
  EXPECT_EQ(lost.seen[0].first, kept);
  EXPECT_EQ(lost.seen[0].second, sim->device("Gt-B").ip + ":" + std::to_string(sim->device("Gt-B").port));
}

TEST_F(BriselDevsim, RecordSearchDeliversAtMostSixtyEntriesOnce) {
  const int login = Login("Gt-A");
  const std::vector<KD_Record_Result_Info> records = Search(login);
  // A day of two-minute files is 24 * 60 / 2 = 720 recordings, far more than the 60 delivered.
  ASSERT_EQ(records.size(), 60u) << "over a day of two-minute files is cut at 60";
  for (const KD_Record_Result_Info& r : records) {
    // The query's DeviceId comes back in each record, and the length of 120 s is the simulator's
    // fileMinutes of 2.
    EXPECT_EQ(r.DeviceId, 5);
    EXPECT_EQ(r.bLocal, 0);
    EXPECT_EQ(r.bPicture, 0);
    EXPECT_EQ(r.RecordType, 0);
    EXPECT_EQ(r.Channel, 0);
    EXPECT_NE(r.FileName[0], '\0');
    EXPECT_EQ(r.EndTime - r.StartTime, 120);
    EXPECT_GT(r.FileSize, 0);
  }
  loader->Logout(login);
}

TEST_F(BriselDevsim, SecondQueryWhileOneRunsIsRefusedAndAFailedSearchReportsMinusOne) {
  const int login = Login("Gt-A");
  KD_Record_Query_Info query{};
  query.LoginHandle = login;
  query.EndTime = static_cast<int>(time(nullptr));
  query.StartTime = query.EndTime - 86400;
  // The device's answers are held back so that the first search is still running when the second
  // is asked for.
  ASSERT_EQ(sim->command("delay Gt-A 600").substr(0, 2), "OK");
  Query first, second;
  EXPECT_EQ(loader->QueryRecordFile(&query, &OnQuery, &first), 0);
  EXPECT_EQ(loader->QueryRecordFile(&query, &OnQuery, &second), -1);
  EXPECT_TRUE(WaitFor([&] { return first.Calls() == 1; }, 10000));
  sim->command("delay Gt-A 0");
  // A refused query does not call back at all; the -1 returned is its only answer.
  EXPECT_EQ(second.Calls(), 0);

  Query failed;
  query.LoginHandle = 3999;  // no such login
  // An unknown login is not refused at the call: the query is accepted with 0, and the callback
  // then reports a count of -1.
  EXPECT_EQ(loader->QueryRecordFile(&query, &OnQuery, &failed), 0);
  EXPECT_TRUE(WaitFor([&] { return failed.Calls() == 1; }, 10000));
  // A pause in which a second callback would show up.
  simtest::WaitFor([] { return false; }, 100);
  std::lock_guard<std::mutex> lock(failed.mu);
  EXPECT_EQ(failed.calls, 1);
  EXPECT_EQ(failed.count, -1);
  loader->Logout(login);
}

TEST_F(BriselDevsim, TwoDownloadsAtOnceBothReportProgressToTheEnd) {
  const int login = Login("Gt-A");
  const std::vector<KD_Record_Result_Info> records = Search(login);
  ASSERT_GE(records.size(), 2u);
  // mkdtemp writes the folder's real name over the X characters, so this has to be an array that
  // can be changed.
  char dir[] = "/tmp/brisel-download-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string paths[2] = {std::string(dir) + "/a.dat", std::string(dir) + "/b.dat"};
  Positions positions;
  int handles[2];
  for (int i = 0; i < 2; ++i) {
    handles[i] = loader->DownLoadByRecordFile(login, 0, &records[static_cast<size_t>(i)], paths[i].c_str(),
                                              &OnPosition, &positions);
    // Both downloads are started before either is waited for, so they run side by side and report
    // to one Positions object.
    ASSERT_GT(handles[i], 0);
  }
  EXPECT_NE(handles[0], handles[1]);
  ASSERT_TRUE(WaitFor([&] { return positions.Finished(handles[0]) && positions.Finished(handles[1]); }, 30000));
  simtest::WaitFor([] { return false; }, 100);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    std::lock_guard<std::mutex> lock(positions.mu);
    const auto& reports = positions.byHandle[handles[i]];
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().second, kQelvPosFinished);
    int previous = 0;
    // Goes through the reports before the last: each has a total of 100 and a progress that never
    // falls and stays at 99 or below, such as 0, 40, 99. The end is told by a separate finished
    // value. Writing k + 1 < size avoids subtracting from an unsigned size.
    for (size_t k = 0; k + 1 < reports.size(); ++k) {
      EXPECT_EQ(reports[k].first, 100);
      EXPECT_GE(reports[k].second, previous);
      EXPECT_LE(reports[k].second, 99);
      previous = reports[k].second;
    }
    // The finished value may come once only, even after the pause above.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto r) { return r.second == kQelvPosFinished; }), 1);
    struct stat st {};
    ASSERT_EQ(stat(paths[i].c_str(), &st), 0);
    EXPECT_EQ(st.st_size, records[static_cast<size_t>(i)].FileSize) << "the whole recording was written";
    std::remove(paths[i].c_str());
  }
  // rmdir removes only an empty folder, so both files have to be deleted first.
  rmdir(dir);
  // A finished download keeps its handle until it is stopped.
  EXPECT_TRUE(loader->StopDownLoad(handles[0]));
  EXPECT_TRUE(loader->StopDownLoad(handles[1]));
  loader->Logout(login);
}

TEST_F(BriselDevsim, DownloadThatCannotBeWrittenIsReportedAsSuch) {
  const int login = Login("Gt-A");
  const std::vector<KD_Record_Result_Info> records = Search(login);
  ASSERT_FALSE(records.empty());
  Positions positions;
  EXPECT_EQ(loader->DownLoadByRecordFile(login, 0, &records[0], "/nonexistent-folder/a.dat", &OnPosition, &positions),
            0)
      << "a local file that cannot be created fails the start";
  // Every write to this device fails: the download ends with the write-failure report.
  const int handle = loader->DownLoadByRecordFile(login, 0, &records[0], "/dev/full", &OnPosition, &positions);
  ASSERT_GT(handle, 0);
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(positions.mu);
        const auto& r = positions.byHandle[handle];
        // The index operator makes an empty entry before the first report, hence the test for
        // empty. Negative values are failures.
        return !r.empty() && r.back().second < 0;
      },
      30000));
  simtest::WaitFor([] { return false; }, 100);
  {
    std::lock_guard<std::mutex> lock(positions.mu);
    const auto& reports = positions.byHandle[handle];
    EXPECT_EQ(reports.back().second, kQelvPosWriteFailed);
    // Counts the negative reports after a pause, so a failure reported twice would be seen.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto r) { return r.second < 0; }), 1)
        << "reported once, never as finished";
  }
  EXPECT_TRUE(loader->StopDownLoad(handle));
  loader->Logout(login);
}

TEST_F(BriselDevsim, PlaybackByFileAndByTimeDeliverData) {
  const int login = Login("Gt-A");
  const std::vector<KD_Record_Result_Info> records = Search(login);
  ASSERT_FALSE(records.empty());
  ReceivedData byFile;
  const int file = loader->PlaybackByRecordFile(login, 0, &records[0], nullptr, &OnReceivedData, &byFile);
  // The handle is the library's session number plus one, which keeps session 0 apart from the
  // failure value 0.
  EXPECT_EQ(file, 1) << "the first session of the library is 0";
  // A seek goes either by time or by byte, and -1 marks the one not used: here half the file's
  // size, further down 60 seconds into the recording.
  ASSERT_TRUE(loader->SeekPlayBack(file, -1, records[0].FileSize / 2));
  ASSERT_TRUE(WaitFor([&] { return byFile.count() >= 20; }, 10000));
  EXPECT_TRUE(loader->PausePlayback(file, true));
  EXPECT_TRUE(loader->PausePlayback(file, false));
  EXPECT_TRUE(loader->StopPlayback(file));
  // Counted after the stop has returned; the pause that follows must not add a buffer.
  const size_t atStop = byFile.count();
  simtest::WaitFor([] { return false; }, 200);
  EXPECT_EQ(byFile.count(), atStop);
  EXPECT_EQ(byFile.handles, std::set<int>{file});
  simtest::H264Decoder fileDecoder;
  // Of the 20 or more buffers some may be audio, so only 10 pictures are asked for.
  EXPECT_GE(DecodeFramed(byFile, fileDecoder), 10);
  EXPECT_EQ(fileDecoder.errors(), 0);

  ReceivedData byTime;
  const int timed = loader->PlaybackByTime(login, 0, records[1].StartTime, records[1].EndTime, nullptr, &OnReceivedData, &byTime);
  // Handle 1 went to the first session, so a later one must be higher.
  ASSERT_GT(timed, 1);
  EXPECT_TRUE(loader->SeekPlayBack(timed, records[1].StartTime + 60, -1));
  ASSERT_TRUE(WaitFor([&] { return byTime.count() >= 20; }, 10000));
  EXPECT_TRUE(loader->StopPlayback(timed));
  simtest::H264Decoder timeDecoder;
  EXPECT_GE(DecodeFramed(byTime, timeDecoder), 10);
  EXPECT_FALSE(loader->StopPlayback(timed)) << "a stopped session is unknown";
  loader->Logout(login);
}

// The level asked for is absolute, while the library moves one step at a time, so the adapter
// needs the session's last speed to know which step to make. Direction 0 is slower and 1 faster.
// Going from normal to slow level 1 is one step down, and asking for normal again is one step up.
TEST_F(BriselDevsim, EachPlaybackKeepsItsOwnLastSpeed) {
  const int login = Login("Gt-A");
  const std::vector<KD_Record_Result_Info> records = Search(login);
  ASSERT_GE(records.size(), 2u);
  ReceivedData a, b;
  const int first = loader->PlaybackByRecordFile(login, 0, &records[0], nullptr, &OnReceivedData, &a);
  const int second = loader->PlaybackByRecordFile(login, 0, &records[1], nullptr, &OnReceivedData, &b);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_TRUE(loader->PlaybackControl(first, 0, 1));   // 1/2x: one step slower
  EXPECT_TRUE(loader->PlaybackControl(first, 1, 0));   // back to normal: one step faster
  EXPECT_TRUE(loader->PlaybackControl(first, 1, 0));   // unchanged: no step
  // The second session starts at normal speed whatever the first asked for. The library has
  // two speeds below normal, so a third step down fails.
  EXPECT_TRUE(loader->PlaybackControl(second, 0, 1));
  // Level 2 is one step below the level 1 just set, and the slowest there is; level 3 would need a
  // step the library does not have.
  EXPECT_TRUE(loader->PlaybackControl(second, 0, 2));
  EXPECT_FALSE(loader->PlaybackControl(second, 0, 3));
  EXPECT_FALSE(loader->PlaybackControl(4321, 1, 1)) << "an unknown session";
  loader->StopPlayback(first);
  loader->StopPlayback(second);
  loader->Logout(login);
}

TEST_F(BriselDevsim, TalkReceivesTheDevicesAudio) {
  const int login = Login("Gt-A");
  // Counts the bytes received; the callback captures nothing and reaches this through its user
  // pointer.
  struct Audio {
    std::mutex mu;
    size_t bytes = 0;
  } audio;
  TALK_AUDIO_FORMAT format{2, 16, 8000, 0};
  const int talk = loader->StartTalk(
      login, &format,
      [](int, const void*, int length, int, void* user) {
        Audio* a = static_cast<Audio*>(user);
        std::lock_guard<std::mutex> lock(a->mu);
        a->bytes += static_cast<size_t>(length);
      },
      &audio);
  ASSERT_NE(talk, 0);
  EXPECT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(audio.mu);
        return audio.bytes >= 800;
      },
      5000));
  // The talk is stopped while audio still exists, since the callback writes to it.
  EXPECT_TRUE(loader->StopTalk(talk));
  // The handle is unknown once stopped, so a second stop gives false and sending on it gives 0.
  EXPECT_FALSE(loader->StopTalk(talk));
  EXPECT_EQ(loader->SendTalkData(talk, "12345678", 8), 0);
  loader->Logout(login);
}

// The device without a MAC text is left out.
TEST_F(BriselDevsim, LanSearchFindsTheGtDevices) {
  // The call is not told how many entries fit, so the array has the interface's maximum size.
  std::vector<KD_SEARCH_DEVICE_INFO> entries(kQelvMaxSearchEntries);
  int count = 0;
  ASSERT_TRUE(loader->SearchDevice(entries.data(), &count, 5000));
  // Two of the four simulated devices: Gt-NoMac has no MAC and Yoko-Other is not a GT device.
  ASSERT_EQ(count, 2);
  std::map<std::string, const KD_SEARCH_DEVICE_INFO*> byMac;
  // The map points into entries, which must not be resized while it is in use.
  for (int i = 0; i < count; ++i) byMac[entries[static_cast<size_t>(i)].Mac] = &entries[static_cast<size_t>(i)];
  // Checked before the lookup below, where the index operator would insert a null pointer for a
  // missing key.
  ASSERT_EQ(byMac.count("00:1A:2B:00:01:01"), 1u);
  ASSERT_EQ(byMac.count("00:1A:2B:00:01:02"), 1u);
  const KD_SEARCH_DEVICE_INFO& a = *byMac["00:1A:2B:00:01:01"];
  EXPECT_EQ(std::string(a.IpAddress), sim->device("Gt-A").ip);
  EXPECT_EQ(a.Port, sim->device("Gt-A").port);
  EXPECT_EQ(std::string(a.UserName), "admin");
  EXPECT_EQ(a.Password[0], '\0') << "no password is offered";
  EXPECT_EQ(a.DevType, 2);
  EXPECT_EQ(a.ProtocolId, protocol::kGt);
}

TEST_F(BriselDevsim, ExportsWithoutBehaviourGiveTheirFailureValues) {
  // A real login is used, so the failures below do not come from an unknown login handle.
  const int login = Login("Gt-A");
  uint8_t buffer[4224] = {};
  struct Row {
    const char* what;
    int result;
  } rows[] = {
      {"GetDevConfig", loader->GetDevConfig(login, 1, -1, buffer, 1000)},
      {"SetDevConfig", loader->SetDevConfig(login, 41, -1, buffer, 1)},
      {"MakeKeyFrame", loader->MakeKeyFrame(login, 0, 0)},
      {"SendPtzCtrl", loader->SendPtzCtrl(login, 0, 1, buffer, 0, 0)},
      {"SynDeviceTime", loader->SynDeviceTime(login)},
      {"IoControl", loader->IoControl(login, 0, buffer, 4)},
      {"InitP2PServerAddress", loader->InitP2PServerAddress("127.0.0.1", 1, "", "", 0)},
      {"SendTalkData", loader->SendTalkData(1, "abc", 3)},
  };
  // The calls ran while the table was built; false was stored as 0, so one comparison fits both
  // return types.
  for (const Row& row : rows) EXPECT_EQ(row.result, 0) << row.what;
  loader->Logout(login);
}

}  // namespace
