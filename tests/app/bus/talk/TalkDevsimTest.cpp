// The talk module against devsim: through the staged SK adapter with the staged player on a
// machine without a microphone the talk cannot start and leaves nothing open; for each family
// that talks, with the tone player the device's audio is played on the talk port and the
// microphone's frames reach the device until the talk is stopped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <dlfcn.h>

#include <memory>
#include <ostream>
#include <string>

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

// A family of devices that talk: its protocol, its adapter's folder and libraries as listed for
// the program, whether its adapter reads the device's talk formats and whether it sends the
// microphone's frames to the device.
struct TalkFamily {
  const char* name;  // devsim's family
  int protocol;
  const char* folder;
  const char* libraries;
  bool readsTalkFormats;
  bool sendsMicrophone;
};

const TalkFamily kTalkFamilies[] = {
    {"SK", 11, "Dunmar", R"(<Filepath path="Dunmar/libnetsdk.so" /><Filepath path="Dunmar/libUstrel.so" />)", true, true},
    {"GT", 9, "Brisel", R"(<Filepath path="Brisel/libgtnetsdk.so" />)", false, false},
    {"KLW", 10, "Corvane", R"(<Filepath path="Corvane/libqv_net.so" /><Filepath path="Corvane/libqv_search.so" />)",
     false, true},
};

void PrintTo(const TalkFamily& family, std::ostream* out) { *out << family.name; }

// An SDK folder with a family's staged adapter and the tone player as the player of every protocol.
class ToneSdkTree {
 public:
  explicit ToneSdkTree(const TalkFamily& family) {
    const QString stage = QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR"));
    const QString folder = QString::fromLatin1(family.folder);
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("bin"));
    root.mkpath(QStringLiteral("SDK/PlayApi"));
    QFile::link(stage + QStringLiteral("/lib"), m_dir.path() + QStringLiteral("/lib"));
    QFile::link(stage + QStringLiteral("/SDK/") + folder, m_dir.path() + QStringLiteral("/SDK/") + folder);
    QFile::link(QStringLiteral(TONE_PLAYER), m_dir.path() + QStringLiteral("/SDK/PlayApi/libPlayApi.so"));
    QFile list(m_dir.path() + QStringLiteral("/SDK/SDKInfo.xml"));
    list.open(QIODevice::WriteOnly);
    const std::string f = family.folder;
    list.write((R"(<?xml version="1.0" encoding="UTF-8" ?>
<NetSDK><Total Number="1">
  <NetSDKName path=")" + f + "/lib" + f + R"(.so" fac=")" + std::to_string(family.protocol) + R"(" Dirpath=")" + f +
                R"(" Info=")" + family.name + R"(" decode="1">)" + family.libraries + R"(
  </NetSDKName>
</Total></NetSDK>
<PlaySDK><Total Number="1"><PlaySDKName path="PlayApi/libPlayApi.so" fac="1" Dirpath="PlayApi" /></Total></PlaySDK>
)")
                   .c_str());
  }
  QString ProgramFolder() const { return m_dir.path() + QStringLiteral("/bin"); }

 private:
  QTemporaryDir m_dir;
};

// One talking device of a family in devsim, logged in through the family's adapter over the tone
// player, online in a data center that holds its talk formats.
class FamilyTalkBench : public mediatest::DevsimSdkWorld {
 public:
  static constexpr const char* kDevice = "Talker";

