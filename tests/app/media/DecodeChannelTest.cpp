// Decode channels over a recording player library: player choice, opens and closes, window
// registry, frames handed to the frame registry and drawn into each window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "app/media/DecodeSoftChannel.h"
#include "app/media/DrawDeviceFactory.h"
#include "app/media/MediaConstants.h"
#include "app/media/NewPlayer.h"
#include "app/media/WndInfo.h"
#include "tests/app/media/FakePlayer.h"
#include "tests/app/media/MediaTestApp.h"

namespace {

using mediatest::FakePlayerCalls;

constexpr int kPort = 5;

class Channel : public ::testing::Test {
 protected:
  // Loads five players and maps protocol 0 to player 3, 2 to 7, 4 to 4, 9 to 9 and 11 to 11.
  // Protocol 7 is left without an entry on purpose of the fall-back test, and player 6 is not
  // loaded, which the failure test needs.
  void SetUp() override {
    mediatest::ResetFakePlayer();
    for (int id : {3, 4, 7, 9, 11}) players.AddPlayer(id);
    players.SetDecode(0, 3);
    players.SetDecode(2, 7);
    players.SetDecode(4, 4);
    players.SetDecode(9, 9);
    players.SetDecode(11, 11);
    NewPlayer::GetInstance();
  }
  // NewPlayer is a singleton that outlives each test, so windows left in it would distort the next
  // test's counts. Processing events lets queued removals finish before the channel is destroyed.
  void TearDown() override {
    channel.RemoveAllWindows();
    QCoreApplication::processEvents();
  }

  // Whether the window's renderer has announced a picture of that size (it announces a
  // buffer on each change of size).
  static bool Shown(const mediatest::FakeSurface& surface, int width, int height) {
    QCoreApplication::processEvents();
    for (const auto& a : surface.announcements)
      if (a.buffer != 0 && a.width == width && a.height == height) return true;
    return false;
  }

  mediatest::FakePlayers players;
  // Built with a reference to the players and declared after them, so it is destroyed before them.
  CDecodeSoftChannel channel{kPort, players};
};

// An I420 buffer with all bytes at 128. A test can then change a single byte and see whether a
// window reads this buffer or a copy.
std::vector<uint8_t> Frame(int w, int h) { return std::vector<uint8_t>(static_cast<size_t>(w) * h * 3 / 2, 128); }

TEST_F(Channel, OpenStreamUsesTheConfiguredPlayerAndASecondOpenKeepsTheStream) {
  ASSERT_TRUE(channel.OpenStream(2, true));
  EXPECT_EQ(channel.PlayerId(), 7);
  const auto opens = FakePlayerCalls("PlayApi_OpenStreamEx");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].args[0], kPort);
  EXPECT_EQ(opens[0].args[1], media::kStreamBufferSize);
  EXPECT_EQ(opens[0].args[2], media::kStreamModeLive);
  EXPECT_EQ(opens[0].args[4], 1);
  // The pointer is converted to the base class before the comparison, because a base address can
  // in general differ from that of the derived object.
  EXPECT_EQ(opens[0].args[5], reinterpret_cast<long long>(static_cast<CDecodeChannel*>(&channel)));

  // Protocol 9 is configured for player 9: recorded, but the open stream stays.
  EXPECT_TRUE(channel.OpenStream(9, false));
  // PlayerId already names the new player while the stream opened with player 7 stays open, so the
  // two can disagree until the stream is closed.
  EXPECT_EQ(channel.PlayerId(), 9);
  EXPECT_EQ(FakePlayerCalls("PlayApi_OpenStreamEx").size(), 1u);
}

TEST_F(Channel, UnconfiguredProtocolIsItsOwnPlayerAndRemoteModeIsOne) {
  ASSERT_TRUE(channel.OpenStream(7, false));  // no entry for 7: player 7
  EXPECT_EQ(channel.PlayerId(), 7);
  EXPECT_EQ(FakePlayerCalls("PlayApi_OpenStreamEx")[0].args[2], media::kStreamModeRemote);
}

