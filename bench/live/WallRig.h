#pragma once
// The program as its start-up makes it, over the wall's device: the data center with the device
// list, the bus with the program's modules, and the main window, logged in as "admin"; the
// device tree and the display driven as a user drives them.
#include <QSize>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "tests/sim/support/DevsimProcess.h"

class CDeviceTreeWidget;
class CDisplayWidget;
class CMainWidget;
class QTreeWidgetItem;

namespace livewall {

// Waits with the event loop running, as the program's own loop does.
void RunEvents(int ms);
// False when `condition` still fails at the deadline.
bool WaitFor(const std::function<bool()>& condition, int deadlineMs);

class Wall {
 public:
  Wall(const std::filesystem::path& tree, const simtest::Endpoint& device);
  ~Wall();
  Wall(const Wall&) = delete;
  Wall& operator=(const Wall&) = delete;

  // True once the device's channels are rows of the tree.
  bool Online(int deadlineMs);
  // The device's context menu entry, as the user picks it, window 0 active.
  void DeviceMenu(int code);
  // Channels 0..n-1 play in windows 0..n-1: the others are closed by a double click on their
  // channel, missing ones are opened by a click on their window and a double click on them.
  void PlayFirst(int n);
  // Every channel was opened by the device's "open all".
  void SetAllOpen();
  // Rows below the device in the tree (-1 without its row), for a failure's message.
  int DeviceRows() const;
  // The size of window 0's surface.
  QSize CellSize() const;

 private:
  std::vector<QTreeWidgetItem*> ChannelItems() const;

  std::unique_ptr<CMainWidget> window_;
  CDisplayWidget* display_ = nullptr;
  CDeviceTreeWidget* tree_widget_ = nullptr;
  int open_ = 0;
};

}  // namespace livewall
