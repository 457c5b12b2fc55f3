// A playback session over the fake adapter and the recording player, with a clock the test
// moves: starts, seeks, pause, stop, the position and data callbacks and the progress passes.
#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <thread>

#include "app/media/MediaConstants.h"
#include "app/media/playback/PlaybackConstants.h"
#include "tests/app/media/MediaTestApp.h"
#include "tests/app/media/playback/PlaybackTestBench.h"

namespace {

using mediatest::At;
using mediatest::Entry;
using mediatest::FakePlayerCalls;
using mediatest::FrameAt;
using mediatest::PlaybackEvent;
using mediatest::PlaybackTestBench;

constexpr int kHandle = PlaybackTestBench::kPlayHandle;

// Each test gets a new bench and session. The bench leaves the progress thread off, so events come
// only from the callbacks and ProgressPass calls the test makes itself.
class PlaybackSessionTest : public ::testing::Test {
 protected:
  PlaybackSessionTest() : session(&bench.listener, bench.penv) {}

  // Plays the 10:00-10:10 file of 4,000,000 bytes in window 0 from `permille`.
  int PlayFile(int permille = 0, bool playByTime = false) {
    // playByTime chooses the adapter call: the same entry is then requested by its time span
    // instead of as a record file.
    return session.StartByRecordFile(false, PlaybackTestBench::FileInfo(Entry(At(10, 0, 0), At(10, 10, 0), 4000000)),
                                     playByTime, permille);
  }
  int DownloadFile() {
    // The target name is handed over before the start, which passes it on to the adapter.
    session.SetDownloadFileName(QStringLiteral("/tmp/x/rec.h264"), false);
    return session.StartByRecordFile(true, PlaybackTestBench::FileInfo(Entry(At(10, 0, 0), At(10, 10, 0), 4000000)),
                                     false, 0);
  }
  // Taking the events also clears them, so each check sees only what came since the previous one.
  std::vector<PlaybackEvent> Events() { return bench.listener.Take(); }
  PlaybackEvent Progress(int value) { return {media::kEventProgress, &session, value}; }
  PlaybackEvent Stalled() { return {media::kEventDownloadStalled, &session, 0}; }

  // The session is built from the bench's listener and environment, so the bench has to be
  // declared first; it is then also destroyed last.
  mediatest::PlaybackTestBench bench;
  CPlaybackSession session;
};

TEST_F(PlaybackSessionTest, PlayByFileOpensTheWindowChannelThenSeeksToTheStart) {
  EXPECT_EQ(PlayFile(250), kHandle);
  EXPECT_EQ(session.Handle(), kHandle);
  EXPECT_EQ(session.Mode(), media::kModePlayFile);
  EXPECT_EQ(session.PlayId(), 5);
  EXPECT_EQ(session.WindowIndex(), 0);
  const auto open = FakePlayerCalls("PlayApi_OpenStreamEx");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].args[0], media::kPlaybackPortBase);
  EXPECT_EQ(FakePlayerCalls("PlayApi_StartPlay").at(0).args[0], media::kPlaybackPortBase);
  const auto play = bench.control.LastArgs("Qelv_PlaybackByRecordFile");
  EXPECT_EQ(play[0], mediatest::kLogin);
  EXPECT_EQ(play[1], 1);
  // A file is sought by byte offset, with -1 in the place of the time: 4000000 x 250 / 1000 =
  // 1000000.
  EXPECT_EQ(bench.control.LastArgs("Qelv_SeekPlayBack"), (std::vector<long long>{kHandle, -1, 1000000, 0, 0}));
}

// The seek comes after the adapter and the player have started. When it fails, the start has to
// undo both and return 0, or the adapter would go on playing under a handle the session no longer
// holds.
TEST_F(PlaybackSessionTest, AFailedSeekStopsThatPlaybackAgain) {
  bench.control.ScriptResult("Qelv_SeekPlayBack", 0);
  EXPECT_EQ(PlayFile(250), 0);
  EXPECT_EQ(session.Handle(), 0);
  EXPECT_EQ(session.WindowIndex(), -1);
  EXPECT_EQ(bench.control.LastArgs("Qelv_StopPlayback"), (std::vector<long long>{kHandle, 0, 0}));
  EXPECT_EQ(FakePlayerCalls("PlayApi_StopPlay").size(), 1u);
  EXPECT_EQ(FakePlayerCalls("PlayApi_CloseStream").size(), 1u);
}

