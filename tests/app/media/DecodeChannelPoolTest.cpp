// The decode channel pool: live ports, channels, player-error notifications with an injected
// clock, talk playback and capture helpers, stopping all sound, closing at release.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/core/AppContext.h"
#include "app/core/records/BusRecords.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/NewPlayer.h"
#include "tests/app/core/CoreTestUtil.h"
#include "tests/app/media/FakePlayer.h"
#include "tests/app/media/MediaTestApp.h"

namespace {

using mediatest::FakePlayerCalls;

class Pool : public ::testing::Test {
 protected:
  // The record of player calls is shared between tests and has to be emptied first. Players 0 and
  // 7 are loaded and protocol 2 is mapped to player 7, so protocol 2 is the one the talk tests can
  // use.
  void SetUp() override {
    mediatest::ResetFakePlayer();
    players.AddPlayer(0);
    players.AddPlayer(7);
    players.SetDecode(2, 7);
    NewPlayer::GetInstance();
  }

  // The notifications the pool has pushed so far, taken from the inbox.
  std::vector<COMMAND_MSG> Notifications() {
    std::vector<COMMAND_MSG> out;
    COMMAND_MSG msg;
    while (context.TakeFirstGuiMessage(&msg) >= 0) out.push_back(msg);
    return out;
  }

