#pragma once
// The world of a talk or playback session against devsim: two SK devices (protocol 11) with
// recordings of the last days from 08:00 to 20:00, device 1 in 30-minute files, device 2 in
// 1-minute files; both logged in through the staged adapter and listed online in a data center
// with their talk formats, and a decode pool over the staged player.
#include <QString>

#include <memory>
#include <string>

#include "app/bus/sdk/SdkManager.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/RealPlaySession.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/sim/support/DevsimProcess.h"

namespace mediatest {

inline constexpr int kSkProtocol = 11;
inline constexpr const char* kSkDevices[] = {"Sk-P", "Sk-Q"};
inline constexpr int kSkFileMinutes[] = {30, 1};

class DevsimSessionBench {
 public:
  // Starts devsim and loads the SDK beside `programFolder` (empty: the staged program's);
  // false with `error` when something did not start.
  bool Start(std::string* error, const QString& programFolder = QString()) {
    std::string xml = "<DevSim>";
    for (int i = 0; i < 2; ++i)
      xml += simtest::DeviceXml(kSkDevices[i], "SK", "talk=\"1\"",
                                "<Channels count=\"1\" width=\"352\" height=\"288\" fps=\"25\" "
                                "subWidth=\"176\" subHeight=\"144\" subFps=\"10\"/><Record days=\"2\" "
                                "from=\"08:00\" to=\"20:00\" fileMinutes=\"" +
                                    std::to_string(kSkFileMinutes[i]) + "\"/>");
    if (!sim.start(xml + "</DevSim>", error)) return false;
    const QString folder =
        programFolder.isEmpty() ? QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR")) + "/bin" : programFolder;
    manager = std::make_unique<CSdkManager>(folder, &protocols);
    manager->LoadAllSdk();
    adapter = manager->GetNetSdk(kSkProtocol);
    if (adapter == nullptr) {
      *error = "no SK adapter staged";
      return false;
    }
    std::string list = R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
        <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)";
    for (int i = 0; i < 2; ++i) {
      const simtest::Endpoint at = sim.device(kSkDevices[i]);
      LOGIN_DEVICE_INFO info{};
      logins[i] = adapter->Qelv_LoginDevice(at.ip.c_str(), at.port, "admin", "right", &info, 0);
      if (logins[i] <= 0) {
        *error = std::string("login refused by ") + kSkDevices[i];
        return false;
      }
      list += "<Device ID=\"" + std::to_string(i + 1) + "\" bIp=\"0\" MAC=\"\" DevName=\"" + kSkDevices[i] +
              "\" Adress=\"" + at.ip + "\" Port=\"" + std::to_string(at.port) +
              "\" UserName=\"admin\" PassWord=\"right\" TotalChannel=\"1\" DigitChannel=\"0\" "
              "AlarmChannel=\"0\" DevFac=\"11\" DevType=\"1\" OrgID=\"0\" />";
    }
    loaded = std::make_unique<coretest::LoadedDataCenter>(center, (list + "</DeviceInfo>").c_str());
    for (int i = 0; i < 2; ++i) {
      const int handle = logins[i];
      center.EditDevice(i + 1, [handle](DEVICE_INFO& d) { d.LoginHandle = handle; });
      center.SetDeviceState(i + 1, core::kDeviceOnline);
      TALK_AUDIO_CAPS caps{};
      if (adapter->Qelv_GetDevConfig(handle, QELV_CFG_TALK_CAPS, 0, nullptr, &caps, 1000, 0, false))
        center.SetTalkAudioCaps(i + 1, &caps);
      talkFormats[i] = caps.Count;
    }
    players = std::make_unique<media::SdkManagerPlayerSource>(manager.get());
    pool = std::make_unique<CDecodeChannelPool>(*players, CDecodeChannelPool::Clock(), &context);
    pool->CreateChannels(80);
    env.pool = pool.get();
    env.center = &center;
    CSdkManager* sdk = manager.get();
    env.adapter = [sdk](int protocol) { return sdk->GetNetSdk(protocol); };
    return true;
  }

  ~DevsimSessionBench() {
    pool.reset();
    for (int login : logins)
      if (adapter != nullptr && login > 0) adapter->Qelv_Logout(login);
  }

  simtest::DevsimProcess sim;
  coretest::TempTree tree;
  CAppContext context{tree.ProgramFolder()};
  CDataCenter protocols;
  std::unique_ptr<CSdkManager> manager;
  CNetSdkInterface* adapter = nullptr;
  int logins[2] = {};
  int talkFormats[2] = {};
  CDataCenter center;
  std::unique_ptr<coretest::LoadedDataCenter> loaded;
  std::unique_ptr<media::SdkManagerPlayerSource> players;
  std::unique_ptr<CDecodeChannelPool> pool;
  media::LiveSessionEnv env;
};

}  // namespace mediatest
