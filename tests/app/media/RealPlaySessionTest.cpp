// The live session over the fake adapter plug-in and the recording player: open order and
// results, windows sharing a stream, closes, sound, volume, recording names, decode password.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/MediaConstants.h"
#include "app/media/NewPlayer.h"
#include "app/media/RealPlaySession.h"
#include "app/media/RecordFileName.h"
#include "app/sdk/NetSdkInterface.h"
#include "tests/app/bus/support/FakeAdapterControl.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/media/FakePlayer.h"
#include "tests/app/media/MediaTestApp.h"

namespace {

using mediatest::FakePlayerCalls;

// 1 on protocol 2, 2 on protocol 0 with a name unfit for a file, 3 on protocol 5 (no adapter).
const char* kDevices = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="10" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0" />
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="127.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="2" DevType="1" OrgID="0" />
  <Device ID="2" bIp="0" MAC="" DevName="a/b:c" Adress="127.0.0.2" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="0" DevType="1" OrgID="0" />
  <Device ID="3" bIp="0" MAC="" DevName="Lost" Adress="127.0.0.3" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="5" DevType="1" OrgID="0" />
</DeviceInfo>
)";

// The login and stream handles differ from each other and from the small ports and types used
// below, so a swapped argument shows up in the recorded calls. kStream must not be 0, since a
// scripted 0 stands for a refused stream.
constexpr int kLogin = 41;
constexpr int kStream = 77;

// Fixture for sessions on three devices. Its members own everything that env points to, and each
// test creates its sessions as locals, so a session dies before the pool, the adapters and the
// surfaces it uses.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    mediatest::ResetFakePlayer();
    players.AddPlayer(7);
    players.AddPlayer(0);
    players.SetDecode(2, 7);
    NewPlayer::GetInstance();
    // Device 3 gets no handle. The handle given here comes back as the first argument of
    // Qelv_StartRealPlay and the second of Qelv_StopRealPlay.
    for (int id : {1, 2}) center.EditDevice(id, [](DEVICE_INFO& d) { d.LoginHandle = kLogin; });
    // Recordings go to a folder inside the test's own tree, so no file lands in a real record
    // path.
    center.GetConfig().Modify([this](CONFIG_INFO& c) { c.storage.strManualRecordPath = RecordDir(); });
    control.Reset();
    control.ScriptResult("Qelv_StartRealPlay", kStream);
    module = dlopen(FakeAdapterPath().c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr);
    P2P_CONFIG p2p;
    // Both adapters sit on the same module, so calls made for protocol 2 and for protocol 0 end up
    // in the one record that control reads.
    adapter2 = std::make_unique<CNetSdkInterface>(2, module, p2p);
    adapter0 = std::make_unique<CNetSdkInterface>(0, module, p2p);
    ASSERT_TRUE(pool.CreateChannels(80));
    env.pool = &pool;
    env.center = &center;
    // Any other protocol yields null, which is how device 3 on protocol 5 comes to have no
    // adapter. The fixture keeps ownership of the adapters returned.
    env.adapter = [this](int protocol) -> CNetSdkInterface* {
      return protocol == 2 ? adapter2.get() : protocol == 0 ? adapter0.get() : nullptr;
    };
    // Starts the record afresh after the adapters and channels are set up, so that a test counts
    // only its own calls. The stream handle is scripted after the reset, the same order as above.
    control.Reset();
    control.ScriptResult("Qelv_StartRealPlay", kStream);
  }
  void TearDown() override {
    // Delivers events still queued for the surfaces while these exist; they are members and go
    // only after TearDown.
    QCoreApplication::processEvents();
    dlclose(module);
  }

  QString RecordDir() { return loaded.Tree().Path(QStringLiteral("records/manual")); }
  // Gives the port the pool would hand out next, or -1 when none is free. Asking does not take the
  // port: repeated calls give the same answer until a session opens or closes.
  int FreePort() {
    int port = -1;
    return pool.GetFreePort(&port) == 0 ? port : -1;
  }

  // The declaration order matters here: context reads tree, loaded fills center, and pool takes
  // players and context, so each must be built before its user and is destroyed after it.
  coretest::TempTree tree;
  CAppContext context{tree.ProgramFolder()};
  CDataCenter center;
  coretest::LoadedDataCenter loaded{center, kDevices};
  FakeAdapterControl control{FakeAdapterPath()};
  void* module = nullptr;
  std::unique_ptr<CNetSdkInterface> adapter2, adapter0;
  mediatest::FakePlayers players;
  CDecodeChannelPool pool{players, [] { return int64_t{0}; }, &context};
  media::LiveSessionEnv env;
  mediatest::FakeSurface first, second;
};

