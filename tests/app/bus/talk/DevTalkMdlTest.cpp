// The talk module over the talk bench: one talk at a time, the results of start and stop, the
// stop by device release, and foreign audio dropped while a talk runs.
#include <gtest/gtest.h>

#include "app/bus/talk/DevTalkMdl.h"
#include "app/bus/talk/TalkConstants.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/media/MediaTestApp.h"
#include "tests/app/media/SessionTestBench.h"

namespace {

using mediatest::kTalkHandle;

// Sets the talk module between a bench with the fake adapter and a router that records what is
// sent. Each helper pushes one message and processes it in the calling thread, so a test can check
// the effects as soon as the helper returns.
class DevTalkMdlTest : public ::testing::Test {
 protected:
  // The audio type travels in the Channel field.
  static MODULE_MSG Msg(int code, int kind, int deviceId, int audioType = 2) {
    MODULE_MSG msg = MakeBusMsg(code, kind, 0, MODULE_GUI, MODULE_TALK);
    msg.DeviceID = deviceId;
    msg.Channel = audioType;
    return msg;
  }
  // The Result of the reply the request got, or 99 when it got none.
  int Run(const MODULE_MSG& msg) {
    module.PushMessage(msg);
    module.ProcessOneMessage();
    // 99 differs from the results the tests expect, so a missing reply fails the comparison
    // instead of passing as 0.
    int result = 99;
    // Only a reply with the request's own code counts; other messages are taken from the router
    // and ignored.
    for (const MODULE_MSG& sent : router.TakeNewMessages())
      if (sent.Kind == MSG_KIND_REPLY && sent.Code == msg.Code) result = sent.Result;
    return result;
  }
  void Notify(int code, int deviceId) {
    module.PushMessage(Msg(code, MSG_KIND_NOTIFY, deviceId));
    module.ProcessOneMessage();
    EXPECT_TRUE(router.TakeNewMessages().empty());  // notifications are never answered
  }

  // Declared in this order because the module uses the other two: it is built last and destroyed
  // first, while both still exist.
  mediatest::SessionTestBench bench;
  RecordingModule router{nullptr, true};
  CDevTalkMdl module{&router, bench.env};
};

TEST_F(DevTalkMdlTest, StartAndStopResults) {
  struct Row {
    const char* name;
    int code, device;
    int result;
    int talking;  // the device talking afterwards
  };
  // The rows share one module and must stay in this order. Device 1 starts talking in the fourth
  // row, keeps talking through the three refusals after it, stops, and starts again, so the
  // unhandled code meets a running talk.
  const Row rows[] = {
      {"stop while idle", CMD_STOP_TALK, 1, 0, 0},
      {"unknown device", CMD_START_TALK, 99, talk::kTalkNoDevice, 0},
      {"offline device", CMD_START_TALK, 2, talk::kTalkStartFailed, 0},
      {"start", CMD_START_TALK, 1, 0, 1},
      {"second start, same device", CMD_START_TALK, 1, talk::kTalkBusy, 1},
      {"second start, other device", CMD_START_TALK, 3, talk::kTalkBusy, 1},
      {"stop of another device", CMD_STOP_TALK, 2, talk::kTalkOtherDevice, 1},
      {"stop", CMD_STOP_TALK, 1, 0, 0},
      {"start again", CMD_START_TALK, 1, 0, 1},
      {"unhandled code", 355, 1, BUS_RESULT_UNHANDLED, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Run(Msg(row.code, MSG_KIND_REQUEST, row.device)), row.result);
    EXPECT_EQ(module.TalkingDevice(), row.talking);
  }
  // One start reached the adapter per successful 352, one stop per ended talk.
  EXPECT_EQ(bench.control.CallCount("Qelv_StartTalk"), 2);
  // One fewer than the starts, since the talk from "start again" is still running here.
  EXPECT_EQ(bench.control.CallCount("Qelv_StopTalk"), 1);
}

TEST_F(DevTalkMdlTest, TheRunningTalkIsUntouchedByARefusedStart) {
  ASSERT_EQ(Run(Msg(CMD_START_TALK, MSG_KIND_REQUEST, 1)), 0);
  // Clears the calls made by the successful start, so any call found below comes from the refused
  // one.
  mediatest::ResetFakePlayer();
  EXPECT_EQ(Run(Msg(CMD_START_TALK, MSG_KIND_REQUEST, 1)), talk::kTalkBusy);
  EXPECT_TRUE(mediatest::FakePlayerCalls().empty());
  // Audio for the first talk's handle must still reach the player, exactly once.
  bench.control.TalkAudio(kTalkHandle, std::vector<unsigned char>(16, 1));
  EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_InputData").size(), 1u);
}

TEST_F(DevTalkMdlTest, NotificationsStopOnlyTheTalkingDevice) {
  struct Row {
    int code, device;
    int talking;
  };
  // A release notice for device 1 leaves its talk running, as do stops naming devices 2 and 3.
  // Only the last row, a stop naming device 1, ends it.
  const Row rows[] = {{CMD_DEVICE_RELEASED, 1, 1}, {CMD_STOP_DEVICE_TALK, 2, 1}, {CMD_STOP_TALK, 3, 1},
                      {CMD_STOP_DEVICE_TALK, 1, 0}};
  ASSERT_EQ(Run(Msg(CMD_START_TALK, MSG_KIND_REQUEST, 1)), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code * 100 + row.device);
    Notify(row.code, row.device);
    EXPECT_EQ(module.TalkingDevice(), row.talking);
  }
  ASSERT_EQ(Run(Msg(CMD_START_TALK, MSG_KIND_REQUEST, 1)), 0);
  // CMD_STOP_TALK also works as a notification when it names the talking device, which takes a
  // fresh talk to show.
  Notify(CMD_STOP_TALK, 1);
  EXPECT_EQ(module.TalkingDevice(), 0);
}

TEST_F(DevTalkMdlTest, AudioOfAForeignTalkHandleIsDropped) {
  ASSERT_EQ(Run(Msg(CMD_START_TALK, MSG_KIND_REQUEST, 1)), 0);
  mediatest::ResetFakePlayer();
  // Same data as a valid delivery but another handle, so the handle alone decides that it is
  // dropped.
  bench.control.TalkAudio(kTalkHandle + 7, std::vector<unsigned char>(16, 1));
  EXPECT_TRUE(mediatest::FakePlayerCalls("PlayApi_InputData").empty());
}

TEST(DevTalkMdlEnd, DestroyingTheModuleStopsItsTalk) {
  mediatest::SessionTestBench bench;
  RecordingModule router{nullptr, true};
  {
    CDevTalkMdl module{&router, bench.env};
    // Built by hand because the fixture's Msg helper is out of reach of a plain TEST.
    module.PushMessage([] {
      MODULE_MSG msg = MakeBusMsg(CMD_START_TALK, MSG_KIND_REQUEST, 0, MODULE_GUI, MODULE_TALK);
      msg.DeviceID = 1;
      msg.Channel = 0;
      return msg;
    }());
    module.ProcessOneMessage();
    // Without a running talk at this point the destructor would have nothing to stop and the
    // counts below would prove nothing.
    ASSERT_EQ(module.TalkingDevice(), 1);
  }
  EXPECT_EQ(bench.control.CallCount("Qelv_StopTalk"), 1);
  EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_CloseAudioRecord").size(), 1u);
}

}  // namespace
