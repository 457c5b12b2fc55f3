// A talk session over the fake adapter and the recording player: start order and failures,
// frames sent from captured blocks, device audio played on the talk port, the stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/media/talk/TalkConstants.h"
#include "app/media/talk/TalkSession.h"
#include "tests/app/media/MediaTestApp.h"
#include "tests/app/media/SessionTestBench.h"

namespace {

using mediatest::FakePlayerCalls;
using mediatest::kTalkHandle;

// Drives a talk session against a scripted device adapter and a player that records its calls, so
// that order is checked as well as effect. Captured blocks go in through the static capture
// callback and come out as frames in the adapter's send call; device audio goes the other way,
// from the adapter to the player's talk port. CallNames reduces the player's log to names for
// comparing whole sequences. Both logs are shared by a test's steps, so tests clear the player's
// log where only later calls matter.
std::vector<std::string> CallNames() {
  std::vector<std::string> names;
  for (const auto& call : FakePlayerCalls()) names.push_back(call.name);
  return names;
}

// GoogleTest builds a new fixture, and with it a new bench, for each test.
class TalkSessionTest : public ::testing::Test {
 protected:
  // Clears the player's log after the start, so a test sees only what follows. The session works
  // on the bench's environment and must go before the fixture does, which a local in the test body
  // ensures.
  std::unique_ptr<CTalkSession> Started(int audioType) {
    auto session = std::make_unique<CTalkSession>(bench.env);
    session->SetAudioType(audioType);
    session->SetDeviceId(1);
    EXPECT_TRUE(session->StartTalk());
    mediatest::ResetFakePlayer();
    return session;
  }
  // What the adapter was last asked to send, with the length it was given.
  std::vector<unsigned char> SentFrame(int* length) {
    // A length of -1 means that no send with a full argument list was recorded, which keeps it
    // apart from a send of length 0.
    const auto args = bench.control.LastArgs("Qelv_SendTalkData");
    *length = args.size() >= 3 ? static_cast<int>(args[2]) : -1;
    return bench.control.LastBlock("Qelv_SendTalkData");
  }

  mediatest::SessionTestBench bench;
};

// The port already has its type 0 value before any start, while a handle of 0 stands for no talk.
TEST_F(TalkSessionTest, ConstructedIdle) {
  CTalkSession session(bench.env);
  EXPECT_EQ(session.AudioType(), media::kTalkDefaultAudioType);
  EXPECT_EQ(session.DeviceId(), 0);
  EXPECT_EQ(session.TalkHandle(), 0);
  EXPECT_EQ(session.TalkPort(), media::kTalkPortType0);
}

TEST_F(TalkSessionTest, StartOpensCaptureThenPlaybackThenTheDevicesTalk) {
  CTalkSession session(bench.env);
  session.SetAudioType(2);
  session.SetDeviceId(1);
  ASSERT_TRUE(session.StartTalk());
  EXPECT_EQ(session.TalkHandle(), kTalkHandle);
  EXPECT_EQ(session.TalkPort(), 99);
  // The order matters: capture and playback are both up before the device is asked to talk.
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"PlayApi_OpenAudioRecord", "PlayApi_OpenStream",
                                                   "PlayApi_SetStreamOpenMode", "PlayApi_SetDisplayBuf",
                                                   "PlayApi_StartPlay", "PlayApi_PlaySound"}));
  const auto capture = FakePlayerCalls("PlayApi_OpenAudioRecord").at(0).args;
  EXPECT_EQ(capture[1], 16);    // bits of the device's A-law entry
  EXPECT_EQ(capture[2], 8000);  // its rate
  EXPECT_EQ(capture[3], 960);   // the A-law block
  EXPECT_EQ(capture[4], 0);
  EXPECT_EQ(FakePlayerCalls("PlayApi_OpenStream").at(0).args[0], 99);
  const auto talk = bench.control.LastArgs("Qelv_StartTalk");
  EXPECT_EQ(talk[0], mediatest::kLogin);
  const auto format = bench.control.LastBlock("Qelv_StartTalk");
  ASSERT_EQ(format.size(), sizeof(TALK_AUDIO_FORMAT));
  TALK_AUDIO_FORMAT passed{};
  // The recorded block is raw bytes, so it is copied into a real structure; the size check before
  // it keeps the copy within the block.
  std::memcpy(&passed, format.data(), sizeof passed);
  EXPECT_EQ(passed.AudioType, 2);
}

