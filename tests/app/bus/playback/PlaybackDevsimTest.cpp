// The playback module against devsim through the staged SK adapter and player: a day's record
// search, a playback by file with its progress notifications, pause, seek and speed, downloads
// by file and by time.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstring>
#include <functional>

#include "app/bus/playback/PlayBackMdl.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/media/playback/PlaybackConstants.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/bus/playback/PlaybackRequest.h"
#include "tests/app/media/DevsimSessionBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

namespace {

constexpr int kWindow = 0;

// Runs the module against a simulated device, so events arrive some time after a request was
// handled. The tests therefore poll the router and gather everything in seen, which Progress then
// reads, instead of expecting the messages at once.
class PlaybackDevsimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A failed ASSERT here makes the framework skip the test body, so no test runs with a null
    // module.
    ASSERT_TRUE(bench.Start(&error)) << error;
    PLAYBACK_ENVIRONMENT env;
    env.store = &store;
    env.session.live = bench.env;
    env.session.clock = BusClock::System();
    // Replaces only the time source of the system clock. Raising the offset moves the sessions'
    // time ahead without a real wait, and it is atomic because another thread may read it.
    env.session.clock.now = [this] { return BusClock::System().now() + clockOffset.load(); };
    env.session.window = [](int) -> void* { return nullptr; };
    env.session.openFile = [](const QString&) {};
    module = std::make_unique<CPlayBackMdl>(&router, env);
  }
  // Ends the module while the clock offset, bench, store and router it uses still exist.
  void TearDown() override { module.reset(); }

  static MODULE_MSG Request(int code, int storeKey, int mode = 0) {
    return bustest::PlaybackRequest(code, storeKey, mode);
  }
  // Handles `msg` and returns the Result of its reply, waiting for a search's answer.
  int Run(const MODULE_MSG& msg) {
    module->PushMessage(msg);
    module->ProcessOneMessage();
    int result = 99;
    // Other messages that arrive before the reply are not lost: WaitFor puts them into seen. If no
    // reply comes in time, 99 is returned.
    WaitFor([&](const MODULE_MSG& m) {
      if (m.Kind == MSG_KIND_REPLY && m.Seq == msg.Seq) result = m.Result;
      return result != 99;
    });
    return result;
  }
  // Collects what the module sends until `match` accepts a message or 20 s have passed.
  bool WaitFor(const std::function<bool(const MODULE_MSG&)>& match, int limitMs = 20000) {
    for (int waited = 0; waited < limitMs; waited += 20) {
      for (const MODULE_MSG& m : router.TakeNewMessages()) {
        // Stored before match is asked, so a condition built on Progress() already counts this
        // message. The condition is tested only when a message arrives, not on each pass.
        seen.push_back(m);
        if (match(m)) return true;
      }
      QThread::msleep(20);
    }
    return false;
  }
  std::vector<int> Progress() {
    std::vector<int> values;
    // Values stand in order of arrival and go back to the last time seen was cleared.
    for (const MODULE_MSG& m : seen)
      if (m.Code == NOTIFY_PLAYBACK_EVENT && m.Channel == media::kEventProgress) values.push_back(m.Param5);
    return values;
  }
  // The recordings of yesterday on `deviceId`, searched through 402 under query id `queryId`.
  std::vector<KD_Record_Result_Info> SearchYesterday(int deviceId, int queryId) {
    // Yesterday is a complete day, so the result does not depend on the hour at which the test
    // runs.
    const QDate day = QDate::currentDate().addDays(-1);
    KD_Record_Query_Info query{};
    query.DeviceId = deviceId;
    query.Channel = 0;
    query.StartTime = static_cast<int>(QDateTime(day, QTime(0, 0)).toSecsSinceEpoch());
    query.EndTime = static_cast<int>(QDateTime(day, QTime(23, 59, 59)).toSecsSinceEpoch());
    query.MaxCount = 2000;
    store.SetRecordQuery(queryId, &query);
    EXPECT_EQ(Run(Request(CMD_SEARCH_RECORD, queryId)), 0);
    RECORD_LIST list;
    // After a failed search the list stays empty, so callers check its size before they use an
    // entry.
    store.GetRecordList(queryId, &list);
    return list.records;
  }
  void StoreFile(int key, int deviceId, const KD_Record_Result_Info& entry) {
    Series_Play_Info_t info;
    // The key doubles as session id, and the tests expect the same number in the DeviceID of each
    // event.
    info.nSessionId = key;
    info.nDeviceId = deviceId;
    info.nChannel = 0;
    info.nWindow = kWindow;
    info.files = {entry};
    store.SetPlayInfo(key, &info);
  }
  // A time request under `key` for device 2 from 09:00 yesterday, `seconds` long; stored and returned.
  PLAYBACK_PARAM StoreNineOClock(int key, int seconds) {
    PLAYBACK_PARAM param;
    param.nSessionId = key;
    param.nDeviceId = 2;
    param.nChannel = 0;
    param.nRangeStart = static_cast<int>(QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0)).toSecsSinceEpoch());
    // Playback starts at the beginning of the range; a test that wants a later start changes the
    // returned copy and stores it again.
    param.nPlayStart = param.nRangeStart;
    param.nRangeEnd = param.nRangeStart + seconds;
    store.SetPlaybackParam(key, &param);
    return param;
  }
  // Device numbers start at 1 and the name table at 0.
  std::string Stats(int device) { return bench.sim.command(std::string("stats ") + mediatest::kSkDevices[device - 1]); }
  static long long Field(const std::string& stats, const std::string& name) {
    // The leading space keeps a name from matching the tail of a longer one. For " frames=120" the
    // number begins at + 6 + 2, past the space, the name and the equals sign; -1 means the field
    // is missing.
    const size_t at = stats.find(" " + name + "=");
    return at == std::string::npos ? -1 : std::stoll(stats.substr(at + name.size() + 2));
  }

  std::atomic<int64_t> clockOffset{0};  // seconds the sessions' clock runs ahead
  mediatest::DevsimSessionBench bench;
  CPlaybackStore store;
  RecordingModule router{nullptr, true};
  std::unique_ptr<CPlayBackMdl> module;
  std::vector<MODULE_MSG> seen;
};