  coretest::TempTree tree;
  CAppContext context{tree.ProgramFolder()};
  mediatest::FakePlayers players;
  int64_t now = 0;
  // The pool refers to the players, the context and the clock value, so it is declared after them
  // and destroyed before them. Tests move time by assigning to now.
  CDecodeChannelPool pool{players, [this] { return now; }, &context};
};

TEST_F(Pool, CreatesChannelsOnceAndRefusesMoreThan80) {
  // A request above the limit is refused as a whole: not even channel 0 exists afterwards.
  EXPECT_FALSE(pool.CreateChannels(81));
  EXPECT_EQ(pool.GetChannel(0), nullptr);
  ASSERT_TRUE(pool.CreateChannels(80));
  CDecodeChannel* first = pool.GetChannel(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pool.GetChannel(79)->Port(), 79);
  EXPECT_EQ(pool.GetChannel(80), nullptr);
  EXPECT_EQ(pool.GetChannel(-1), nullptr);
  ASSERT_TRUE(pool.CreateChannels(80));
  EXPECT_EQ(pool.GetChannel(0), first);
  // Every channel reports its player errors to the pool.
  const auto installs = FakePlayerCalls("PlayApi_SetNeedDecodePasswordCallbackFun");
  // CreateChannels succeeded twice, yet there are 80 installs, one for each channel, because the
  // second call found the channels in place.
  ASSERT_EQ(installs.size(), 80u);
  EXPECT_EQ(installs[0].args[2], reinterpret_cast<long long>(&pool));
}

TEST_F(Pool, HandsOutTheLowestFreeLivePort) {
  int port = -1;
  // The return value only tells success (0) or no free port (-1); the port itself comes through
  // the pointer. Asking reserves nothing, so a caller has to mark the port with SetPortFree(port,
  // 0) before the next one asks.
  ASSERT_EQ(pool.GetFreePort(&port), 0);
  EXPECT_EQ(port, 0);
  EXPECT_EQ(pool.GetFreePort(&port), 0);  // not marked by asking
  EXPECT_EQ(port, 0);
  // Ports 0 to 62 are taken here, which leaves 63 as the last live port.
  for (int i = 0; i < 63; ++i) pool.SetPortFree(i, 0);
  ASSERT_EQ(pool.GetFreePort(&port), 0);
  EXPECT_EQ(port, 63);
  pool.SetPortFree(63, 0);
  EXPECT_EQ(pool.GetFreePort(&port), -1);
  pool.SetPortFree(64, 1);  // a playback port is no live port
  EXPECT_EQ(pool.GetFreePort(&port), -1);
  pool.SetPortFree(17, 1);
  ASSERT_EQ(pool.GetFreePort(&port), 0);
  EXPECT_EQ(port, 17);
}

TEST_F(Pool, RepeatedPlayerErrorsAreReportedOncePer11Seconds) {
  // The rows run in order on one pool, so earlier reports count. For port 3 and code 5, second 110
  // is 10 after the first report and is held back, while 111 is 11 after it and passes. Another
  // code or another port has its own waiting time, so second 101 is reported for those. Ports
  // outside 0 to 79 are dropped.
  const struct {
    int64_t second;
    int port;
    int code;
    bool reported;
  } rows[] = {
      {100, 3, 5, true},  {110, 3, 5, false}, {111, 3, 5, true}, {101, 3, 6, true},
      {101, 4, 6, true},  {101, 79, 6, true}, {101, 80, 6, false}, {101, 99, 6, false},
      {101, -1, 6, false},
  };
  for (const auto& row : rows) {
    now = row.second;
    CDecodeChannelPool::DecodePasswordCallback(row.port, row.code, &pool);
    const auto sent = Notifications();
    ASSERT_EQ(sent.size(), row.reported ? 1u : 0u) << row.second << " port " << row.port;
    if (!row.reported) continue;
    EXPECT_EQ(sent[0].Code, NOTIFY_NEED_DECODE_PASSWORD);
    EXPECT_EQ(sent[0].Kind, MSG_KIND_NOTIFY);
    EXPECT_EQ(sent[0].Channel, row.port);
    // The error code travels in the DeviceID field; it is not a device number here.
    EXPECT_EQ(sent[0].DeviceID, row.code);
    EXPECT_EQ(sent[0].Seq, 0);
  }
}

TEST_F(Pool, TalkPlaybackOpensInOrderAndUndoesAFailedStart) {
  ASSERT_TRUE(pool.OpenTalkPlayback(99, 2));
  std::vector<std::string> names;
  for (const auto& call : FakePlayerCalls()) names.push_back(call.name);
  EXPECT_EQ(names, (std::vector<std::string>{"PlayApi_OpenStream", "PlayApi_SetStreamOpenMode",
                                             "PlayApi_SetDisplayBuf", "PlayApi_StartPlay", "PlayApi_PlaySound"}));
  EXPECT_EQ(FakePlayerCalls("PlayApi_OpenStream")[0].args, (std::vector<long long>{99, 0, 0, 1024000}));
  EXPECT_EQ(FakePlayerCalls("PlayApi_SetDisplayBuf")[0].args[1], 6);

  mediatest::ResetFakePlayer();
  // A scripted result of 0 makes the player call fail. PlaySound comes after StartPlay, so both
  // the play and the stream have to be undone.
  mediatest::ScriptFakePlayer("PlayApi_PlaySound", 0);
  EXPECT_FALSE(pool.OpenTalkPlayback(100, 2));
  EXPECT_EQ(FakePlayerCalls("PlayApi_StopPlay").size(), 1u);
  EXPECT_EQ(FakePlayerCalls("PlayApi_CloseStream").size(), 1u);

  mediatest::ResetFakePlayer();
  // This step fails before StartPlay, so only the stream is closed and no stop is sent.
  mediatest::ScriptFakePlayer("PlayApi_SetDisplayBuf", 0);
  EXPECT_FALSE(pool.OpenTalkPlayback(100, 2));
  EXPECT_TRUE(FakePlayerCalls("PlayApi_StopPlay").empty());
  EXPECT_EQ(FakePlayerCalls("PlayApi_CloseStream").size(), 1u);

  mediatest::ResetFakePlayer();
  EXPECT_TRUE(pool.CloseTalkPlayback(99, 2));
  mediatest::ScriptFakePlayer("PlayApi_StopPlay", 0);
  EXPECT_FALSE(pool.CloseTalkPlayback(99, 2));
  // One close comes from the successful call and one from the call whose stop failed. The result
  // is false, but the stream is not left open.
  EXPECT_EQ(FakePlayerCalls("PlayApi_CloseStream").size(), 2u);  // closed although the stop failed
}

TEST_F(Pool, TalkHelpersNeedAConfiguredPlayer) {
  // Protocol 7 has no entry: unlike a channel, no fall-back to player 7.
  unsigned char data[4] = {};
  EXPECT_FALSE(pool.OpenTalkPlayback(99, 7));
  EXPECT_FALSE(pool.CloseTalkPlayback(99, 7));
  EXPECT_FALSE(pool.InputTalkData(99, 7, data, 4, 1));
  EXPECT_FALSE(pool.OpenAudioRecord(nullptr, 16, 8000, 320, 0, nullptr, 7));
  EXPECT_FALSE(pool.CloseAudioRecord(7));
  EXPECT_TRUE(FakePlayerCalls().empty());

  EXPECT_TRUE(pool.InputTalkData(99, 2, data, 4, 1));
  EXPECT_TRUE(pool.OpenAudioRecord(nullptr, 16, 8000, 320, 0, nullptr, 2));
  // The null window and callback pointers are recorded as 0.
  EXPECT_EQ(FakePlayerCalls("PlayApi_OpenAudioRecord")[0].args, (std::vector<long long>{0, 16, 8000, 320, 0, 0}));
  EXPECT_TRUE(pool.CloseAudioRecord(2));
}

TEST_F(Pool, StopsTheSoundOfEveryLoadedPlayer) {
  EXPECT_TRUE(pool.StopAllPlayerSound());
  // One call for each of the two loaded players, 0 and 7, although no channel was opened.
  EXPECT_EQ(FakePlayerCalls("PlayApi_StopSound").size(), 2u);
  mediatest::FakePlayers none;
  CDecodeChannelPool empty{none, [] { return int64_t{0}; }, &context};
  EXPECT_FALSE(empty.StopAllPlayerSound());
}

TEST_F(Pool, ReleaseClosesOpenChannelsBeforeDeletingThem) {
  // Created on the heap so that the test decides when the destructor runs, separately from the
  // fixture's own pool.
  auto* released = new CDecodeChannelPool{players, [] { return int64_t{0}; }, &context};
  ASSERT_TRUE(released->CreateChannels(80));
  mediatest::FakeSurface surface;
  CDecodeChannel* channel = released->GetChannel(3);
  channel->AddWindow(&surface, 0);
  ASSERT_TRUE(channel->OpenStream(2, true));
  // Clearing the record after the open leaves only the calls made by the release itself.
  mediatest::ResetFakePlayer();
  delete released;
  // Events are processed before the window count is read, so that queued window removals have
  // taken effect.
  QCoreApplication::processEvents();
  EXPECT_EQ(FakePlayerCalls("PlayApi_StopPlay").size(), 1u);
  ASSERT_EQ(FakePlayerCalls("PlayApi_CloseStream").size(), 1u);
  EXPECT_EQ(FakePlayerCalls("PlayApi_CloseStream")[0].args[0], 3);
  EXPECT_EQ(NewPlayer::GetInstance()->WindowCount(), 0);
}

}  // namespace
