#pragma once
// What the end-to-end live tests share: devsim with one CIF device per family and one SDK
// manager over the staged adapters and player for the program (LiveSim), and per test a device
// of one family logged in through its adapter's wrapper, listed in a data center, with a channel
// pool and the live session's environment (LiveRig).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/NewPlayer.h"
#include "app/media/PlayerSource.h"
#include "app/media/RealPlaySession.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/support/StagedSdkManager.h"

namespace mediatest {

struct LiveFamily {
  const char* device;
  const char* family;
  int protocolId;
};
inline const LiveFamily kLiveFamilies[] = {
    {"Gt-L", "GT", 9}, {"Klw-L", "KLW", 10}, {"Sk-L", "SK", 11}, {"Yoko-L", "YOKO", 7}};

// Colours among a sample of a picture's pixels (at most 16): a picture has many, an empty cell one.
inline int DistinctColours(const std::vector<uint32_t>& p) {
  std::vector<uint32_t> seen;
  for (size_t i = 0; i < p.size() && seen.size() < 16; i += 97)
    if (std::find(seen.begin(), seen.end(), p[i]) == seen.end()) seen.push_back(p[i]);
  return static_cast<int>(seen.size());
}

// Reads a cell's pixels as 0xRRGGBB.
using PixelReader = std::function<std::vector<uint32_t>(QWidget& cell)>;

// Waits until the cell shows a picture (many colours) other than `before`; its pixels.
// Reads the cell every 100 ms until `done` holds for its pixels (10 s at most); the last read.
template <typename Done>
std::vector<uint32_t> WaitForPixels(const PixelReader& read, QWidget& cell, Done done) {
  std::vector<uint32_t> p;
  for (int i = 0; i < 100; ++i) {
    QTest::qWait(100);
    p = read(cell);
    if (done(p)) return p;
  }
  return p;
}

inline std::vector<uint32_t> WaitForPicture(const PixelReader& read, QWidget& cell,
                                            const std::vector<uint32_t>& before = {}) {
  return WaitForPixels(read, cell, [&before](const std::vector<uint32_t>& p) {
    return DistinctColours(p) >= 4 && p != before;
  });
}

class LiveSim {
 public:
  // Starts devsim and loads the staged adapters once for the program; what went wrong is kept
  // for Error().
  static void Start() {
    error_.clear();
    sim_ = new simtest::DevsimProcess;
    std::string xml = "<DevSim>";
    for (const LiveFamily& f : kLiveFamilies)
      xml += simtest::DeviceXml(f.device, f.family, "",
                                "<Channels count=\"2\" width=\"352\" height=\"288\" fps=\"25\" "
                                "subWidth=\"176\" subHeight=\"144\" subFps=\"10\"/>");
    if (!sim_->start(xml + "</DevSim>", &error_)) {
      if (error_.empty()) error_ = "devsim did not start";
      return;
    }
    manager_ = testsupport::NewStagedSdkManager();
  }
  static void Stop() {
    delete manager_;
    manager_ = nullptr;
    delete sim_;
    sim_ = nullptr;
  }
  // Empty when Start() succeeded.
  static const std::string& Error() { return error_; }
  static simtest::DevsimProcess* Sim() { return sim_; }
  static CSdkManager* Manager() { return manager_; }

 private:
  static inline simtest::DevsimProcess* sim_ = nullptr;
  static inline CSdkManager* manager_ = nullptr;
  static inline std::string error_;
};

class LiveRig {
 public:
  // Logs the family's device in and lists it as device 1 with 2 channels.
  void Open(const LiveFamily& f) {
    CSdkManager* manager = LiveSim::Manager();
    adapter = manager->GetNetSdk(f.protocolId);
    ASSERT_NE(adapter, nullptr) << f.family;
    const simtest::Endpoint at = LiveSim::Sim()->device(f.device);
    LOGIN_DEVICE_INFO info{};
    login = adapter->Qelv_LoginDevice(at.ip.c_str(), at.port, "admin", "right", &info, 0);
    ASSERT_GT(login, 0) << f.family;
    const std::string list = std::string(R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
        <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)") +
                             "<Device ID=\"1\" bIp=\"0\" MAC=\"\" DevName=\"" + f.device + "\" Adress=\"" + at.ip +
                             "\" Port=\"" + std::to_string(at.port) +
                             "\" UserName=\"admin\" PassWord=\"right\" TotalChannel=\"2\" DigitChannel=\"0\" "
                             "AlarmChannel=\"0\" DevFac=\"" +
                             std::to_string(f.protocolId) + "\" DevType=\"1\" OrgID=\"0\" /></DeviceInfo>";
    loaded = std::make_unique<coretest::LoadedDataCenter>(center, list.c_str());
    center.EditDevice(1, [this](DEVICE_INFO& d) { d.LoginHandle = login; });
    players = std::make_unique<media::SdkManagerPlayerSource>(manager);
    pool = std::make_unique<CDecodeChannelPool>(*players, CDecodeChannelPool::Clock(), &context);
    ASSERT_TRUE(pool->CreateChannels(80));
    env.pool = pool.get();
    env.center = &center;
    env.adapter = [manager](int protocol) { return manager->GetNetSdk(protocol); };
    NewPlayer::GetInstance();
  }

  // Frees the channels, then logs out.
  void Close() {
    pool.reset();
    QCoreApplication::processEvents();
    if (adapter != nullptr && login > 0) adapter->Qelv_Logout(login);
    login = 0;
  }

  ~LiveRig() { Close(); }

  coretest::TempTree tree;
  CAppContext context{tree.ProgramFolder()};
  CDataCenter center;
  std::unique_ptr<coretest::LoadedDataCenter> loaded;
  CNetSdkInterface* adapter = nullptr;
  int login = 0;
  std::unique_ptr<media::SdkManagerPlayerSource> players;
  std::unique_ptr<CDecodeChannelPool> pool;
  media::LiveSessionEnv env;
};

}  // namespace mediatest