TEST_F(Session, OpensInOrderAndTwoWindowsShareTheStream) {
  CRealPlaySession session(1, 2, env);
  session.SetStreamType(2);
  ASSERT_EQ(session.OpenVideo(&first, 11), 0);
  EXPECT_EQ(session.StreamHandle(), kStream);
  EXPECT_EQ(session.Port(), 0);
  EXPECT_EQ(FreePort(), 1);  // the port is marked used
  // The start call carries the login handle first; the two 2s come from the session's second
  // constructor argument and from SetStreamType.
  const auto start = control.LastArgs("Qelv_StartRealPlay");
  ASSERT_GE(start.size(), 4u);
  EXPECT_EQ(start[0], kLogin);
  EXPECT_EQ(start[1], 2);
  EXPECT_EQ(start[2], 2);
  EXPECT_EQ(start[3], 0);
  std::vector<std::string> names;
  // The registration of the password callback is left out, so the comparison below fixes only that
  // the player's stream is opened before play starts.
  for (const auto& call : FakePlayerCalls())
    if (call.name != "PlayApi_SetNeedDecodePasswordCallbackFun") names.push_back(call.name);
  EXPECT_EQ(names, (std::vector<std::string>{"PlayApi_OpenStreamEx", "PlayApi_StartPlay"}));

  session.AddWindow(&second, 12);
  EXPECT_EQ(session.GetWindowCount(), 2);
  // CloseVideo returns the number of windows left. While that is above 0, the device stream must
  // go on for the others; only the close that returns 0 stops it and frees the port.
  EXPECT_EQ(session.CloseVideo(&first), 1);
  EXPECT_EQ(control.CallCount("Qelv_StopRealPlay"), 0);
  EXPECT_TRUE(session.HasWindow(&second));

  EXPECT_EQ(session.CloseVideo(&second), 0);
  EXPECT_EQ(control.CallCount("Qelv_StopRealPlay"), 1);
  EXPECT_EQ(control.LastArgs("Qelv_StopRealPlay"), (std::vector<long long>{kStream, kLogin, 2}));
  EXPECT_EQ(FreePort(), 0);
  EXPECT_FALSE(pool.GetChannel(0)->IsOpened());
  // A closed session has port -1 and not 0, because 0 is a valid port, the very one used above.
  EXPECT_EQ(session.Port(), -1);
  EXPECT_EQ(session.StreamHandle(), 0);
}

TEST_F(Session, LiveDataReachesThePortsChannel) {
  CRealPlaySession session(1, 0, env);
  ASSERT_EQ(session.OpenVideo(&first, 11), 0);
  const unsigned char data[8] = {};
  // The callback is static and finds its session through the last argument. The data then goes to
  // the player under the session's port 0, with size 8 and type 2 unchanged.
  EXPECT_EQ(CRealPlaySession::RealDataCallback(kStream, 2, data, 8, &session), 1);
  const auto inputs = FakePlayerCalls("PlayApi_InputData");
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].args[0], 0);
  EXPECT_EQ(inputs[0].args[2], 8);
  EXPECT_EQ(inputs[0].args[3], 2);
  mediatest::ScriptFakePlayer("PlayApi_InputData", 0);
  EXPECT_EQ(session.OnRealData(2, data, 8), 0);  // full
}

