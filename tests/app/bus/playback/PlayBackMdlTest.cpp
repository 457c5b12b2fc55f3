// The playback module over the playback bench and a store of its own: sessions per channel,
// the results of 403-408, notification 7, and record searches with their parked requests.
#include <gtest/gtest.h>

#include <cstring>

#include "app/bus/playback/PlayBackMdl.h"
#include "app/bus/playback/PlaybackConstants.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/media/playback/PlaybackConstants.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/bus/playback/PlaybackRequest.h"
#include "tests/app/media/MediaTestApp.h"
#include "tests/app/media/playback/PlaybackTestBench.h"

namespace {

using mediatest::At;
using mediatest::Entry;
using mediatest::PlaybackTestBench;

constexpr int kHandle = PlaybackTestBench::kPlayHandle;
constexpr int kFileKey = 5;   // store key of the record-file request
constexpr int kTimeKey = 6;   // store key of the time request
constexpr int kQueryId = 30;

// Each test gets a fresh bench, store, router and module. A request names a stored record by its
// key, the module handles it on the test's own thread, and the router keeps what was sent back, so
// a test can compare the reply with the calls that reached the scripted adapter.
class PlayBackMdlTest : public ::testing::Test {
 protected:
  // Runs after the module has been built, so the module starts with an empty store and must look
  // its records up when a request arrives.
  PlayBackMdlTest() {
    store.SetPlayInfo(kFileKey, &fileInfo);
    store.SetPlaybackParam(kTimeKey, &timeParam);
    KD_Record_Query_Info query{};
    query.DeviceId = 1;
    query.Channel = 1;
    store.SetRecordQuery(kQueryId, &query);
  }
  // Called while the members are being initialised, so it may use only those declared above the
  // module.
  PLAYBACK_ENVIRONMENT Env() {
    PLAYBACK_ENVIRONMENT env;
    env.store = &store;
    env.session = bench.penv;
    return env;
  }
  static MODULE_MSG Request(int code, int storeKey, int mode = 0) {
    return bustest::PlaybackRequest(code, storeKey, mode);
  }
  // The replies and notifications the module sent for one message.
  std::vector<MODULE_MSG> Post(const MODULE_MSG& msg) {
    module.PushMessage(msg);
    module.ProcessOneMessage();
    // Returns what was sent since the last call, so events left over from an earlier step would
    // turn up among these messages.
    return router.TakeNewMessages();
  }
  // The Result of the reply `msg` got, or 99 when it got none.
  int Run(const MODULE_MSG& msg) {
    // 99 stands for no reply, so a test expecting 0 cannot pass when the module stays silent.
    int result = 99;
    for (const MODULE_MSG& sent : Post(msg))
      if (sent.Kind == MSG_KIND_REPLY && sent.Seq == msg.Seq) result = sent.Result;
    return result;
  }
  // Looks the session up afresh on each call, so no test holds a session pointer across requests.
  CPlaybackSession* FileSession() { return module.FindSession("1:1"); }