TEST_F(PlaybackSessionTest, StartFailures) {
  struct Row {
    const char* name;
    int device;
    const char* refusing;  // adapter export answering 0, or null
    const char* playerRefusing;
    int result;
  };
  // Only an unknown device answers -1; the other failures answer 0. The rows fail at successively
  // later points of the start, so each leaves a different amount to undo.
  const Row rows[] = {
      {"unknown device", 99, nullptr, nullptr, -1},
      {"no adapter", 3, nullptr, nullptr, 0},
      {"stream not opened", 1, nullptr, "PlayApi_OpenStreamEx", 0},
      {"play not started", 1, nullptr, "PlayApi_StartPlay", 0},
      {"adapter refuses", 1, "Qelv_PlaybackByRecordFile", nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one bench: call counts and a refusal scripted for the row before must not
    // carry over.
    mediatest::ResetFakePlayer();
    // Set for each row, so that a refusal is replaced by the normal handle wherever the row does
    // not ask for it.
    bench.control.ScriptResult("Qelv_PlaybackByRecordFile", row.refusing != nullptr ? 0 : kHandle);
    if (row.playerRefusing != nullptr) mediatest::ScriptFakePlayer(row.playerRefusing, 0);
    Series_Play_Info_t info = PlaybackTestBench::FileInfo(Entry(At(10, 0, 0), At(10, 10, 0), 4000000));
    info.nDeviceId = row.device;
    EXPECT_EQ(session.StartByRecordFile(false, info, false, 0), row.result);
    EXPECT_EQ(session.Handle(), 0);
    // Whatever the start opened in the window's channel is closed again.
    EXPECT_EQ(FakePlayerCalls("PlayApi_OpenStreamEx").size() - (row.playerRefusing != nullptr &&
                                                                 std::string(row.playerRefusing) ==
                                                                     "PlayApi_OpenStreamEx"),
              FakePlayerCalls("PlayApi_CloseStream").size());
  }
  EXPECT_EQ(bench.control.CallCount("Qelv_SeekPlayBack"), 0);
}

TEST_F(PlaybackSessionTest, PlayByTimeStartsAtThePermilleOfTheEntry) {
  struct Row {
    int permille;
    int32_t start;
  };
  // The entry lasts 600 s: 250 permille adds 150 s, and 999 adds 599.4 s, cut to 599. The
  // requested end stays that of the entry.
  const Row rows[] = {{0, At(10, 0, 0)}, {250, At(10, 2, 30)}, {999, At(10, 9, 59)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.permille);
    EXPECT_EQ(PlayFile(row.permille, true), kHandle);
    const auto args = bench.control.LastArgs("Qelv_PlaybackByTime");
    EXPECT_EQ(args[2], row.start);
    EXPECT_EQ(args[3], At(10, 10, 0));
    EXPECT_EQ(args[7], 0x4400001);
    // The session is used again by the next row, so its playback is stopped first.
    EXPECT_TRUE(session.StopPlayback());
  }
  // The position is already in the requested start time, so no seek follows.
  EXPECT_EQ(bench.control.CallCount("Qelv_SeekPlayBack"), 0);
}

TEST_F(PlaybackSessionTest, DownloadByFileAndByTime) {
  EXPECT_EQ(DownloadFile(), kHandle);
  EXPECT_EQ(session.Mode(), media::kModeDownloadFile);
  EXPECT_EQ(bench.control.LastTexts("Qelv_DownLoadByRecordFile"), "/tmp/x/rec.h264");
  EXPECT_TRUE(FakePlayerCalls().empty());  // a download shows nothing
  EXPECT_TRUE(session.StopPlayback());
  // The mode decides which export ends the transfer: a download is stopped with its own call, not
  // with Qelv_StopPlayback.
  EXPECT_EQ(bench.control.LastArgs("Qelv_StopDownLoad"), (std::vector<long long>{kHandle, 0, 0}));
  // Nothing is opened after the stop unless SetOpenAfterStop asked for it.
  EXPECT_TRUE(bench.opened.empty());

  session.SetDownloadFileName(QStringLiteral("/tmp/x/span.h264"), false);
  EXPECT_EQ(session.StartByTime(true, PlaybackTestBench::TimeParam(At(8, 0, 0), At(9, 0, 0))), kHandle);
  EXPECT_EQ(session.Mode(), media::kModeDownloadTime);
  // The name is matched as text, and this export is spelled with a capital QELV, as in the bench.
  const auto args = bench.control.LastArgs("QELV_DownLoadByTime");
  EXPECT_EQ(args[2], At(8, 0, 0));
  EXPECT_EQ(args[3], At(9, 0, 0));
  EXPECT_EQ(bench.control.LastTexts("QELV_DownLoadByTime"), "/tmp/x/span.h264");
}

TEST_F(PlaybackSessionTest, AFetchedPictureIsOpenedWhenItsDownloadStops) {
  session.SetOpenAfterStop(true);
  ASSERT_EQ(DownloadFile(), kHandle);
  EXPECT_TRUE(session.StopPlayback());
  ASSERT_EQ(bench.opened.size(), 1u);
  // The path handed to openFile is absolute, built from the current directory.
  EXPECT_EQ(bench.opened[0], QDir::current().absoluteFilePath(QStringLiteral("tmp.jpg")));
}

TEST_F(PlaybackSessionTest, PlayByTimeFeedsTheWindowAndReportsFrameTimes) {
  ASSERT_EQ(session.StartByTime(false, PlaybackTestBench::TimeParam(At(10, 0, 0), At(11, 0, 0))), kHandle);
  EXPECT_EQ(session.Mode(), media::kModePlayTime);
  // TimeParam asks for window 2, and the player channel follows the window: port base + 2.
  EXPECT_EQ(FakePlayerCalls("PlayApi_OpenStreamEx").at(0).args[0], media::kPlaybackPortBase + 2);
  // The clock is moved before the data arrives, because the time of the last data is taken from
  // it. One second later the stream still counts as running.
  bench.now = At(10, 20, 0);
  EXPECT_EQ(bench.control.PlaybackData(3, std::vector<unsigned char>(100, 1)), 1);
  EXPECT_EQ(FakePlayerCalls("PlayApi_InputData").at(0).args[0], media::kPlaybackPortBase + 2);
  mediatest::ScriptFakeFrameTime(FrameAt(10, 20, 0));
  bench.now = At(10, 20, 1);
  EXPECT_TRUE(session.ProgressPass());
  // In this mode the value is the frame time in seconds, not a permille.
  EXPECT_EQ(Events(), (std::vector<PlaybackEvent>{Progress(At(10, 20, 0))}));
  EXPECT_TRUE(session.SeekByTime(0, PlaybackTestBench::TimeParam(At(10, 30, 0), At(11, 0, 0)), false));
  // The reverse of a seek in a file: the time is given and the byte offset is -1.
  EXPECT_EQ(bench.control.LastArgs("Qelv_SeekPlayBack"),
            (std::vector<long long>{kHandle, At(10, 30, 0), -1, 0, 0}));
}

TEST_F(PlaybackSessionTest, ProgressOfAFileOncePerSecondAndItsEndOnce) {
  ASSERT_EQ(PlayFile(), kHandle);
  bench.now = At(10, 5, 0);
  bench.control.PlaybackData(3, {1, 2, 3});
  mediatest::ScriptFakeFrameTime(FrameAt(10, 5, 0));
  EXPECT_TRUE(session.ProgressPass());
  // The clock has not moved since the last report, so this pass is refused even though a frame
  // time is there.
  EXPECT_FALSE(session.ProgressPass());  // the same second
  bench.now += 1;
  EXPECT_TRUE(session.ProgressPass());
  // The frame time stood still between the two seconds, so the same 300 / 600 = 500 is reported
  // twice.
  EXPECT_EQ(Events(), (std::vector<PlaybackEvent>{Progress(500), Progress(500)}));

  bench.now += 10;  // 11 s without data
  EXPECT_TRUE(session.ProgressPass());
  // The second differs and the silence goes on, so only the end already reported keeps this pass
  // quiet.
  bench.now += 5;
  EXPECT_FALSE(session.ProgressPass());
  EXPECT_EQ(Events(), (std::vector<PlaybackEvent>{Progress(10000)}));
}

TEST_F(PlaybackSessionTest, NoProgressWithoutAFrameTimeOrWhilePaused) {
  ASSERT_EQ(PlayFile(), kHandle);
  bench.now = At(10, 5, 0);
  // No answer at all, a 1970 date, a zero month and a zero day: none of them is a usable frame
  // time.
  for (const auto& fields : {std::vector<int32_t>{}, std::vector<int32_t>{1970, 1, 1, 0, 0, 1},
                             std::vector<int32_t>{2025, 0, 1, 0, 0, 1}, std::vector<int32_t>{2025, 3, 0, 0, 0, 1}}) {
    mediatest::ScriptFakeFrameTime(fields);
    EXPECT_FALSE(session.ProgressPass());
    // The clock moves on so that the once-per-second limit cannot be what stops the next pass.
    bench.now += 2;
  }
  mediatest::ScriptFakeFrameTime(FrameAt(10, 5, 0));
  EXPECT_TRUE(session.PausePlayback());
  EXPECT_TRUE(session.IsPaused());
  EXPECT_EQ(bench.control.LastArgs("Qelv_PausePlayback"), (std::vector<long long>{kHandle, 0, 0, 1}));
  EXPECT_EQ(FakePlayerCalls("PlayApi_PlayPause").back().args, (std::vector<long long>{64, 1}));
  // The frame time is valid by now, so the pause alone accounts for the silence.
  EXPECT_FALSE(session.ProgressPass());
  // The same call resumes: it toggles the state, and the player gets 0 instead of 1.
  EXPECT_TRUE(session.PausePlayback());
  EXPECT_FALSE(session.IsPaused());
  EXPECT_EQ(FakePlayerCalls("PlayApi_PlayPause").back().args, (std::vector<long long>{64, 0}));
  EXPECT_TRUE(session.ProgressPass());
  // Only the number of events is checked: one, from the pass after resuming.
  EXPECT_TRUE(Events().size() == 1);
}

TEST_F(PlaybackSessionTest, PauseAndControlNeedAHandle) {
  EXPECT_FALSE(session.PausePlayback());
  // Without a handle both calls fail before they reach the adapter.
  EXPECT_FALSE(session.PlaybackControl(3, 2));
  EXPECT_EQ(bench.control.CallCount("Qelv_PausePlayback"), 0);
  ASSERT_EQ(PlayFile(), kHandle);
  EXPECT_TRUE(session.PlaybackControl(3, 2));
  EXPECT_EQ(bench.control.LastArgs("Qelv_PlaybackControl"), (std::vector<long long>{kHandle, 3, 2, 0, 0}));
  // When the adapter refuses, the session must not consider itself paused, or its progress would
  // stop while the playback goes on.
  bench.control.ScriptResult("Qelv_PausePlayback", 0);
  EXPECT_FALSE(session.PausePlayback());
  EXPECT_FALSE(session.IsPaused());
}

TEST_F(PlaybackSessionTest, PositionCallbacksOfAPlaybackReportOnlyTheEndOnce) {
  ASSERT_EQ(PlayFile(), kHandle);
  bench.control.PlaybackPos(1000, 500);
  // Ordinary positions are ignored for a playback, whose progress comes from the frame time in
  // ProgressPass.
  EXPECT_TRUE(Events().empty());
  bench.control.PlaybackPos(1000, -1);
  bench.control.PlaybackPos(1000, -1);
  EXPECT_EQ(Events(), (std::vector<PlaybackEvent>{Progress(10000)}));
  // The loop does not report the same end again.
  mediatest::ScriptFakeFrameTime(FrameAt(10, 5, 0));
  bench.now += 20;
  // Twenty seconds without data would otherwise count as the end, but callback and pass share the
  // record that it was reported.
  EXPECT_FALSE(session.ProgressPass());
  EXPECT_TRUE(Events().empty());
}

TEST_F(PlaybackSessionTest, PositionCallbacksOfADownload) {
  ASSERT_EQ(DownloadFile(), kHandle);
  struct Row {
    int total, done;
    std::vector<PlaybackEvent> events;
  };
  // The rows run on one session and their order matters: the first -2 reports a stall, the second
  // finds it already reported. A total of 0 gives 0, and 250 of 100 is capped at 1000.
  const std::vector<Row> rows = {
      {4000000, 1000000, {Progress(250)}}, {4000000, 3000000, {Progress(750)}}, {0, 10, {Progress(0)}},
      {100, 250, {Progress(1000)}},        {100, -2, {Stalled()}},              {100, -2, {}},
      {100, -1, {Progress(10000)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.total) + "/" + std::to_string(row.done));
    bench.control.PlaybackPos(row.total, row.done);
    EXPECT_EQ(Events(), row.events);
  }
}

TEST_F(PlaybackSessionTest, AStalledDownloadIsFinishedNearItsEndElseReportedStalledOncePerSecond) {
  struct Row {
    int done;
    PlaybackEvent event;
  };
  ASSERT_EQ(DownloadFile(), kHandle);
  // 3800000 of 4000000 is 950 permille, near enough to the end to count as finished; 2000000 is
  // 500 and counts as stalled.
  const Row rows[] = {{3800000, Progress(10000)}, {2000000, Stalled()}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.done);
    // The position callback also renews the last data time, so the second row starts its own 30 s.
    bench.control.PlaybackPos(4000000, row.done);
    // Drops the ordinary progress event of that callback, leaving only what the passes report.
    Events();
    bench.now += 29;
    EXPECT_FALSE(session.ProgressPass());
    EXPECT_TRUE(Events().empty());
    bench.now += 1;
    // The limit of 30 s is reached here and an event goes out, although the pass returns false for
    // a download. The next pass falls in the same second and adds nothing.
    EXPECT_FALSE(session.ProgressPass());
    EXPECT_FALSE(session.ProgressPass());
    bench.now += 1;
    EXPECT_FALSE(session.ProgressPass());
    // One event for second 30 and one for second 31: unlike the end of a playback, this report is
    // repeated.
    EXPECT_EQ(Events(), (std::vector<PlaybackEvent>{row.event, row.event}));
  }
}