TEST_F(Channel, RefusedOpenLeavesTheChannelClosed) {
  mediatest::ScriptFakePlayer("PlayApi_OpenStreamEx", 0);
  EXPECT_FALSE(channel.OpenStream(2, true));
  EXPECT_FALSE(channel.IsOpened());
  // Closing a closed channel succeeds without reaching the player.
  EXPECT_TRUE(channel.CloseStream());  // nothing open: nothing to close
  EXPECT_TRUE(FakePlayerCalls("PlayApi_CloseStream").empty());
}

// When the player refuses to close, the channel stays open so that the close can be tried again.
// CloseFile behaves differently and marks the channel closed even on failure.
TEST_F(Channel, FailedCloseKeepsTheStreamOpen) {
  ASSERT_TRUE(channel.OpenStream(2, true));
  mediatest::ScriptFakePlayer("PlayApi_CloseStream", 0);
  EXPECT_FALSE(channel.CloseStream());
  EXPECT_TRUE(channel.IsOpened());
  mediatest::ScriptFakePlayer("PlayApi_CloseStream", 1);
  EXPECT_TRUE(channel.CloseStream());
  EXPECT_FALSE(channel.IsOpened());
}

TEST_F(Channel, WithoutAPlayerLibraryEveryPlayerOperationFails) {
  EXPECT_FALSE(channel.OpenStream(6, true));  // player 6 is not loaded
  // The player number is recorded even though the open failed, so PlayerId does not prove that a
  // player is available.
  EXPECT_EQ(channel.PlayerId(), 6);
  int a = 0, b = 0, c = 0, d = 0;
  // The calls in the braces run from left to right, so the index printed on a failure gives the
  // position of the operation in this list.
  const std::vector<bool> results = {
      channel.StartPlay(1), channel.StopPlay(), channel.InputData(nullptr, 0, 0), channel.PlaySound(),
      channel.StopSoundShare(), channel.CatchPic("x", 0), channel.SetColor(1, 2, 3, 4),
      channel.GetColor(&a, &b, &c, &d), channel.PlayFast(), channel.PlaySlow(), channel.PlayPause(true),
      channel.SetPlayPos(0.5f), channel.StepForward(), channel.StepBackward(), channel.ResetSourceBuffer(),
      channel.ResetBuffer(), channel.RefreshPlay(), channel.QueryInfo(1, nullptr, 0, nullptr),
      channel.StartDataRecord("x", 0), channel.StopDataRecord(), channel.SetVolume(5), channel.SetParam(10, 0),
      channel.SetFileEndCallBack(nullptr, nullptr), channel.SetDecodePasswordCallback(nullptr, nullptr),
      channel.OpenFile("06_x.h264"), channel.CloseFile()};
  for (size_t i = 0; i < results.size(); ++i) EXPECT_FALSE(results[i]) << "operation " << i;
  EXPECT_EQ(channel.GetPlayPos(), 0.0f);
  EXPECT_EQ(channel.GetBufferValue(1), 0);
  EXPECT_EQ(channel.GetSourceBufferRemain(), 0);
  EXPECT_EQ(channel.GetVolume(), 0);
  // The operations fail inside the channel, and no loaded player is used in place of the missing
  // one.
  EXPECT_TRUE(FakePlayerCalls().empty());
}

TEST(ChannelFileName, ProtocolPrefix) {
  // The number before the first underscore of the file name is the protocol. A name without a
  // leading number gives 0, and a bare "7" counts as a number. Numbers such as 99 and -3 are out
  // of range and give -1, which makes OpenFile refuse the file.
  const struct {
    const char* path;
    int protocol;
  } rows[] = {
      {"/rec/02_Gate_1_20140101_120000.h264", 2},
      {"02_Gate_1_20140101_120000.h264", 2},
      {"Gate.h264", 0},
      {"7", 7},
      {"/a_b/Gate.h264", 0},  // only the name after the last "/" counts
      {"99_Gate_1.h264", -1},
      {"-3_Gate.h264", -1},
  };
  for (const auto& row : rows) EXPECT_EQ(CDecodeSoftChannel::ProtocolOfFileName(row.path), row.protocol) << row.path;
}