  mediatest::PlaybackTestBench bench;
  CPlaybackStore store;
  Series_Play_Info_t fileInfo = PlaybackTestBench::FileInfo(Entry(At(10, 0, 0), At(10, 10, 0), 4000000));
  PLAYBACK_PARAM timeParam = PlaybackTestBench::TimeParam(At(10, 0, 0), At(11, 0, 0));
  RecordingModule router{nullptr, true};
  // Must stay the last member: it is given the router, the store and the bench's environment, so
  // these have to be built before it and destroyed after it.
  CPlayBackMdl module{&router, Env()};
};

TEST_F(PlayBackMdlTest, OneSessionPerChannel) {
  struct Row {
    const char* name;
    MODULE_MSG msg;
    int result;
  };
  // The rows run in order on one module, and each depends on the state the previous one left. The
  // time request is refused as well, because the session belongs to the channel and not to the
  // kind of playback.
  const Row rows[] = {
      {"start", Request(CMD_START_PLAYBACK, kFileKey, 0), 0},
      {"second start on the channel", Request(CMD_START_PLAYBACK, kFileKey, 0), playback::kSessionBusy},
      {"same channel by time", Request(CMD_START_PLAYBACK, kTimeKey, 1), playback::kSessionBusy},
      {"stop", Request(CMD_STOP_PLAYBACK, kFileKey, 0), 0},
      {"stop again", Request(CMD_STOP_PLAYBACK, kFileKey, 0), playback::kPlaybackFailed},
      {"start after the stop", Request(CMD_START_PLAYBACK, kFileKey, 0), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Run(row.msg), row.result);
  }
  // Only the two accepted starts and the one successful stop may reach the adapter; the busy
  // starts and the repeated stop are answered before it.
  EXPECT_EQ(bench.control.CallCount("Qelv_PlaybackByRecordFile"), 2);
  EXPECT_EQ(bench.control.CallCount("Qelv_StopPlayback"), 1);
}

TEST_F(PlayBackMdlTest, RequestsWithoutRecordDeviceOrSession) {
  Series_Play_Info_t stranger = fileInfo;
  // A device the bench does not have, stored under key 9. Key 99 stays empty for the rows without
  // a record.
  stranger.nDeviceId = 77;
  store.SetPlayInfo(9, &stranger);
  struct Row {
    const char* name;
    MODULE_MSG msg;
    int result;
  };
  MODULE_MSG badSeek = Request(CMD_SEEK_PLAYBACK, kFileKey, 0);
  badSeek.Param5 = 500;
  // 408 answers differently from the others: a missing session counts as an unknown device, while
  // a time mode or a missing record gives 0 because there is nothing to do.
  const Row rows[] = {
      {"403 without record", Request(CMD_START_PLAYBACK, 99, 0), playback::kPlaybackFailed},
      {"403 by time without record", Request(CMD_START_PLAYBACK, 99, 3), playback::kPlaybackFailed},
      {"403 unknown device", Request(CMD_START_PLAYBACK, 9, 0), playback::kUnknownDevice},
      {"404 without session", Request(CMD_STOP_PLAYBACK, kFileKey, 0), playback::kPlaybackFailed},
      {"405 without session", Request(CMD_PAUSE_PLAYBACK, kFileKey, 0), playback::kPlaybackFailed},
      {"406 without session", badSeek, playback::kPlaybackFailed},
      {"407 without session", Request(CMD_PLAYBACK_SPEED, kFileKey, 0), playback::kPlaybackFailed},
      {"408 unknown device", Request(CMD_PLAYBACK_PASSWORD, 9, 0), playback::kUnknownDevice},
      {"408 without session", Request(CMD_PLAYBACK_PASSWORD, kFileKey, 0), playback::kUnknownDevice},
      {"408 of a time mode", Request(CMD_PLAYBACK_PASSWORD, kFileKey, 1), 0},
      {"408 without record", Request(CMD_PLAYBACK_PASSWORD, 99, 0), 0},
      {"unknown code", Request(409, kFileKey, 0), BUS_RESULT_UNHANDLED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Run(row.msg), row.result);
  }
  EXPECT_EQ(bench.control.CallCount("Qelv_PlaybackByRecordFile"), 0);
}

TEST_F(PlayBackMdlTest, AStartThatFailsLeavesAnIdleSessionForTheNextStart) {
  // A handle of 0 from the adapter means that the start failed.
  bench.control.ScriptResult("Qelv_PlaybackByRecordFile", 0);
  EXPECT_EQ(Run(Request(CMD_START_PLAYBACK, kFileKey, 0)), playback::kPlaybackFailed);
  ASSERT_NE(FileSession(), nullptr);
  EXPECT_EQ(FileSession()->Handle(), 0);
  // The idle session makes the difference here: with no session at all the same request gets
  // kUnknownDevice.
  EXPECT_EQ(Run(Request(CMD_PLAYBACK_PASSWORD, kFileKey, 0)), playback::kPlaybackFailed);
  bench.control.ScriptResult("Qelv_PlaybackByRecordFile", kHandle);
  // An existing session with handle 0 does not count as busy, so the channel can be started again
  // without a stop.
  EXPECT_EQ(Run(Request(CMD_START_PLAYBACK, kFileKey, 0)), 0);
  EXPECT_EQ(FileSession()->Handle(), kHandle);
}

TEST_F(PlayBackMdlTest, PauseSeekAndSpeedReachTheSession) {
  ASSERT_EQ(Run(Request(CMD_START_PLAYBACK, kFileKey, 0)), 0);
  EXPECT_EQ(Run(Request(CMD_PAUSE_PLAYBACK, kFileKey, 0)), 0);
  EXPECT_TRUE(FileSession()->IsPaused());
  MODULE_MSG seek = Request(CMD_SEEK_PLAYBACK, kFileKey, 0);
  seek.Param5 = 600;
  EXPECT_EQ(Run(seek), 0);
  // Param5 is a position in thousandths of the file, and the adapter gets it as a byte offset: 600
  // / 1000 * 4000000 = 2400000. The -1 fills the place where a seek by time puts its time.
  EXPECT_EQ(bench.control.LastArgs("Qelv_SeekPlayBack"), (std::vector<long long>{kHandle, -1, 2400000, 0, 0}));
  MODULE_MSG speed = Request(CMD_PLAYBACK_SPEED, kFileKey, 0);
  speed.Param1 = 3;
  speed.Param5 = 4;
  EXPECT_EQ(Run(speed), 0);
  // Param1 and Param5 are handed on as they came, behind the play handle.
  EXPECT_EQ(bench.control.LastArgs("Qelv_PlaybackControl"), (std::vector<long long>{kHandle, 3, 4, 0, 0}));
  // For control and pause calls too, 0 from the adapter is a failure, and the module must report
  // it.
  bench.control.ScriptResult("Qelv_PlaybackControl", 0);
  EXPECT_EQ(Run(speed), playback::kPlaybackFailed);
  bench.control.ScriptResult("Qelv_PausePlayback", 0);
  EXPECT_EQ(Run(Request(CMD_PAUSE_PLAYBACK, kFileKey, 0)), playback::kPlaybackFailed);
}

TEST_F(PlayBackMdlTest, ByTimeAndPlayByTimeFlag) {
  ASSERT_EQ(Run(Request(CMD_START_PLAYBACK, kTimeKey, 1)), 0);
  EXPECT_EQ(bench.control.LastArgs("Qelv_PlaybackByTime")[2], At(10, 0, 0));
  MODULE_MSG seek = Request(CMD_SEEK_PLAYBACK, kTimeKey, 1);
  // A seek by time takes its target from the stored record and not from Param5, so the record has
  // to be changed and stored before the request is sent.
  timeParam.nPlayStart = At(10, 30, 0);
  store.SetPlaybackParam(kTimeKey, &timeParam);
  EXPECT_EQ(Run(seek), 0);
  EXPECT_EQ(bench.control.LastArgs("Qelv_SeekPlayBack")[1], At(10, 30, 0));
  // 407 with any nonzero mode reads the time record.
  EXPECT_EQ(Run(Request(CMD_PLAYBACK_SPEED, kTimeKey, 2)), 0);
  // Frees the channel; without this stop the file request below would be answered as busy.
  EXPECT_EQ(Run(Request(CMD_STOP_PLAYBACK, kTimeKey, 1)), 0);

  MODULE_MSG byTime = Request(CMD_START_PLAYBACK, kFileKey, 0);
  byTime.DeviceID = 1;  // a record file through the time-range call
  EXPECT_EQ(Run(byTime), 0);
  // One call from the time request and one from the record file with DeviceID set, which is why
  // the call by record file stays at 0.
  EXPECT_EQ(bench.control.CallCount("Qelv_PlaybackByTime"), 2);
  EXPECT_EQ(bench.control.CallCount("Qelv_PlaybackByRecordFile"), 0);
}

TEST_F(PlayBackMdlTest, DownloadsTakeTheLocalNameAndAFetchedPictureIsOpenedAfterTheStop) {
  fileInfo.bDirectDownload = 1;
  fileInfo.bFetch = 1;
  store.SetPlayInfo(kFileKey, &fileInfo);
  MODULE_MSG start = Request(CMD_START_PLAYBACK, kFileKey, 2);
  std::strcpy(start.Text1, "tmp.jpg");
  ASSERT_EQ(Run(start), 0);
  // The adapter gets the name as it stands in Text1, while the path opened after the stop has a
  // folder in front of it.
  EXPECT_EQ(bench.control.LastTexts("Qelv_DownLoadByRecordFile"), "tmp.jpg");
  // A running download must not open the picture; that waits for the stop.
  EXPECT_TRUE(bench.opened.empty());
  EXPECT_EQ(Run(Request(CMD_STOP_PLAYBACK, kFileKey, 2)), 0);
  ASSERT_EQ(bench.opened.size(), 1u);
  EXPECT_TRUE(bench.opened[0].endsWith(QStringLiteral("/tmp.jpg")));

  MODULE_MSG span = Request(CMD_START_PLAYBACK, kTimeKey, 3);
  std::memset(span.Text1, 'a', sizeof span.Text1);  // no terminator: cut at the field's end
  ASSERT_EQ(Run(span), 0);
  // 255 characters get through, so the read ends inside Text1 and does not run on into the field
  // behind it.
  EXPECT_EQ(bench.control.LastTexts("QELV_DownLoadByTime"), std::string(255, 'a'));
  EXPECT_EQ(Run(Request(CMD_STOP_PLAYBACK, kTimeKey, 3)), 0);
  EXPECT_EQ(bench.opened.size(), 1u);  // only a file download opens its picture
}

TEST_F(PlayBackMdlTest, SessionEventsBecomeNotificationSeven) {
  MODULE_MSG start = Request(CMD_START_PLAYBACK, kFileKey, 2);
  std::strcpy(start.Text1, "/tmp/rec.h264");
  ASSERT_EQ(Run(start), 0);
  // Total first, then position: 1000000 of 4000000 gives 250 thousandths. The position -2 in the
  // next call is no amount but a signal, and becomes the stalled event with value 0.
  bench.control.PlaybackPos(4000000, 1000000);
  bench.control.PlaybackPos(4000000, -2);
  const auto sent = router.TakeNewMessages();
  // Run already took the reply to the start, so just the two events are left.
  ASSERT_EQ(sent.size(), 2u);
  for (const MODULE_MSG& msg : sent) {
    EXPECT_EQ(msg.Code, NOTIFY_PLAYBACK_EVENT);
    EXPECT_EQ(msg.Kind, MSG_KIND_NOTIFY);
    EXPECT_EQ(msg.SrcModule, MODULE_PLAYBACK);
    EXPECT_EQ(msg.DstModule, MODULE_GUI);
    EXPECT_EQ(msg.SubType, media::kModeDownloadFile);
    // DeviceID carries the store key of the request and not the number of the device, so the
    // receiver can tell which playback the event belongs to.
    EXPECT_EQ(msg.DeviceID, kFileKey);
  }
  EXPECT_EQ(sent[0].Channel, media::kEventProgress);
  EXPECT_EQ(sent[0].Param5, 250);
  EXPECT_EQ(sent[1].Channel, media::kEventDownloadStalled);
  EXPECT_EQ(sent[1].Param5, 0);
}

TEST_F(PlayBackMdlTest, DecodePasswordOfARecordFilePlayback) {
  ASSERT_EQ(Run(Request(CMD_PLAYBACK_PASSWORD, kFileKey, 0)), playback::kUnknownDevice);
  ASSERT_EQ(Run(Request(CMD_START_PLAYBACK, kFileKey, 0)), 0);
  // Forgets the player calls made by the start, so that the counts below come from the password
  // requests alone.
  mediatest::ResetFakePlayer();
  EXPECT_EQ(Run(Request(CMD_PLAYBACK_PASSWORD, kFileKey, 0)), 0);  // no file information: nothing
  EXPECT_TRUE(mediatest::FakePlayerCalls("PlayApi_SetParam").empty());
  PLAYBACK_FILE_INFO file;
  file.nMode = 2;
  std::strcpy(file.szFileName, "k3y");
  // File information is filed under the window number, not under the store key of the request.
  store.SetFileInfo(fileInfo.nWindow, file);
  EXPECT_EQ(Run(Request(CMD_PLAYBACK_PASSWORD, kFileKey, 0)), 0);
  EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_SetParam").size(), 2u);
  const auto block = mediatest::FakePlayerPasswordBlock();
  ASSERT_EQ(block.size(), 1032u);
  // The password sits as zero-terminated text from byte 8 of the block; the string built here
  // reads up to that zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 8), "k3y");
}

std::vector<KD_Record_Result_Info> Records(int count, int firstStart) {
  std::vector<KD_Record_Result_Info> records;
  // Half-hour entries without gaps: 25 of them from 08:00 end at 20:30.
  for (int i = 0; i < count; ++i) records.push_back(Entry(firstStart + i * 1800, firstStart + (i + 1) * 1800, 1000));
  return records;
}

TEST_F(PlayBackMdlTest, SearchesStoreAndAppendTheirEntries) {
  struct Row {
    const char* name;
    int scripted;  // count the adapter reports
    int result;
    int stored;    // entries in the list afterwards, -1 none
  };
  // All rows search under one query id, so the lists add up: 25 and 25 make 50. An empty or failed
  // search leaves the stored list as it was, and any count below -1 is answered as -1.
  const Row rows[] = {
      {"nothing found, no list yet", 0, 0, -1},
      {"25 entries", 25, 0, 25},
      {"25 more appended", 25, 0, 50},
      {"nothing more", 0, 0, 50},
      {"the search failed", -1, -1, 50},
      {"a count below -1", -5, -1, 50},
  };
  const auto records = Records(25, At(8, 0, 0));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    bench.control.ScriptRecords(records.data(), row.scripted);
    const MODULE_MSG search = Request(CMD_SEARCH_RECORD, kQueryId);
    const auto sent = Post(search);
    // The fake adapter has delivered its answer by the time Post returns, and the reply must be
    // the only message.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Kind, MSG_KIND_REPLY);
    EXPECT_EQ(sent[0].Seq, search.Seq);
    EXPECT_EQ(sent[0].Result, row.result);
    EXPECT_EQ(sent[0].Channel, row.result);
    RECORD_LIST list;
    if (row.stored < 0) {
      // A search that finds nothing creates no list, so reading it fails instead of giving an
      // empty one.
      EXPECT_NE(store.GetRecordList(kQueryId, &list), 0);
    } else {
      ASSERT_EQ(store.GetRecordList(kQueryId, &list), 0);
      EXPECT_EQ(list.nCount, row.stored);
      EXPECT_EQ(static_cast<int>(list.records.size()), row.stored);
    }
  }
  // The adapter got the device's login handle in the query.
  const auto query = bench.control.LastBlock("Qelv_QueryRecrodFile");
  ASSERT_EQ(query.size(), sizeof(KD_Record_Query_Info));
  KD_Record_Query_Info passed;
  std::memcpy(&passed, query.data(), sizeof passed);
  // The query was stored without a login handle, so the module must have filled it in from the
  // device record.
  EXPECT_EQ(passed.LoginHandle, mediatest::kLogin);
}