TEST_F(Session, FailedOpensLeaveNothingBehind) {
  struct Row {
    const char* what;
    int device;
    std::function<void()> prepare;
    int result;
    // Expected PlayApi_CloseStream calls: 1 if the player's stream was already open when the step
    // failed, 0 if the open never got that far. The refused device stream has 1, so the player is
    // opened before the device is asked.
    size_t closes;
  };
  const Row rows[] = {
      {"refused stream", 1, [this] { control.ScriptResult("Qelv_StartRealPlay", 0); }, media::kOpenVideoFailed, 1},
      {"unknown device", 9, [] {}, media::kOpenVideoFailed, 0},
      {"no adapter", 3, [] {}, media::kOpenVideoFailed, 0},
      {"player refuses", 1, [] { mediatest::ScriptFakePlayer("PlayApi_OpenStreamEx", 0); }, media::kOpenVideoFailed,
       0},
      {"start refused", 1, [] { mediatest::ScriptFakePlayer("PlayApi_StartPlay", 0); }, media::kOpenVideoFailed, 1},
  };
  for (const Row& row : rows) {
    // Both resets and the default handle come before prepare, which overrides them for its row. In
    // the other order the "refused stream" row would get kStream back and open normally.
    mediatest::ResetFakePlayer();
    control.Reset();
    control.ScriptResult("Qelv_StartRealPlay", kStream);
    row.prepare();
    CRealPlaySession session(row.device, 0, env);
    EXPECT_EQ(session.OpenVideo(&first, 11), row.result) << row.what;
    // All rows share one pool, so a port leaked by one row would make this 1 in the next rows too.
    EXPECT_EQ(FreePort(), 0) << row.what;
    EXPECT_EQ(pool.GetChannel(0)->GetWindowCount(), 0) << row.what;
    EXPECT_FALSE(pool.GetChannel(0)->IsOpened()) << row.what;
    EXPECT_EQ(FakePlayerCalls("PlayApi_CloseStream").size(), row.closes) << row.what;
    EXPECT_EQ(session.StreamHandle(), 0) << row.what;
    QCoreApplication::processEvents();
  }
}

TEST_F(Session, NoFreePortFails) {
  // A 0 marks the port as used. With all live ports taken, the open must fail before it reaches
  // the player.
  for (int port = 0; port < media::kLivePortCount; ++port) pool.SetPortFree(port, 0);
  CRealPlaySession session(1, 0, env);
  EXPECT_EQ(session.OpenVideo(&first, 11), media::kOpenVideoFailed);
  EXPECT_TRUE(FakePlayerCalls("PlayApi_OpenStreamEx").empty());
  // A session that holds no stream frees no port when closed.
  EXPECT_EQ(session.CloseVideo(nullptr), 0);
  EXPECT_EQ(FreePort(), -1);
}

TEST_F(Session, CloseWithoutAWindowStopsEverything) {
  CRealPlaySession session(1, 0, env);
  ASSERT_EQ(session.OpenVideo(&first, 11), 0);
  session.AddWindow(&second, 12);
  // A null window means all of them: both windows go in one call, and the device is told to stop
  // once, not once per window.
  EXPECT_EQ(session.CloseVideo(nullptr), 0);
  EXPECT_EQ(control.CallCount("Qelv_StopRealPlay"), 1);
  EXPECT_EQ(pool.GetChannel(0)->GetWindowCount(), 0);
  EXPECT_EQ(FreePort(), 0);
}

TEST_F(Session, ReplaceWindowKeepsTheStream) {
  CRealPlaySession session(1, 0, env);
  ASSERT_EQ(session.OpenVideo(&first, 11), 0);
  // The swap must not pass through a state without windows that ends the stream, so no stop is
  // sent and the channel stays open. From then on the second surface is the one to close.
  session.ReplaceWindow(&first, &second);
  EXPECT_FALSE(session.HasWindow(&first));
  EXPECT_TRUE(session.HasWindow(&second));
  EXPECT_EQ(control.CallCount("Qelv_StopRealPlay"), 0);
  EXPECT_TRUE(pool.GetChannel(0)->IsOpened());
  session.CloseVideo(&second);
}