  bool Start(const TalkFamily& family, const QString& programFolder, std::string* error) {
    if (!sim.start("<DevSim>" + simtest::DeviceXml(kDevice, family.name, "talk=\"1\"") + "</DevSim>", error))
      return false;
    if (!LoadAdapter(programFolder, family.protocol, error)) return false;
    const simtest::Endpoint at = sim.device(kDevice);
    LOGIN_DEVICE_INFO info{};
    login = adapter->Qelv_LoginDevice(at.ip.c_str(), at.port, "admin", "right", &info, 0);
    if (login <= 0) {
      *error = "login refused";
      return false;
    }
    loaded = std::make_unique<coretest::LoadedDataCenter>(
        center, (R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
        <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>
        <Device ID="1" bIp="0" MAC="" DevName="Talker" Adress=")" + at.ip + "\" Port=\"" + std::to_string(at.port) +
                 R"(" UserName="admin" PassWord="right" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac=")" +
                 std::to_string(family.protocol) + R"(" DevType="1" OrgID="0" /></DeviceInfo>)")
                    .c_str());
    const int handle = login;
    center.EditDevice(1, [handle](DEVICE_INFO& d) { d.LoginHandle = handle; });
    center.SetDeviceState(1, core::kDeviceOnline);
    // For adapters that do not read a device's talk formats the list holds the A-law one the
    // talk asks for.
    TALK_AUDIO_CAPS caps{};
    if (family.readsTalkFormats) {
      if (!adapter->Qelv_GetDevConfig(login, QELV_CFG_TALK_CAPS, 0, nullptr, &caps, 1000, 0, false) ||
          caps.Count <= 0) {
        *error = "no talk formats read";
        return false;
      }
    } else {
      caps.Count = 1;
      caps.Formats[0] = {2, 16, 8000, 0};
    }
    center.SetTalkAudioCaps(1, &caps);
    sessions = std::make_unique<mediatest::SdkSessionPool>(manager.get(), &center, &context, 4);
    return true;
  }

  ~FamilyTalkBench() {
    sessions.reset();
    if (adapter != nullptr && login > 0) adapter->Qelv_Logout(login);
  }

  long long TalkBytes() {
    const std::string stats = sim.command(std::string("stats ") + kDevice);
    const size_t at = stats.find(" talk=");
    return at == std::string::npos ? -1 : std::stoll(stats.substr(at + 6));
  }

  int login = 0;
  CDataCenter center;
  std::unique_ptr<coretest::LoadedDataCenter> loaded;
  std::unique_ptr<mediatest::SdkSessionPool> sessions;
};

class TalkFamilyDevsim : public ::testing::TestWithParam<TalkFamily> {};

TEST_P(TalkFamilyDevsim, TheDevicesToneIsPlayedAndTheMicrophoneReachesTheDeviceUntilTheStop) {
  const TalkFamily& family = GetParam();
  ToneSdkTree tree(family);
  FamilyTalkBench bench;
  std::string error;
  ASSERT_TRUE(bench.Start(family, tree.ProgramFolder(), &error)) << error;
  RecordingModule router{nullptr, true};
  CDevTalkMdl module{&router, bench.sessions->env};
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
  void* player = dlopen(TONE_PLAYER, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(player, nullptr);
  auto loud = reinterpret_cast<long long (*)()>(dlsym(player, "TonePlayer_LoudSamples"));
  ASSERT_NE(loud, nullptr);
  const long long before = loud();  // the counter outlives a row while the player stays loaded
  ASSERT_EQ(run(CMD_START_TALK, 2), 0);
  EXPECT_EQ(module.TalkingDevice(), 1);

  for (int i = 0; i < 250 && loud() == before; ++i) QThread::msleep(20);
  EXPECT_GT(loud(), before);  // the device's tone is played on the talk port
  if (family.sendsMicrophone) {
    long long first = 0;
    for (int i = 0; i < 250 && (first = bench.TalkBytes()) <= 0; ++i) QThread::msleep(20);
    EXPECT_GT(first, 0);
    QThread::msleep(500);
    EXPECT_GT(bench.TalkBytes(), first);  // the frames keep coming
  }

  EXPECT_EQ(run(CMD_STOP_TALK, 2), 0);
  EXPECT_EQ(module.TalkingDevice(), 0);
  const long long stopped = bench.TalkBytes();
  QThread::msleep(300);
  EXPECT_EQ(bench.TalkBytes(), stopped);
  dlclose(player);
}

INSTANTIATE_TEST_SUITE_P(Families, TalkFamilyDevsim, ::testing::ValuesIn(kTalkFamilies),
                         [](const ::testing::TestParamInfo<TalkFamily>& info) { return std::string(info.param.name); });

}  // namespace