TEST_F(PlaybackSessionTest, SeekByFileWithAndWithoutRestart) {
  const auto info = PlaybackTestBench::FileInfo(Entry(At(10, 0, 0), At(10, 10, 0), 4000000));
  EXPECT_FALSE(session.SeekByRecordFile(500, info, false));  // no handle yet
  ASSERT_EQ(PlayFile(), kHandle);
  EXPECT_TRUE(session.SeekByRecordFile(600, info, false));
  EXPECT_EQ(bench.control.LastArgs("Qelv_SeekPlayBack"), (std::vector<long long>{kHandle, -1, 2400000, 0, 0}));
  // With a restart the running playback is stopped, the file is requested again and only then
  // sought, to 4000000 x 500 / 1000 = 2000000. The plain seek above leaves the handle running.
  EXPECT_TRUE(session.SeekByRecordFile(500, info, true));
  EXPECT_EQ(bench.control.CallCount("Qelv_StopPlayback"), 1);
  EXPECT_EQ(bench.control.CallCount("Qelv_PlaybackByRecordFile"), 2);
  EXPECT_EQ(bench.control.LastArgs("Qelv_SeekPlayBack"), (std::vector<long long>{kHandle, -1, 2000000, 0, 0}));
  EXPECT_EQ(session.Handle(), kHandle);
}