TEST_F(PlaybackDevsimTest, ADayOfTheScheduleGivesItsTwentyFourFiles) {
  const auto files = SearchYesterday(1, 40);
  // 24 files of 1800 s each cover twelve hours of recording.
  ASSERT_EQ(files.size(), 24u);
  const QDate day = QDate::currentDate().addDays(-1);
  EXPECT_EQ(files.front().StartTime, QDateTime(day, QTime(8, 0)).toSecsSinceEpoch());
  for (const KD_Record_Result_Info& file : files) EXPECT_EQ(file.EndTime - file.StartTime, 1800);
}

TEST_F(PlaybackDevsimTest, PlaybackByFileReportsRisingProgressAndObeysPauseSeekAndSpeed) {
  const auto files = SearchYesterday(2, 41);
  ASSERT_FALSE(files.empty());
  StoreFile(7, 2, files.front());
  ASSERT_EQ(Run(Request(CMD_START_PLAYBACK, 7, media::kModePlayFile)), 0);
  // Frames reach the window's decode port: the progress comes from their times.
  ASSERT_TRUE(WaitFor([&](const MODULE_MSG&) { return Progress().size() >= 3; }));
  const auto values = Progress();
  EXPECT_LE(values[0], values[2]);
  EXPECT_GT(values[2], 0);
  for (const MODULE_MSG& m : seen)
    if (m.Code == NOTIFY_PLAYBACK_EVENT) {
      EXPECT_EQ(m.DeviceID, 7);
    }

  ASSERT_EQ(Run(Request(CMD_PAUSE_PLAYBACK, 7, media::kModePlayFile)), 0);
  // Gives frames already on their way time to be counted; after that the device's frame count must
  // stand still for 600 ms.
  QThread::msleep(300);
  const long long paused = Field(Stats(2), "frames");
  QThread::msleep(600);
  EXPECT_EQ(Field(Stats(2), "frames"), paused);
  // The same request ends the pause, since pausing works as a toggle. Without it the progress
  // awaited below would not come.
  ASSERT_EQ(Run(Request(CMD_PAUSE_PLAYBACK, 7, media::kModePlayFile)), 0);

  MODULE_MSG seek = Request(CMD_SEEK_PLAYBACK, 7, media::kModePlayFile);
  seek.Param5 = 500;
  EXPECT_EQ(Run(seek), 0);
  MODULE_MSG speed = Request(CMD_PLAYBACK_SPEED, 7, media::kModePlayFile);
  speed.Param1 = 1;
  speed.Param5 = 2;
  EXPECT_EQ(Run(speed), 0);
  // Drops the values from before the seek, so the wait can end only on new progress. The seek goes
  // to 500 thousandths, and 450 leaves room for a landing somewhat earlier: in a one-minute file
  // that is 27 s instead of 30 s.
  seen.clear();
  ASSERT_TRUE(WaitFor([&](const MODULE_MSG&) { return !Progress().empty() && Progress().back() >= 450; }));
  EXPECT_EQ(Run(Request(CMD_STOP_PLAYBACK, 7, media::kModePlayFile)), 0);
}

