#pragma once
// The world of a talk or playback session against devsim: two SK devices (protocol 11) with
// recordings of the last days from 08:00 to 20:00, device 1 in 30-minute files, device 2 in
// 1-minute files; both logged in through the staged adapter and listed online in a data center
// with their talk formats, and a decode pool over the staged player.
#include <QString>

#include <memory>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/records/ProtocolIds.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/RealPlaySession.h"
#include "app/sdk/SdkManager.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/sim/support/DevsimProcess.h"

namespace mediatest {

inline constexpr const char* kSkDevices[] = {"Sk-P", "Sk-Q"};
inline constexpr int kSkFileMinutes[] = {30, 1};

// A decode pool over an SDK manager's players and the session environment that reaches the
// manager's adapters and a data center.
class SdkSessionPool {
 public:
  SdkSessionPool(CSdkManager* manager, CDataCenter* center, CAppContext* context, int channels)
      : m_players(manager), m_pool(m_players, CDecodeChannelPool::Clock(), context) {
    m_pool.CreateChannels(channels);
    env.pool = &m_pool;
    env.center = center;
    env.adapter = [manager](int protocol) { return manager->GetNetSdk(protocol); };
  }

  media::LiveSessionEnv env;

 private:
  media::SdkManagerPlayerSource m_players;
  CDecodeChannelPool m_pool;
};

// devsim, a program folder for the context, and the SDK manager with the adapter in use.
struct DevsimSdkWorld {
  // Loads the SDK beside `programFolder`; false with `error` when the protocol has no adapter.
  bool LoadAdapter(const QString& programFolder, int protocol, std::string* error) {
    manager = std::make_unique<CSdkManager>(programFolder, &protocols);
    manager->LoadAllSdk();
    adapter = manager->GetNetSdk(protocol);
    if (adapter == nullptr) *error = "no adapter staged for protocol " + std::to_string(protocol);
    return adapter != nullptr;
  }

  simtest::DevsimProcess sim;
  coretest::TempTree tree;
  CAppContext context{tree.ProgramFolder()};
  CDataCenter protocols;
  std::unique_ptr<CSdkManager> manager;
  CNetSdkInterface* adapter = nullptr;
};

class DevsimSessionBench : public DevsimSdkWorld {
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
    if (!LoadAdapter(folder, protocol::kSk, error)) return false;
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
    sessions = std::make_unique<SdkSessionPool>(manager.get(), &center, &context, 80);
    env = sessions->env;
    return true;
  }

  ~DevsimSessionBench() {
    sessions.reset();
    for (int login : logins)
      if (adapter != nullptr && login > 0) adapter->Qelv_Logout(login);
  }

  int logins[2] = {};
  int talkFormats[2] = {};
  CDataCenter center;
  std::unique_ptr<coretest::LoadedDataCenter> loaded;
  std::unique_ptr<SdkSessionPool> sessions;
  media::LiveSessionEnv env;
};

}  // namespace mediatest