TEST_F(Channel, OpenFileChoosesThePlayerByTheNamePrefix) {
  // The prefix gives the protocol and the map then gives the player, so "02_" leads to player 7
  // and a name without a prefix leads to player 3. The last column tells whether a display
  // callback is passed, which is the case for players 7 and 9 but not for 3 and 11.
  const struct {
    const char* path;
    bool opened;
    int player;
    bool display;
  } rows[] = {
      {"/rec/02_Gate_1_20140101_120000.h264", true, 7, true},
      {"/rec/Gate.h264", true, 3, false},  // protocol 0 is configured for player 3: no display callback
      {"/rec/11_Gate_1.h264", true, 11, false},
      {"/rec/9_Gate_1.h264", true, 9, true},
      {"/rec/99_Gate_1.h264", false, -1, false},
  };
  for (const auto& row : rows) {
    // With the record emptied here and the file closed at the end of the loop, each row starts
    // from a closed channel and can expect exactly one open.
    mediatest::ResetFakePlayer();
    EXPECT_EQ(channel.OpenFile(row.path), row.opened) << row.path;
    EXPECT_EQ(channel.IsOpened(), row.opened) << row.path;
    const auto opens = FakePlayerCalls("PlayApi_OpenFileEx");
    if (!row.opened) {
      EXPECT_TRUE(opens.empty()) << row.path;
      continue;
    }
    EXPECT_EQ(channel.PlayerId(), row.player) << row.path;
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].text, row.path);
    EXPECT_EQ(opens[0].args[2] != 0, row.display) << row.path;
    EXPECT_TRUE(channel.CloseFile());
    EXPECT_FALSE(channel.IsOpened());
  }
}

TEST_F(Channel, OpenFileRefusesPathsLongerThan255Bytes) {
  const std::string dir = "/" + std::string(240, 'd') + "/";
  // The folder part has 242 bytes, so 255 - 242 - 3 - 5 leaves five letters between "02_" and
  // ".h264", and the path is exactly 255 bytes long.
  const std::string fits = dir + "02_" + std::string(255 - dir.size() - 3 - 5, 'n') + ".h264";
  ASSERT_EQ(fits.size(), 255u);
  EXPECT_TRUE(channel.OpenFile(fits.c_str()));
  EXPECT_EQ(FakePlayerCalls("PlayApi_OpenFileEx")[0].text, fits);
  channel.CloseFile();
  mediatest::ResetFakePlayer();
  // One more byte makes 256. The path is refused before the player sees it, not cut short.
  EXPECT_FALSE(channel.OpenFile((fits + "4").c_str()));
  EXPECT_TRUE(FakePlayerCalls("PlayApi_OpenFileEx").empty());
}

TEST_F(Channel, StartPlayPassesTheWindowOnlyToPlayersThatDrawThemselves) {
  const struct {
    int protocol;
    long long passed;
  } rows[] = {{4, 1234}, {9, 1234}, {2, 0}, {11, 0}};
  // The stream from the first row is never closed. Later OpenStream calls only change the player
  // number, and that is enough for StartPlay to decide whether to pass the window or 0.
  for (const auto& row : rows) {
    mediatest::ResetFakePlayer();
    channel.OpenStream(row.protocol, true);
    EXPECT_TRUE(channel.StartPlay(1234));
    EXPECT_EQ(FakePlayerCalls("PlayApi_StartPlay").at(0).args[1], row.passed) << row.protocol;
  }
}

