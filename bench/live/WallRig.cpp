/*
 * Runs the program's main window inside the benchmark process over a device list written into a
 * scratch tree, and plays channels through the same tree and display calls a user's clicks reach.
 * The constructor must write the data file before the data center loads it, and the pages it looks
 * up in the new window are what the later calls drive. Waits run a nested event loop on the
 * calling thread, so the window keeps working meanwhile. Online has to succeed before channels are
 * opened or closed, and open_ carries the number of playing windows from one call to the next.
 */
#include "bench/live/WallRig.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <fstream>
#include <mutex>

#include "app/bus/ProgramModules.h"
#include "app/bus/RouterMaker.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/live/DeviceTreeWidget.h"
#include "app/live/DisplayWidget.h"
#include "app/live/LiveConstants.h"
#include "app/live/panel/RTMonitorOption.h"
#include "app/mainwnd/window/MainWidget.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "app/widgets/TipsDlg.h"
#include "bench/live/WallConstants.h"

namespace fs = std::filesystem;

namespace livewall {

void RunEvents(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The condition is tested before the clock, so it is tried at least once even with a deadline of
// 0. Between tries events run for 50 ms, so the return can come a little after the deadline.
bool WaitFor(const std::function<bool()>& condition, int deadlineMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    RunEvents(50);
  }
  return true;
}

Wall::Wall(const fs::path& tree, const simtest::Endpoint& device) {
  CDataCenter* center = CDataCenter::GetInstance();
  center->SetProgramFolder(QString::fromStdString((tree / "bin").string()));
  const fs::path user = tree / "User" / "admin";
  fs::create_directories(user);
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before the loads below.
  std::ofstream(user / "data.xml")
      << R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />)"
      << R"(<OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)"
      << "<Device ID=\"" << kDeviceId << "\" bIp=\"0\" MAC=\"\" DevName=\"" << kDeviceName << "\" Adress=\""
      << device.ip << "\" Port=\"" << device.port << "\" UserName=\"admin\" PassWord=\"right\" TotalChannel=\""
      << kChannels << "\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"" << kProtocolId << "\" DevType=\""
      << kDeviceType << "\" OrgID=\"0\" /></DeviceInfo>";
  center->SetCurrentUserName(QStringLiteral("admin"));
  center->SetUserFolder(QString::fromStdString(user.string()));
  center->LoadGroups();
  center->LoadDevices();
  center->LoadVideoGroupChannels();
  const QString scratch = QString::fromStdString((tree / "storage").string());
  center->GetConfig().Modify([&scratch](CONFIG_INFO& c) {
    c.storage.strPicturePath = scratch;
    c.storage.strManualRecordPath = scratch;
  });
  // Any question the program asks is answered with OK; none is expected.
  TipsDlg::SetAnswerer([](TipsDlg&) { return 1; });
  CAppContext::GetInstance()->SetRouterMaker(MakeRouterMaker(CreateProgramBusModule));
  window_ = std::make_unique<CMainWidget>();
  window_->show();
  window_->LoginAllDevices();
  // Either cast gives null when the window shows another page; Online then answers false at once
  // instead of waiting.
  display_ = qobject_cast<CDisplayWidget*>(window_->CurrentCentrePage());
  auto* panel = qobject_cast<CRTMonitorOption*>(window_->CurrentOptionPage());
  tree_widget_ = panel != nullptr ? panel->DeviceTree() : nullptr;
}

Wall::~Wall() {
  // The window goes first, while the answerer is still installed, and the events after it let
  // deferred work finish.
  window_.reset();
  RunEvents(200);
  TipsDlg::SetAnswerer(TipsDlg::Answerer());
}

bool Wall::Online(int deadlineMs) {
  if (display_ == nullptr || tree_widget_ == nullptr) return false;
  // ChannelItems gives all 64 rows or none, so a partly filled tree counts as not online.
  return WaitFor([this] { return ChannelItems().size() == static_cast<size_t>(kChannels); }, deadlineMs);
}

// Uses both pages unchecked, so Online must have returned true before.
void Wall::DeviceMenu(int code) {
  display_->slot_setActiveWnd(0);
  tree_widget_->TriggerMenu(tree_widget_->DeviceItem(kDeviceId), code);
}

// A double click toggles a channel, so only the difference from open_ is clicked. Going from 64 to
// 16 double-clicks channels 16 to 63 and opens nothing; going back to 64 activates windows 16 to
// 63 in turn and opens each one's channel. n must not exceed kChannels.
void Wall::PlayFirst(int n) {
  const std::vector<QTreeWidgetItem*> items = ChannelItems();
  if (items.empty()) return;  // the device went offline: nothing plays, the stretch fails
  for (int c = n; c < open_; ++c) tree_widget_->DoubleClickItem(items[static_cast<size_t>(c)]);
  for (int c = open_; c < n; ++c) {
    display_->slot_setActiveWnd(c);
    tree_widget_->DoubleClickItem(items[static_cast<size_t>(c)]);
  }
  open_ = n;
}

// Only records the count, so that a later PlayFirst knows which channels to close.
void Wall::SetAllOpen() { open_ = kChannels; }

int Wall::DeviceRows() const {
  CLiveTreeItem* device = tree_widget_ != nullptr ? tree_widget_->DeviceItem(kDeviceId) : nullptr;
  return device != nullptr ? device->childCount() : -1;
}

QSize Wall::CellSize() const {
  CAppContext* context = CAppContext::GetInstance();
  // The lock is held until the size has been copied out, since the record and its surface are read
  // through shared pointers.
  std::lock_guard<std::recursive_mutex> lock(context->WndLock());
  const CPlayWndInfo* record = context->GetWndInfo(0);
  return record != nullptr && record->pSurface != nullptr ? record->pSurface->size() : QSize();
}

// The device's channel rows by channel number; empty unless every channel has its row.
std::vector<QTreeWidgetItem*> Wall::ChannelItems() const {
  std::vector<QTreeWidgetItem*> items(kChannels, nullptr);
  CLiveTreeItem* device = tree_widget_->DeviceItem(kDeviceId);
  size_t found = 0;
  for (int i = 0; device != nullptr && i < device->childCount(); ++i) {
    auto* child = static_cast<CLiveTreeItem*>(device->child(i));
    const TREE_NODE_INFO* node = child->node();
    // A second row for the same channel is passed over, so found counts distinct channels and
    // reaching kChannels proves that no slot is null.
    if (node->type == live::kNodeChannel && node->channel >= 0 && node->channel < kChannels &&
        items[static_cast<size_t>(node->channel)] == nullptr) {
      items[static_cast<size_t>(node->channel)] = child;
      ++found;
    }
  }
  return found == static_cast<size_t>(kChannels) ? items : std::vector<QTreeWidgetItem*>();
}

}  // namespace livewall