TEST_F(TalkSessionTest, FailedStartsCloseWhatTheyOpened) {
  struct Row {
    const char* name;
    int device;
    const char* failing;  // player export answering false, or null
    int talkHandle;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> opens = {"PlayApi_OpenAudioRecord", "PlayApi_OpenStream",
                                          "PlayApi_SetStreamOpenMode", "PlayApi_SetDisplayBuf",
                                          "PlayApi_StartPlay", "PlayApi_PlaySound"};
  // A refusal by the device comes after everything local is open, so the six opening calls are
  // followed by closing calls in reverse order, capture last.
  std::vector<std::string> closedAfterRefusal = opens;
  for (const char* n : {"PlayApi_StopSound", "PlayApi_StopPlay", "PlayApi_CloseStream", "PlayApi_CloseAudioRecord"})
    closedAfterRefusal.push_back(n);
  // The first three rows expect no player call at all: the device is checked before anything is
  // opened. In the next two, only what had opened is closed, so a refused capture closes nothing
  // and a refused port closes the capture.
  const Row rows[] = {
      {"unknown device", 99, nullptr, kTalkHandle, {}},
      {"never logged in", 2, nullptr, kTalkHandle, {}},
      {"no adapter", 3, nullptr, kTalkHandle, {}},
      {"capture refused", 1, "PlayApi_OpenAudioRecord", kTalkHandle, {"PlayApi_OpenAudioRecord"}},
      {"talk port refused",
       1,
       "PlayApi_OpenStream",
       kTalkHandle,
       {"PlayApi_OpenAudioRecord", "PlayApi_OpenStream", "PlayApi_CloseAudioRecord"}},
      {"device refused", 1, nullptr, 0, closedAfterRefusal},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The reset also drops the failure scripted for the previous row, so it has to come before the
    // new one is scripted.
    mediatest::ResetFakePlayer();
    if (row.failing != nullptr) mediatest::ScriptFakePlayer(row.failing, 0);
    bench.control.ScriptResult("Qelv_StartTalk", row.talkHandle);
    CTalkSession session(bench.env);
    session.SetDeviceId(row.device);
    EXPECT_FALSE(session.StartTalk());
    EXPECT_EQ(session.TalkHandle(), 0);
    EXPECT_EQ(CallNames(), row.calls);
  }
  // Device 2 has no talk formats either: made online it still does not start.
  bench.center.SetDeviceState(2, core::kDeviceOnline);
  mediatest::ResetFakePlayer();
  // The last row left the adapter refusing. Giving it a good handle again makes sure that this
  // failure does not come from the device's answer.
  bench.control.ScriptResult("Qelv_StartTalk", kTalkHandle);
  CTalkSession session(bench.env);
  session.SetDeviceId(2);
  EXPECT_FALSE(session.StartTalk());
  EXPECT_TRUE(CallNames().empty());
}

// Compressed frames carry half the block plus 8 header bytes, 320 / 2 + 8 = 168, and PCM frames
// the whole block, 1024 + 8 = 1032.
TEST_F(TalkSessionTest, CapturedBlocksAreSentAsFrames) {
  struct Row {
    int type;
    int block;
    int sent;
    unsigned char codec;
  };
  const Row rows[] = {{2, 960, 488, 0x0E}, {4, 320, 168, 0x0A}, {0, 1024, 1032, 0x0C}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    auto session = Started(row.type);
    std::vector<char> block(static_cast<size_t>(row.block), 0);
    // The session travels as the callback's user pointer, the way the capture side hands it back.
    CTalkSession::CaptureCallback(block.data(), row.block, session.get());
    int length = 0;
    const auto frame = SentFrame(&length);
    EXPECT_EQ(length, row.sent);
    ASSERT_EQ(frame.size(), static_cast<size_t>(row.sent));
    EXPECT_EQ(frame[4], row.codec);
    EXPECT_EQ(bench.control.LastArgs("Qelv_SendTalkData")[0], kTalkHandle);
    if (row.type == 2) {
      EXPECT_EQ(frame[8], 0xD5);  // silence in A-law
    } else if (row.type == 0) {
      EXPECT_EQ(frame[8], 0x80);  // PCM bytes offset by 0x80
    }
  }
}

TEST_F(TalkSessionTest, NothingIsSentWithoutATalkOrForAnOversizedBlock) {
  CTalkSession idle(bench.env);
  std::vector<char> block(5000, 1);
  // This session was never started, so the block has no talk to go to.
  CTalkSession::CaptureCallback(block.data(), 960, &idle);
  EXPECT_EQ(bench.control.CallCount("Qelv_SendTalkData"), 0);

  auto session = Started(0);
  // 4089 + 8 bytes is one more than the send buffer holds, and 4088 further down fits exactly. The
  // null block and the negative length are dropped as quietly as the oversized one.
  CTalkSession::CaptureCallback(block.data(), 4089, session.get());
  CTalkSession::CaptureCallback(nullptr, 100, session.get());
  CTalkSession::CaptureCallback(block.data(), -3, session.get());
  EXPECT_EQ(bench.control.CallCount("Qelv_SendTalkData"), 0);
  CTalkSession::CaptureCallback(block.data(), 4088, session.get());
  EXPECT_EQ(bench.control.CallCount("Qelv_SendTalkData"), 1);

  // The callback may still be called after the stop; the count staying at 1 shows that such a
  // block is dropped.
  session->StopTalk();
  CTalkSession::CaptureCallback(block.data(), 100, session.get());
  EXPECT_EQ(bench.control.CallCount("Qelv_SendTalkData"), 1);
}

// Silent types still reach the adapter, with length 0 instead of a frame. Type 6 has no entry in
// the device's capabilities, yet the talk starts.
TEST_F(TalkSessionTest, SilentTypesSendLengthZero) {
  TALK_AUDIO_CAPS caps{};
  caps.Count = 1;
  caps.Formats[0] = {3, 16, 8000, 0};
  bench.center.SetTalkAudioCaps(1, &caps);
  for (int type : {3, 6}) {
    SCOPED_TRACE(type);
    auto session = Started(type);
    std::vector<char> block(320, 5);
    CTalkSession::CaptureCallback(block.data(), 320, session.get());
    // Set to -1 first, although SentFrame overwrites it in either case.
    int length = -1;
    SentFrame(&length);
    EXPECT_EQ(length, 0);
  }
}

TEST_F(TalkSessionTest, DeviceAudioOfItsOwnHandleIsPlayedOnTheTalkPort) {
  auto session = Started(2);
  // Audio under another handle must not reach the player, even though a talk is running.
  bench.control.TalkAudio(kTalkHandle + 1, std::vector<unsigned char>(40, 1));
  EXPECT_TRUE(FakePlayerCalls("PlayApi_InputData").empty());
  for (size_t length : {size_t{0}, size_t{1}, size_t{488}, size_t{70000}}) {
    bench.control.TalkAudio(kTalkHandle, std::vector<unsigned char>(length, 2));
  }
  const auto inputs = FakePlayerCalls("PlayApi_InputData");
  // One input per block, the empty one included, so index 2 is the 488 byte block and index 3 the
  // largest.
  ASSERT_EQ(inputs.size(), 4u);
  EXPECT_EQ(inputs[2].args[0], 99);
  EXPECT_EQ(inputs[2].args[2], 488);
  EXPECT_EQ(inputs[3].args[2], 70000);  // passed on whole: the player drops what it cannot use
}

TEST_F(TalkSessionTest, StopClosesEverythingOnceAndAudioAfterItIsDropped) {
  auto session = Started(0);
  EXPECT_EQ(session->TalkPort(), 100);
  EXPECT_TRUE(session->StopTalk());
  EXPECT_EQ(session->TalkHandle(), 0);
  // A normal stop closes the capture first, unlike the clean-up after a refused start, where it
  // comes last.
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"PlayApi_CloseAudioRecord", "PlayApi_StopSound",
                                                   "PlayApi_StopPlay", "PlayApi_CloseStream"}));
  EXPECT_EQ(FakePlayerCalls("PlayApi_StopPlay").at(0).args[0], 100);
  const auto stop = bench.control.LastArgs("Qelv_StopTalk");
  EXPECT_EQ(stop, (std::vector<long long>{kTalkHandle, 0}));

  mediatest::ResetFakePlayer();
  bench.control.TalkAudio(kTalkHandle, std::vector<unsigned char>(8, 1));
  // A second stop reports success without touching player or adapter, and neither does the
  // destructor that follows.
  EXPECT_TRUE(session->StopTalk());
  session.reset();
  EXPECT_TRUE(FakePlayerCalls().empty());
  EXPECT_EQ(bench.control.CallCount("Qelv_StopTalk"), 1);
}

}  // namespace