TEST_F(PlaybackSessionTest, StopClosesTheWindowChannelAndDataAfterwardsGoesNowhere) {
  ASSERT_EQ(PlayFile(), kHandle);
  // Forgets the calls of the start, so the list below holds those of the stop alone.
  mediatest::ResetFakePlayer();
  EXPECT_TRUE(session.StopPlayback());
  EXPECT_EQ(bench.control.LastArgs("Qelv_StopPlayback"), (std::vector<long long>{kHandle, 0, 0}));
  std::vector<std::string> names;
  for (const auto& call : FakePlayerCalls()) names.push_back(call.name);
  // The order counts: the player stops playing before its stream is closed.
  EXPECT_EQ(names, (std::vector<std::string>{"PlayApi_StopPlay", "PlayApi_CloseStream"}));
  EXPECT_EQ(session.Handle(), 0);
  EXPECT_EQ(session.WindowIndex(), -1);
  // Data may still come in after a stop; it is answered with 0, where a running playback answers
  // 1.
  EXPECT_EQ(session.OnPlaybackData(3, nullptr, 0), 0);
  EXPECT_TRUE(session.StopPlayback());  // a second stop does nothing more
  EXPECT_EQ(bench.control.CallCount("Qelv_StopPlayback"), 1);
}

TEST_F(PlaybackSessionTest, DecodePasswordBlockOnlyWithAPassword) {
  EXPECT_TRUE(session.SetDecodePassword(2, "secret", nullptr, 0));  // no open channel: nothing
  EXPECT_TRUE(FakePlayerCalls("PlayApi_SetParam").empty());
  ASSERT_EQ(PlayFile(), kHandle);
  // Without a password only the decrypt mode is set, which makes one call.
  EXPECT_TRUE(session.SetDecodePassword(3, nullptr, nullptr, 0));
  auto params = FakePlayerCalls("PlayApi_SetParam");
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0].args[1], media::kParamDecryptMode);
  EXPECT_TRUE(session.SetDecodePassword(2, "secret", nullptr, 0));
  params = FakePlayerCalls("PlayApi_SetParam");
  // One call from before plus two from this one; the password comes last, at index 2.
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[2].args[1], media::kParamPassword);
  const auto block = mediatest::FakePlayerPasswordBlock();
  ASSERT_EQ(block.size(), static_cast<size_t>(media::kPasswordBlockSize));
  // The text is read up to its terminating zero, so the block has to hold one after the password.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + media::kPasswordOffset), "secret");
}