TEST_F(Channel, WindowRegistryCountsAndReleasesWindows) {
  mediatest::FakeSurface a, b;
  channel.AddWindow(&a, 0);
  channel.AddWindow(&a, 0);  // already registered
  channel.AddWindow(&b, 0);
  QCoreApplication::processEvents();
  // Two windows from three calls: adding the same window again changes neither the channel's count
  // nor the registry's.
  EXPECT_EQ(channel.GetWindowCount(), 2);
  EXPECT_EQ(NewPlayer::GetInstance()->WindowCount(), 2);
  EXPECT_TRUE(channel.HasWindow(&a));
  int unknown = 0;
  // RemoveWindow returns how many windows remain. An unknown window removes nothing, so the count
  // is still 2.
  EXPECT_EQ(channel.RemoveWindow(&unknown, 0), 2);
  EXPECT_EQ(channel.RemoveWindow(&a, 0), 1);
  EXPECT_FALSE(channel.HasWindow(&a));
  EXPECT_EQ(channel.RemoveWindow(&b, 0), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(NewPlayer::GetInstance()->WindowCount(), 0);
}

TEST_F(Channel, FramesAreDrawnIntoEveryWindowAndShortOnesDropped) {
  mediatest::FakeSurface a, b;
  channel.AddWindow(&a, 0);
  channel.AddWindow(&b, 0);
  QCoreApplication::processEvents();

  auto frame = Frame(704, 576);
  // 704 * 576 * 3 / 2 is 608256, the exact length of one I420 picture.
  ASSERT_EQ(frame.size(), 608256u);
  // The static callback finds its channel through the last argument. No stream was opened here, so
  // drawing a delivered frame does not depend on one.
  CDecodeChannel::DisplayCallback(kPort, reinterpret_cast<char*>(frame.data()), 608256, 704, 576, 0, 3, &channel);
  EXPECT_TRUE(Shown(a, 704, 576));
  EXPECT_TRUE(Shown(b, 704, 576));

  // A frame shorter than its size says is never read, nor one without a size.
  std::vector<uint8_t> shortFrame(1000, 128);
  // A picture of 176 by 144 needs 38016 bytes and only 1000 are delivered. Without the length
  // check, drawing would read past the end of the buffer.
  channel.OnDisplayFrame(shortFrame.data(), 1000, 176, 144);
  channel.OnDisplayFrame(frame.data(), 608256, 0, 144);
  EXPECT_FALSE(Shown(a, 176, 144));
  EXPECT_FALSE(Shown(a, 0, 144));
  // A longer delivery is drawn from its first picture.
  channel.OnDisplayFrame(frame.data(), 608256, 320, 240);
  EXPECT_TRUE(Shown(a, 320, 240));
}

// The windows of a channel keep the picture the player lent (one hold for all of them, no copy)
// until the next picture replaces it; a player that lends nothing has it copied once.
TEST_F(Channel, WindowsHoldTheLentPictureUntilTheNextReplacesIt) {
  ASSERT_TRUE(channel.OpenStream(2, true));
  mediatest::FakeSurface a, b;
  channel.AddWindow(&a, 0);
  channel.AddWindow(&b, 0);
  QCoreApplication::processEvents();
  // Reads what a window currently holds by way of its registry entry. A window that is not
  // registered gives an empty result.
  auto held = [](const mediatest::FakeSurface& surface) {
    int width = 0;
    int height = 0;
    CWndInfo* info = NewPlayer::GetInstance()->FindWindowOf(&surface);
    return info != nullptr ? info->LastFrame(&width, &height) : std::vector<unsigned char>();
  };
  auto first = Frame(352, 288);
  auto second = Frame(352, 288);
  channel.OnDisplayFrame(first.data(), static_cast<int>(first.size()), 352, 288);
  // Two windows show the picture, but the player is asked to hold it only once; the windows share
  // that hold.
  ASSERT_EQ(mediatest::FakePlayerCalls("PlayApi_HoldPicture").size(), 1u);
  // The windows read the player's own bytes: what the player's buffer holds, they show.
  first[0] = 7;
  EXPECT_EQ(held(a)[0], 7);
  EXPECT_EQ(held(b)[0], 7);
  EXPECT_TRUE(mediatest::FakePlayerCalls("PlayApi_ReleasePicture").empty());
  channel.OnDisplayFrame(second.data(), static_cast<int>(second.size()), 352, 288);
  const auto released = mediatest::FakePlayerCalls("PlayApi_ReleasePicture");
  // The first picture is given back once, after both windows have moved on to the second, and it
  // is identified by its data address.
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].args, std::vector<long long>{static_cast<long long>(reinterpret_cast<uintptr_t>(first.data()))});

  // Nothing lent: one copy the windows share.
  mediatest::ScriptFakePlayer("PlayApi_HoldPicture", 0);
  auto third = Frame(352, 288);
  channel.OnDisplayFrame(third.data(), static_cast<int>(third.size()), 352, 288);
  // The second release belongs to the second picture, which has now been replaced by the copy.
  EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_ReleasePicture").size(), 2u);
  third[0] = 9;
  // The window still reads 128 after the source byte became 9, so it shows a copy and not the
  // caller's buffer.
  EXPECT_EQ(held(a)[0], 128);

  // Closed windows let go of what they hold.
  channel.RemoveAllWindows();
  QCoreApplication::processEvents();
  // The count stays at 2 because the windows held the copy, and a copy is not the player's to take
  // back.
  EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_ReleasePicture").size(), 2u);
}

