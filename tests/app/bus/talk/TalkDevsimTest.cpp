// The talk module against devsim through the staged SK adapter: with the staged player on a
// machine without a microphone the talk cannot start and leaves nothing open; with the tone
// player the microphone's frames reach the device until the talk is stopped, and the device's
// audio is played on the talk port.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <dlfcn.h>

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

long long TalkBytes(mediatest::DevsimSessionBench& bench) {
  const std::string stats = bench.sim.command(std::string("stats ") + mediatest::kSkDevices[0]);
  const size_t at = stats.find(" talk=");
  return at == std::string::npos ? -1 : std::stoll(stats.substr(at + 6));
}

// An SDK folder with the staged adapters and the tone player as the player of every protocol.
class ToneSdkTree {
 public:
  ToneSdkTree() {
    const QString stage = QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR"));
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("bin"));
    root.mkpath(QStringLiteral("SDK/PlayApi"));
    QFile::link(stage + QStringLiteral("/lib"), m_dir.path() + QStringLiteral("/lib"));
    QFile::link(stage + QStringLiteral("/SDK/Dunmar"), m_dir.path() + QStringLiteral("/SDK/Dunmar"));
    QFile::link(QStringLiteral(TONE_PLAYER), m_dir.path() + QStringLiteral("/SDK/PlayApi/libPlayApi.so"));
    QFile list(m_dir.path() + QStringLiteral("/SDK/SDKInfo.xml"));
    list.open(QIODevice::WriteOnly);
    list.write(R"(<?xml version="1.0" encoding="UTF-8" ?>
<NetSDK><Total Number="1">
  <NetSDKName path="Dunmar/libDunmar.so" fac="11" Dirpath="Dunmar" Info="SK" decode="1">
    <Filepath path="Dunmar/libnetsdk.so" /><Filepath path="Dunmar/libUstrel.so" />
  </NetSDKName>
</Total></NetSDK>
<PlaySDK><Total Number="1"><PlaySDKName path="PlayApi/libPlayApi.so" fac="1" Dirpath="PlayApi" /></Total></PlaySDK>
)");
  }
  QString ProgramFolder() const { return m_dir.path() + QStringLiteral("/bin"); }

 private:
  QTemporaryDir m_dir;
};

TEST(TalkDevsim, TheTonePlayersMicrophoneReachesTheDeviceAndTheDevicesAudioIsPlayed) {
  ToneSdkTree tree;
  mediatest::DevsimSessionBench bench;
  std::string error;
  ASSERT_TRUE(bench.Start(&error, tree.ProgramFolder())) << error;
  ASSERT_GT(bench.talkFormats[0], 0);
  RecordingModule router{nullptr, true};
  CDevTalkMdl module{&router, bench.env};
  auto run = [&](int code, int audioType) {
    MODULE_MSG msg = MakeBusMsg(code, MSG_KIND_REQUEST, 0, MODULE_GUI, MODULE_TALK);
    msg.Seq = code;
    msg.DeviceID = 1;
    msg.Channel = audioType;
    module.PushMessage(msg);
    module.ProcessOneMessage();
    const auto sent = router.TakeNewMessages();
    return sent.size() == 1 ? sent[0].Result : 99;
  };
  ASSERT_EQ(run(CMD_START_TALK, 2), 0);
  EXPECT_EQ(module.TalkingDevice(), 1);
  void* player = dlopen(TONE_PLAYER, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(player, nullptr);
  auto loud = reinterpret_cast<long long (*)()>(dlsym(player, "TonePlayer_LoudSamples"));
  ASSERT_NE(loud, nullptr);

  long long first = 0;
  for (int i = 0; i < 250 && (first = TalkBytes(bench)) <= 0; ++i) QThread::msleep(20);
  EXPECT_GT(first, 0);
  QThread::msleep(500);
  EXPECT_GT(TalkBytes(bench), first);  // the frames keep coming
  for (int i = 0; i < 250 && loud() == 0; ++i) QThread::msleep(20);
  EXPECT_GT(loud(), 0);  // the device's tone is played on the talk port

  EXPECT_EQ(run(CMD_STOP_TALK, 2), 0);
  EXPECT_EQ(module.TalkingDevice(), 0);
  const long long stopped = TalkBytes(bench);
  QThread::msleep(300);
  EXPECT_EQ(TalkBytes(bench), stopped);
  dlclose(player);
}

}  // namespace
