#pragma once
// Drawing of the shown pictures into the native window given to PlayApi_StartPlay, scaled to the
// window's size, over the library's own X connection.
#include <cstdint>
#include <memory>

#include "player/decode/Picture.h"

namespace playapi {

class WindowPainter {
 public:
  virtual ~WindowPainter() = default;
  virtual void Draw(const Picture& picture) = 0;
};

// Null when there is no X display or the window does not exist there.
std::unique_ptr<WindowPainter> OpenWindowPainter(uintptr_t window);

}  // namespace playapi