// The events that arrive while the progress thread runs, waiting for the first of them.
std::vector<PlaybackEvent> AwaitEvents(mediatest::RecordingListener& listener) {
  std::vector<PlaybackEvent> events;
  // Gives up after 2000 waits of 5 ms, about 10 s, and returns an empty list; the callers assert
  // that it is not empty.
  for (int i = 0; i < 2000 && events.empty(); ++i) {
    events = listener.Take();
    if (events.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return events;
}

TEST(PlaybackSessionThread, TheProgressThreadReportsOnItsOwn) {
  mediatest::PlaybackTestBench bench;
  // The environment is handed over in the constructor, so the thread has to be asked for before
  // the session is made.
  bench.penv.progressThread = true;
  CPlaybackSession session(&bench.listener, bench.penv);
  // The thread of a session without a playback waits until a start wakes it.
  ASSERT_EQ(session.StartByRecordFile(false, PlaybackTestBench::FileInfo(Entry(At(10, 0, 0), At(10, 10, 0), 4000000)),
                                      false, 0),
            kHandle);
  bench.now = At(10, 5, 0);
  bench.control.PlaybackData(3, {1});
  // The frame time comes last: until it is there a pass reports nothing, so the first event cannot
  // carry a value from before the clock and the data were set.
  mediatest::ScriptFakeFrameTime(FrameAt(10, 5, 0));
  const std::vector<PlaybackEvent> events = AwaitEvents(bench.listener);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].value, 500);
  EXPECT_TRUE(session.StopPlayback());
}

