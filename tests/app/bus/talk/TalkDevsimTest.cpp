// The talk module against devsim through the staged SK adapter and the staged player, on a
// machine without a microphone: the talk cannot start and leaves nothing open.
#include <gtest/gtest.h>

#include "app/bus/talk/DevTalkMdl.h"
#include "app/bus/talk/TalkConstants.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/media/DevsimSessionBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

namespace {

TEST(TalkDevsim, WithoutAMicrophoneTheTalkIsRefusedAndNothingStaysOpen) {
  mediatest::DevsimSessionBench bench;
  std::string error;
  ASSERT_TRUE(bench.Start(&error)) << error;
  ASSERT_GT(bench.talkFormats[0], 0);  // the refusal is not for want of a talk format
  RecordingModule router{nullptr, true};
  CDevTalkMdl module{&router, bench.env};
  for (int audioType : {2, 0}) {
    SCOPED_TRACE(audioType);
    MODULE_MSG start = MakeBusMsg(CMD_START_TALK, MSG_KIND_REQUEST, 0, MODULE_GUI, MODULE_TALK);
    start.Seq = audioType + 1;
    start.DeviceID = 1;
    start.Channel = audioType;
    module.PushMessage(start);
    module.ProcessOneMessage();
    const auto sent = router.TakeNewMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Result, talk::kTalkStartFailed);
    EXPECT_EQ(module.TalkingDevice(), 0);
  }
  const std::string stats = bench.sim.command(std::string("stats ") + mediatest::kSkDevices[0]);
  EXPECT_NE(stats.find(" talk=0 "), std::string::npos) << stats;
  EXPECT_NE(stats.find(" sessions=1"), std::string::npos) << stats;  // the login alone
}

}  // namespace