TEST_F(Session, VolumeLevels) {
  CRealPlaySession session(1, 0, env);
  ASSERT_EQ(session.OpenVideo(&first, 11), 0);
  // The rows fit ten levels of 65535 / 10 = 6553.5 each: 6553 is still level 1 and 6554 is 2; 9 ×
  // 6553.5 = 58981.5 parts 58981 (level 9) from 58982 (level 10). Volume 0 also reads as 1, the
  // lowest level.
  const struct {
    int volume;
    int level;
  } reads[] = {{0, 1}, {6553, 1}, {6554, 2}, {32765, 5}, {58981, 9}, {58982, 10}, {65535, 10}};
  for (const auto& row : reads) {
    mediatest::ScriptFakePlayer("PlayApi_GetVolume", row.volume);
    int level = -1;
    ASSERT_TRUE(session.GetVolume(&level));
    EXPECT_EQ(level, row.level) << row.volume;
  }
  // Writing uses the step rounded down, so each value stays inside its own level: 10 × 6553 =
  // 65530 reads as 10. A step of 6554 would already turn level 1 into 2.
  for (int level = 1; level <= 10; ++level) {
    ASSERT_TRUE(session.SetVolume(level));
    EXPECT_EQ(FakePlayerCalls("PlayApi_SetVolume").back().args[1], level * 6553);
    int read = -1;
    session.GetVolume(&read);
    EXPECT_EQ(read, level);
  }
  session.CloseVideo(nullptr);
}

TEST_F(Session, SoundSendsOnlyForProtocolZero) {
  CRealPlaySession gate(1, 0, env);
  ASSERT_EQ(gate.OpenVideo(&first, 11), 0);
  EXPECT_TRUE(gate.OpenSound(false));
  EXPECT_EQ(control.CallCount("QELV_AudioEnableSend"), 0);
  // On protocol 2 this is false even though OpenSound succeeded; on protocol 0, below, it is true.
  EXPECT_FALSE(gate.CloseSound());
  gate.CloseVideo(nullptr);

  CRealPlaySession zero(2, 0, env);
  ASSERT_EQ(zero.OpenVideo(&first, 11), 0);
  // With true the sound opens but the device is not told; only false sends the enable call, with 1
  // to switch on, and CloseSound sends 0.
  EXPECT_TRUE(zero.OpenSound(true));
  EXPECT_EQ(control.CallCount("QELV_AudioEnableSend"), 0);
  EXPECT_TRUE(zero.OpenSound(false));
  EXPECT_EQ(control.LastArgs("QELV_AudioEnableSend"), (std::vector<long long>{kStream, 1}));
  EXPECT_TRUE(zero.CloseSound());
  EXPECT_EQ(control.LastArgs("QELV_AudioEnableSend"), (std::vector<long long>{kStream, 0}));
  mediatest::ScriptFakePlayer("PlayApi_PlaySound", 0);
  EXPECT_FALSE(zero.OpenSound(false));
  zero.CloseVideo(nullptr);
}

TEST(RecordName, FormatAndSafeDeviceNames) {
  const QDateTime at(QDate(2014, 1, 1), QTime(12, 0, 0));
  // The parts are the protocol in two digits, the safe device name, the channel counted from 1
  // (channel 0 gives 1), date and time. Type 1 gives .avi; 0 and the unknown 5 give .h264.
  EXPECT_EQ(media::RecordFileName(2, QStringLiteral("Gate"), 0, at, 0), QStringLiteral("02_Gate_1_20140101_120000.h264"));
  EXPECT_EQ(media::RecordFileName(2, QStringLiteral("Gate"), 3, at, 1), QStringLiteral("02_Gate_4_20140101_120000.avi"));
  // A "%1" in a device name must come through as it is; chained QString::arg calls would take it
  // for a place to fill in.
  EXPECT_EQ(media::RecordFileName(11, QStringLiteral("%1x"), 0, at, 5), QStringLiteral("11_%1x_1_20140101_120000.h264"));
  // Each unfit character becomes one underscore, so the five after z give five. An empty name and
  // the folder names "." and ".." become a single "_", while letters such as ü stay.
  const struct {
    const char* name;
    const char* safe;
  } rows[] = {{"a/b:c", "a_b_c"}, {"..", "_"}, {".", "_"}, {"", "_"}, {"x\\y*z?\"<>|", "x_y_z_____"},
              {"tab\tname", "tab_name"}, {"Tor Süd", "Tor Süd"}};
  for (const auto& row : rows)
    EXPECT_EQ(media::SafeNamePart(QString::fromUtf8(row.name)), QString::fromUtf8(row.safe)) << row.name;
}

