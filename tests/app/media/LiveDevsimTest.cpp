// Live video end to end: a devsim device of each family, logged in through the staged adapter's
// wrapper, streamed by a live session through the staged player into a cell surface on an
// Xvfb of its own; the window's pixels show a picture that moves. Screenshots go to the build
// folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "Mosaro/MyLabel.h"
#include "app/bus/sdk/NetSdkInterface.h"
#include "app/bus/sdk/SdkManager.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/NewPlayer.h"
#include "app/media/RealPlaySession.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/app/media/XvfbApp.h"
#include "tests/support/XTestWindow.h"

namespace {

using mediatest::XvfbApp;

struct Family {
  const char* device;
  const char* family;
  int protocolId;
};
const Family kFamilies[] = {{"Gt-L", "GT", 9}, {"Klw-L", "KLW", 10}, {"Sk-L", "SK", 11}, {"Yoko-L", "YOKO", 7}};

std::vector<uint32_t> Pixels(QWidget& w) {
  return testsupport::ReadWindowPixels(static_cast<uint32_t>(w.winId()), w.width(), w.height());
}

int DistinctColours(const std::vector<uint32_t>& p) {
  std::vector<uint32_t> seen;
  for (size_t i = 0; i < p.size() && seen.size() < 16; i += 97)
    if (std::find(seen.begin(), seen.end(), p[i]) == seen.end()) seen.push_back(p[i]);
  return static_cast<int>(seen.size());
}

void Save(const std::vector<uint32_t>& p, int w, int h, const std::string& name) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, p[static_cast<size_t>(y) * w + x]);
  image.save(QString::fromStdString(std::string(TAVREN_BUILD_DIR) + "/" + name));
}

class LiveDevsim : public ::testing::TestWithParam<Family> {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbApp::Up()) return;
    sim = new simtest::DevsimProcess;
    std::string xml = "<DevSim>";
    for (const Family& f : kFamilies)
      xml += simtest::DeviceXml(f.device, f.family, "",
                                "<Channels count=\"2\" width=\"352\" height=\"288\" fps=\"25\" "
                                "subWidth=\"176\" subHeight=\"144\" subFps=\"10\"/>");
    std::string error;
    if (!sim->start(xml + "</DevSim>", &error)) {
      startError = new std::string(error);
      return;
    }
    static CDataCenter protocols;
    manager = new CSdkManager(QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR")) + QStringLiteral("/bin"),
                              &protocols);
    manager->LoadAllSdk();
  }
  static void TearDownTestSuite() {
    delete manager;
    manager = nullptr;
    delete sim;
    sim = nullptr;
    delete startError;
    startError = nullptr;
  }

  // Logs the family's device in through its adapter's wrapper and lists it in the data center.
  void SetUp() override {
    if (!XvfbApp::Up()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_EQ(startError, nullptr) << *startError;
    const Family& f = GetParam();
    adapter = manager->GetNetSdk(f.protocolId);
    ASSERT_NE(adapter, nullptr) << f.family;
    const simtest::Endpoint at = sim->device(f.device);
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
    env.adapter = [this](int protocol) { return manager->GetNetSdk(protocol); };
    NewPlayer::GetInstance();
  }
  void TearDown() override {
    pool.reset();
    QCoreApplication::processEvents();
    if (adapter != nullptr && login > 0) adapter->Qelv_Logout(login);
  }

  std::unique_ptr<QMyLabel> Cell(int w, int h) {
    auto cell = std::make_unique<QMyLabel>(nullptr);
    cell->resize(w, h);
    cell->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(cell.get()));
    QCoreApplication::processEvents();
    return cell;
  }

  // Opens the main stream of channel 1 into the cell; the cell's first picture.
  std::vector<uint32_t> OpenMainStream(CRealPlaySession& session, QWidget& cell) {
    session.SetStreamType(1);
    EXPECT_EQ(session.OpenVideo(&cell, static_cast<uintptr_t>(cell.winId())), 0) << GetParam().family;
    const auto picture = WaitForPicture(cell);
    if (DistinctColours(picture) < 4) ADD_FAILURE() << GetParam().family << ": no picture";
    return picture;
  }

  // Waits until the cell shows a picture (many colours) other than `before`; its pixels.
  std::vector<uint32_t> WaitForPicture(QWidget& cell, const std::vector<uint32_t>& before = {}) {
    std::vector<uint32_t> p;
    for (int i = 0; i < 100; ++i) {
      QTest::qWait(100);
      p = Pixels(cell);
      if (DistinctColours(p) >= 4 && p != before) return p;
    }
    return p;
  }

  static simtest::DevsimProcess* sim;
  static std::string* startError;
  static CSdkManager* manager;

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

