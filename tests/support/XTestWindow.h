#pragma once
// A plain X window of a test's own on the current display, with a way to read its pixels back.
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace testsupport {

class XTestWindow {
 public:
  // A top-level window, or with a parent a child of it at (x, y).
  XTestWindow(int width, int height, xcb_window_t parent = 0, int x = 0, int y = 0);
  ~XTestWindow();
  XTestWindow(const XTestWindow&) = delete;
  XTestWindow& operator=(const XTestWindow&) = delete;

  xcb_window_t id() const { return id_; }
  // The pixels of the rectangle as 0x00RRGGBB values; empty when the server refuses.
  std::vector<uint32_t> Pixels(int width, int height) const;
  void Resize(int width, int height);
  void Move(int x, int y);
  void Unmap();
  void Map();
  void Reparent(xcb_window_t parent, int x, int y);

 private:
  void RoundTrip() const;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t id_ = 0;
};

// The pixels of any window of the display (a Qt widget's native window, say), as above.
std::vector<uint32_t> ReadWindowPixels(uint32_t window, int width, int height);
// Whether the server still has the window (another client's destruction may still be on its way).
bool WindowExists(uint32_t window);
// Whether the server shows the window (mapped, and all its ancestors too).
bool WindowViewable(uint32_t window);

}  // namespace testsupport