TEST_F(Session, RecordingsAreNamedForLocalPlayback) {
  CRealPlaySession gate(1, 0, env);
  ASSERT_EQ(gate.OpenVideo(&first, 11), 0);
  ASSERT_TRUE(gate.StartRecord(1));
  EXPECT_TRUE(gate.IsRecording());
  EXPECT_TRUE(QFileInfo(RecordDir()).isDir());
  EXPECT_TRUE(gate.RecordFileName().startsWith(QStringLiteral("02_Gate_1_")));
  EXPECT_TRUE(gate.RecordFileName().endsWith(QStringLiteral(".avi")));
  const auto record = FakePlayerCalls("PlayApi_StartDataRecord").back();
  EXPECT_EQ(QString::fromStdString(record.text), RecordDir() + QLatin1Char('/') + gate.RecordFileName());
  EXPECT_EQ(record.args[1], 1);
  ASSERT_TRUE(gate.StopRecord());
  EXPECT_FALSE(gate.IsRecording());
  ASSERT_TRUE(gate.StartRecord(-1));  // the remembered type
  EXPECT_TRUE(gate.RecordFileName().endsWith(QStringLiteral(".avi")));
  // The recording before this one is still running: starting again needs no StopRecord and gives a
  // new file name with the new type.
  ASSERT_TRUE(gate.StartRecord(0));
  EXPECT_TRUE(gate.RecordFileName().endsWith(QStringLiteral(".h264")));
  gate.CloseVideo(nullptr);

  CRealPlaySession odd(2, 0, env);
  ASSERT_EQ(odd.OpenVideo(&first, 11), 0);
  ASSERT_TRUE(odd.StartRecord(0));
  // The name "a/b:c" must lose its slash, or the file would land in a subfolder; the folder check
  // below covers that.
  EXPECT_TRUE(odd.RecordFileName().startsWith(QStringLiteral("00_a_b_c_1_")));
  EXPECT_EQ(QFileInfo(QString::fromStdString(FakePlayerCalls("PlayApi_StartDataRecord").back().text)).absolutePath(),
            RecordDir());
  // A refused start leaves the session not recording, although the recording before it had been
  // running.
  mediatest::ScriptFakePlayer("PlayApi_StartDataRecord", 0);
  EXPECT_FALSE(odd.StartRecord(0));
  EXPECT_FALSE(odd.IsRecording());
  odd.CloseVideo(nullptr);
}

TEST_F(Session, DecodePasswordBlock) {
  CRealPlaySession session(1, 0, env);
  EXPECT_TRUE(session.OpenVideo(&first, 11) == 0);
  // Mode 2 is passed to the player as 1 and 3 as 2; the others, among them 1 and the unknown 7,
  // are passed as 0.
  const struct {
    int mode;
    long long passed;
  } rows[] = {{0, 0}, {2, 1}, {3, 2}, {1, 0}, {7, 0}};
  char password[256];
  // Each byte differs, so a shifted or cut copy is noticed. The last one, 256, wraps to 0, and
  // there is no other zero in the array: all 256 bytes count, not a terminated string.
  for (int i = 0; i < 256; ++i) password[i] = static_cast<char>(i + 1);
  for (const auto& row : rows) {
    mediatest::ResetFakePlayer();
    ASSERT_TRUE(session.SetDecodePassword(row.mode, password, nullptr, 0));
    const auto params = FakePlayerCalls("PlayApi_SetParam");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].args[1], 10);
    EXPECT_EQ(params[0].args[2], row.passed) << row.mode;
    EXPECT_EQ(params[1].args[1], 11);
  }
  // This is the block from the last row, mode 7: the password is handed over even when the mode
  // passed is 0.
  const auto block = mediatest::FakePlayerPasswordBlock();
  ASSERT_EQ(block.size(), 1032u);
  for (int i = 0; i < 1032; ++i) {
    // The password fills bytes 8 to 263 (8 + 256 = 264) and the rest is zero: byte 8 holds 1, byte
    // 262 holds 255 and byte 263 the wrapped 0.
    const int expected = i >= 8 && i < 264 ? static_cast<unsigned char>(i - 8 + 1) : 0;
    ASSERT_EQ(block[i], expected) << i;
  }
  ASSERT_TRUE(session.SetDecodePassword(2, nullptr, &second, 12));  // no password: all zero, window added
  for (unsigned char b : mediatest::FakePlayerPasswordBlock()) ASSERT_EQ(b, 0);
  EXPECT_TRUE(session.HasWindow(&second));
  session.CloseVideo(nullptr);
}

}  // namespace