TEST_F(PlayBackMdlTest, ASearchTheAdapterRefusesIsAnsweredAtOnceAndParksNothing) {
  // Scripts what the call itself returns, unlike a count of -1, which arrives later through the
  // search callback.
  bench.control.ScriptResult("Qelv_QueryRecrodFile", -1);
  const MODULE_MSG search = Request(CMD_SEARCH_RECORD, kQueryId);
  EXPECT_EQ(Run(search), -1);
  MODULE_MSG parked;
  // Ids start at 1 in a new module, so 1 is the id this search was parked under. A request left
  // there would wait for an answer that does not come.
  EXPECT_NE(module.TakeContext(1, parked), 0);  // the first parked id was taken back
}

TEST_F(PlayBackMdlTest, SearchesThatCannotStart) {
  KD_Record_Query_Info query{};
  query.DeviceId = 2;  // never logged in: no login handle
  store.SetRecordQuery(31, &query);
  bench.center.EditDevice(2, [](DEVICE_INFO& d) { d.LoginHandle = 0; });
  query.DeviceId = 3;  // no adapter
  store.SetRecordQuery(32, &query);
  query.DeviceId = 99;
  store.SetRecordQuery(33, &query);
  // No query is stored under 34, so the list also covers a search without a record.
  for (int id : {31, 32, 33, 34}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Run(Request(CMD_SEARCH_RECORD, id)), playback::kSearchFailed);
  }
  EXPECT_EQ(bench.control.CallCount("Qelv_QueryRecrodFile"), 0);
}

TEST_F(PlayBackMdlTest, AnAnswerWhoseRequestIsGoneSendsNoReply) {
  MODULE_MSG request = Request(CMD_SEARCH_RECORD, kQueryId);
  const int contextId = module.SaveContext(request);
  MODULE_MSG taken;
  // Takes the parked request away before the answer comes, so the callback finds no one to reply
  // to.
  ASSERT_EQ(module.TakeContext(contextId, taken), 0);
  const auto records = Records(3, At(8, 0, 0));
  // Plays the adapter's part by calling the callback directly. The test keeps no pointer to the
  // new context, so it passes to the callback.
  CPlayBackMdl::SearchCallback(records.data(), 3,
                               new CPlayBackMdl::SEARCH_CONTEXT{&module, contextId, kQueryId});
  EXPECT_TRUE(router.TakeNewMessages().empty());
  RECORD_LIST list;
  // The entries are dropped together with the reply; a late answer must not create a list.
  EXPECT_NE(store.GetRecordList(kQueryId, &list), 0);
}

}  // namespace