TEST_F(Channel, PauseReachesTheRegistryOnlyForPlayersThatDoNotDrawThemselves) {
  // Protocol 2 leads to player 7, whose frames are drawn by the windows, so the pause has to stop
  // them there. Player 9 draws by itself, so its pause is not passed on and a delivered frame is
  // still shown.
  const struct {
    int protocol;
    bool framesIgnored;
  } rows[] = {{2, true}, {9, false}};
  for (const auto& row : rows) {
    mediatest::FakeSurface surface;
    channel.OpenStream(row.protocol, true);
    channel.AddWindow(&surface, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(channel.PlayPause(true));
    EXPECT_TRUE(channel.IsPaused());
    // The pause has to reach the registry before the frame is delivered, or the frame could be
    // drawn ahead of it.
    QCoreApplication::processEvents();
    const auto frame = Frame(176, 144);
    channel.OnDisplayFrame(frame.data(), static_cast<int>(frame.size()), 176, 144);
    EXPECT_EQ(Shown(surface, 176, 144), !row.framesIgnored) << row.protocol;
    EXPECT_TRUE(channel.StopPlay());  // removes the window and clears the pause
    EXPECT_FALSE(channel.IsPaused());
    EXPECT_EQ(channel.GetWindowCount(), 0);
    QCoreApplication::processEvents();
    // Closing here lets the next row open a new stream for its own player.
    channel.CloseStream();
  }
  mediatest::ScriptFakePlayer("PlayApi_PlayPause", 0);
  EXPECT_FALSE(channel.PlayPause(true));
  // A pause that the player refuses is not recorded, so the channel's state stays in step with the
  // player's.
  EXPECT_FALSE(channel.IsPaused());
}

TEST_F(Channel, PlayerCallsPassTheirArguments) {
  channel.OpenStream(2, true);
  EXPECT_TRUE(channel.SetColor(10, 20, 30, 40));
  EXPECT_EQ(FakePlayerCalls("PlayApi_SetColor")[0].args, (std::vector<long long>{kPort, 0, 10, 20, 30, 40}));
  EXPECT_TRUE(channel.ResetBuffer());
  const auto resets = FakePlayerCalls("PlayApi_ResetBuffer");
  // One ResetBuffer makes two player calls, for buffer 3 and then for buffer 1. When the player
  // refuses them, the whole operation reports failure.
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_EQ(resets[0].args[1], 3);
  EXPECT_EQ(resets[1].args[1], 1);
  mediatest::ScriptFakePlayer("PlayApi_ResetBuffer", 0);
  EXPECT_FALSE(channel.ResetBuffer());
  EXPECT_TRUE(channel.SetVolume(13106));
  EXPECT_EQ(channel.GetVolume(), 13106);
  EXPECT_TRUE(channel.StartDataRecord("/rec/02_x.h264", 1));
  EXPECT_EQ(FakePlayerCalls("PlayApi_StartDataRecord")[0].text, "/rec/02_x.h264");
  // A failed close of a file still leaves the channel closed.
  mediatest::ScriptFakePlayer("PlayApi_CloseFile", 0);
  EXPECT_FALSE(channel.CloseFile());
  EXPECT_FALSE(channel.IsOpened());
}

}  // namespace
