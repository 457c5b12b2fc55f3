#pragma once
// The world of a talk or playback session in tests: a data center with three devices, the fake
// adapter plug-in as protocol 2's adapter, the recording player (id 7) as its player and a decode
// pool over it. 1: online on protocol 2 with talk formats; 2: on protocol 2, never logged in;
// 3: protocol 5, which has no adapter.
#include <QCoreApplication>
#include <dlfcn.h>

#include <memory>

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/RealPlaySession.h"
#include "app/sdk/NetSdkInterface.h"
#include "tests/app/bus/support/FakeAdapterControl.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/media/FakePlayer.h"

namespace mediatest {

inline const char* kSessionDevices = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="10" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0" />
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="127.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="2" DevType="1" OrgID="0" />
  <Device ID="2" bIp="0" MAC="" DevName="Yard" Adress="127.0.0.2" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="2" DevType="1" OrgID="0" />
  <Device ID="3" bIp="0" MAC="" DevName="Lost" Adress="127.0.0.3" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="5" DevType="1" OrgID="0" />
</DeviceInfo>
)";

inline constexpr int kLogin = 41;
inline constexpr int kTalkHandle = 55;
inline constexpr int kPlayer = 7;

class SessionTestBench {
 public:
  SessionTestBench() {
    mediatest::ResetFakePlayer();
    players.AddPlayer(kPlayer);
    players.SetDecode(2, kPlayer);
    module = dlopen(FakeAdapterPath().c_str(), RTLD_NOW);
    P2P_CONFIG p2p;
    adapter = std::make_unique<CNetSdkInterface>(2, module, p2p);
    pool.CreateChannels(80);
    for (int id : {1, 2, 3}) center.EditDevice(id, [](DEVICE_INFO& d) { d.LoginHandle = kLogin; });
    for (int id : {1, 3}) center.SetDeviceState(id, core::kDeviceOnline);
    // Device 1 knows 16-bit PCM (type 0), A-law (2) and mu-law (4); the others none.
    TALK_AUDIO_CAPS caps{};
    caps.Count = 3;
    caps.Formats[0] = {0, 16, 8000, 0};
    caps.Formats[1] = {2, 16, 8000, 0};
    caps.Formats[2] = {4, 16, 8000, 0};
    center.SetTalkAudioCaps(1, &caps);
    env.pool = &pool;
    env.center = &center;
    env.adapter = [this](int protocol) -> CNetSdkInterface* { return protocol == 2 ? adapter.get() : nullptr; };
    control.Reset();
    control.ScriptResult("Qelv_StartTalk", kTalkHandle);
    mediatest::ResetFakePlayer();
  }
  ~SessionTestBench() {
    QCoreApplication::processEvents();
    adapter.reset();
    dlclose(module);
  }

  coretest::TempTree tree;
  CAppContext context{tree.ProgramFolder()};
  CDataCenter center;
  coretest::LoadedDataCenter loaded{center, kSessionDevices};
  FakeAdapterControl control{FakeAdapterPath()};
  void* module = nullptr;
  std::unique_ptr<CNetSdkInterface> adapter;
  mediatest::FakePlayers players;
  CDecodeChannelPool pool{players, [] { return int64_t{0}; }, &context};
  media::LiveSessionEnv env;
};

}  // namespace mediatest
