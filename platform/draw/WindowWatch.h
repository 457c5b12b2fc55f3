#pragma once
// Where one window is and whether it is shown, kept from the server's structure events of the
// window and of its ancestors (a hidden parent hides it, a moved one moves it) instead of a
// round trip to the server for every frame. The server is asked again only after such an event
// arrived; a window found destroyed stays gone.
#include <xcb/xcb.h>

#include <cstdint>

#include "platform/draw/DrawDevice.h"
#include "platform/draw/XConnection.h"

namespace platform {

class WindowWatch {
 public:
  explicit WindowWatch(XConnection& connection) : connection_(connection) {}

  // Starts watching the window; its root and depth. kBadWindow when it does not exist.
  DrawResult Watch(xcb_window_t window, xcb_window_t* root, uint8_t* depth);
  // The window's area in screen coordinates and whether it is viewable.
  DrawResult Rect(DrawRect* screen, bool* viewable);
  // The window is known to be gone (a put into it failed).
  void MarkGone() { gone_ = true; }
  bool Gone() const { return gone_; }

 private:
  // Asks for structure events of the window and every ancestor below the root.
  bool SelectAncestors();
  DrawResult Query();

  XConnection& connection_;
  xcb_window_t window_ = 0;
  xcb_window_t root_ = 0;
  bool known_ = false;
  bool gone_ = false;
  XConnection::Changes seen_;
  DrawRect rect_;
  bool viewable_ = false;
};

}  // namespace platform