simtest::DevsimProcess* LiveDevsim::sim = nullptr;
std::string* LiveDevsim::startError = nullptr;
CSdkManager* LiveDevsim::manager = nullptr;

TEST_P(LiveDevsim, OpenVideoDrawsAMovingPictureIntoTheCell) {
  const Family& f = GetParam();
  auto cell = Cell(400, 300);
  CRealPlaySession session(1, 0, env);
  const auto first = OpenMainStream(session, *cell);
  if (HasFailure()) return;
  Save(first, 400, 300, std::string("live_") + f.family + ".png");
  const auto later = WaitForPicture(*cell, first);
  EXPECT_NE(later, first) << f.family << ": the picture does not change";

  // A second window shows the same stream; closing the first keeps it running.
  auto other = Cell(320, 240);
  session.AddWindow(other.get(), static_cast<uintptr_t>(other->winId()));
  EXPECT_GE(DistinctColours(WaitForPicture(*other)), 4) << f.family;
  EXPECT_EQ(session.CloseVideo(cell.get()), 1);
  EXPECT_EQ(session.CloseVideo(other.get()), 0);
  int port = -1;
  EXPECT_EQ(pool->GetFreePort(&port), 0);
  EXPECT_EQ(port, 0);
}

TEST_P(LiveDevsim, OutlineZoomResizeAndStreamFaults) {
  const Family& f = GetParam();
  auto cell = Cell(400, 300);
  CRealPlaySession session(1, 0, env);
  OpenMainStream(session, *cell);
  if (HasFailure()) return;

  // The selection outline is drawn over the moving picture.
  ASSERT_TRUE(session.DrawRectangle(cell.get(), QPoint(10, 10), QPoint(100, 80)));
  auto p = WaitForPicture(*cell, Pixels(*cell));
  EXPECT_EQ(p[10 * 400 + 50], 0x00FF00u) << f.family;
  EXPECT_EQ(p[80 * 400 + 100], 0x00FF00u) << f.family;
  ASSERT_TRUE(session.DrawRectangle(cell.get(), QPoint(0, 0), QPoint(0, 0)));

  // A zoomed picture still fills the window.
  ASSERT_TRUE(session.SetZoomRegion(cell.get(), QPoint(100, 50), QPoint(300, 200), true));
  p = WaitForPicture(*cell, Pixels(*cell));
  EXPECT_GE(DistinctColours(p), 2) << f.family;
  ASSERT_TRUE(session.SetZoomRegion(cell.get(), QPoint(0, 0), QPoint(0, 0), false));

  // A resized window is filled to its new size.
  cell->resize(600, 450);
  QTest::qWait(300);
  p = WaitForPicture(*cell);
  ASSERT_EQ(p.size(), 600u * 450);
  EXPECT_GE(DistinctColours(p), 4) << f.family;
  Save(p, 600, 450, std::string("live_") + f.family + "_resized.png");

  // A stalled stream keeps its last picture; a corrupt one crashes nothing.
  ASSERT_EQ(sim->command(std::string("stall ") + f.device + " on").rfind("OK", 0), 0u);
  QTest::qWait(400);
  const auto stalled = Pixels(*cell);
  QTest::qWait(400);
  EXPECT_EQ(Pixels(*cell), stalled) << f.family;
  EXPECT_GE(DistinctColours(stalled), 4) << f.family;
  sim->command(std::string("stall ") + f.device + " off");
  ASSERT_EQ(sim->command(std::string("corrupt ") + f.device + " on").rfind("OK", 0), 0u);
  QTest::qWait(1000);
  sim->command(std::string("corrupt ") + f.device + " off");

  // The device drops its connections; closing still frees the port.
  ASSERT_EQ(sim->command(std::string("drop ") + f.device).rfind("OK", 0), 0u);
  QTest::qWait(200);
  EXPECT_EQ(session.CloseVideo(cell.get()), 0);
  int port = -1;
  EXPECT_EQ(pool->GetFreePort(&port), 0);
  EXPECT_EQ(port, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, LiveDevsim, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.family); });

}  // namespace