TEST_F(PlaybackDevsimTest, PlaybackByTimeReportsTheFrameTimes) {
  PLAYBACK_PARAM param = StoreNineOClock(11, 600);
  param.nWindow = 1;
  // Starts two minutes into the range, at 09:02, so a playback that wrongly began at 09:00 would
  // fail the lower bound below.
  param.nPlayStart = param.nRangeStart + 120;
  store.SetPlaybackParam(11, &param);
  ASSERT_EQ(Run(Request(CMD_START_PLAYBACK, 11, media::kModePlayTime)), 0);
  ASSERT_TRUE(WaitFor([&](const MODULE_MSG&) { return Progress().size() >= 2; }));
  // For playback by time the progress value is a time in seconds since the epoch, not a share in
  // thousandths.
  for (const int time : Progress()) {
    EXPECT_GE(time, param.nPlayStart);
    EXPECT_LT(time, param.nPlayStart + 60);
  }
  for (const MODULE_MSG& m : seen) {
    if (m.Code == NOTIFY_PLAYBACK_EVENT) {
      EXPECT_EQ(m.SubType, media::kModePlayTime);
      EXPECT_EQ(m.DeviceID, 11);
    }
  }
  EXPECT_EQ(Run(Request(CMD_STOP_PLAYBACK, 11, media::kModePlayTime)), 0);
}

TEST_F(PlaybackDevsimTest, DownloadByFileWritesTheFileThenFinishesOnce) {
  const auto files = SearchYesterday(2, 42);
  ASSERT_FALSE(files.empty());
  StoreFile(8, 2, files.front());
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/first.h264");
  MODULE_MSG start = Request(CMD_START_PLAYBACK, 8, media::kModeDownloadFile);
  std::strcpy(start.Text1, path.toUtf8().constData());
  ASSERT_EQ(Run(start), 0);
  // The device sends at the recording's pace: a one-minute file takes about a minute.
  ASSERT_TRUE(WaitFor([](const MODULE_MSG& m) {
    return m.Code == NOTIFY_PLAYBACK_EVENT && m.Channel == media::kEventProgress &&
           m.Param5 == media::kProgressFinished;
  }, 180000)) << ::testing::PrintToString(Progress());
  EXPECT_EQ(Run(Request(CMD_STOP_PLAYBACK, 8, media::kModeDownloadFile)), 0);
  EXPECT_GT(QFileInfo(path).size(), 0);
  const auto values = Progress();
  // The end must be reported once only, since a receiver may act on each such event.
  EXPECT_EQ(std::count(values.begin(), values.end(), media::kProgressFinished), 1);
  // The last value is left out: with five values the loop compares the first four. The finished
  // marker therefore need not fit the rising order.
  for (size_t i = 1; i + 1 < values.size(); ++i) EXPECT_LE(values[i - 1], values[i]);
}

TEST_F(PlaybackDevsimTest, AStalledDownloadIsReportedOnTheSessionsClock) {
  const auto files = SearchYesterday(2, 43);
  ASSERT_FALSE(files.empty());
  StoreFile(10, 2, files.back());
  MODULE_MSG start = Request(CMD_START_PLAYBACK, 10, media::kModeDownloadFile);
  QTemporaryDir folder;
  std::strcpy(start.Text1, (folder.path() + QStringLiteral("/stalled.h264")).toUtf8().constData());
  ASSERT_EQ(Run(start), 0);
  // Waits until data is flowing, so the stall hits a running download and not one that is still
  // starting.
  ASSERT_TRUE(WaitFor([&](const MODULE_MSG&) { return !Progress().empty(); }));
  ASSERT_EQ(bench.sim.command(std::string("stall ") + mediatest::kSkDevices[1] + " on"), "OK");
  QThread::msleep(300);
  // Half a minute passes for the session but not for the test, and the report must follow from
  // this jump alone.
  clockOffset += 31;
  EXPECT_TRUE(WaitFor([](const MODULE_MSG& m) {
    return m.Code == NOTIFY_PLAYBACK_EVENT && m.Channel == media::kEventDownloadStalled;
  }));
  ASSERT_EQ(bench.sim.command(std::string("stall ") + mediatest::kSkDevices[1] + " off"), "OK");
  EXPECT_EQ(Run(Request(CMD_STOP_PLAYBACK, 10, media::kModeDownloadFile)), 0);
}

TEST_F(PlaybackDevsimTest, DownloadByTimeIsRefusedWithoutTheAdaptersExport) {
  StoreNineOClock(9, 60);
  MODULE_MSG start = Request(CMD_START_PLAYBACK, 9, media::kModeDownloadTime);
  std::strcpy(start.Text1, "/tmp/never.h264");
  // The fake adapter used elsewhere offers the download by time; the staged one does not, so the
  // start itself must answer -1 and no stop is needed.
  EXPECT_EQ(Run(start), -1);
}

}  // namespace