TEST(PlaybackSessionThread, ReportsFollowTheSecondsClock) {
  mediatest::PlaybackTestBench bench;
  bench.penv.progressThread = true;
  // Just before a tick, so each wait for the next second is short.
  bench.penv.nowMs = [] { return int64_t{1741946700995}; };
  CPlaybackSession session(&bench.listener, bench.penv);
  ASSERT_EQ(session.StartByRecordFile(false, PlaybackTestBench::FileInfo(Entry(At(10, 0, 0), At(10, 10, 0), 4000000)),
                                      false, 0),
            kHandle);
  // Seconds apart, so the data never looks stopped; the frame time moves first, then the clock.
  struct Step {
    int second, value;
  };
  // The values follow from the 600 s entry: 300, 303 and 306 seconds in give 500, 505 and 510
  // permille.
  for (const Step step : {Step{0, 500}, Step{3, 505}, Step{6, 510}}) {
    SCOPED_TRACE(step.second);
    mediatest::ScriptFakeFrameTime(FrameAt(10, 5, step.second));
    // With the clock moved first, a pass could use up the new second on the old frame time. As
    // this clock moves only here, the new value would then not be reported in this step.
    bench.now = At(10, 5, step.second);
    bench.control.PlaybackData(3, {1});
    const std::vector<PlaybackEvent> events = AwaitEvents(bench.listener);
    ASSERT_FALSE(events.empty());
    // Several events may have been collected at once, so the latest is compared.
    EXPECT_EQ(events.back().value, step.value);
  }
  EXPECT_TRUE(session.StopPlayback());
}

TEST(PlaybackSessionThread, AnIdleSessionEndsItsThread) {
  // Its thread waits for a start without a time limit: the stop has to wake it.
  mediatest::PlaybackTestBench bench;
  bench.penv.progressThread = true;
  // Held by pointer so that the session can be destroyed before the listener is checked.
  auto session = std::make_unique<CPlaybackSession>(&bench.listener, bench.penv);
  session.reset();
  EXPECT_TRUE(bench.listener.Take().empty());
}

}  // namespace
