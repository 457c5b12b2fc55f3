#pragma once
// Memory of a 32-bit image the X server reads from: a MIT-SHM segment when the server takes one,
// else plain memory sent in bands of put-image requests, each within the request size limit.
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "platform/draw/DrawDevice.h"
#include "platform/draw/XConnection.h"

namespace platform {

class XImageBuffer {
 public:
  XImageBuffer(XConnection& connection, int width, int height, bool useShm);
  ~XImageBuffer();
  XImageBuffer(const XImageBuffer&) = delete;
  XImageBuffer& operator=(const XImageBuffer&) = delete;

  bool Valid() const { return memory_ != nullptr; }
  bool Shared() const { return segment_ != 0; }
  uint8_t* Memory() const { return memory_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return width_ * 4; }

  // Puts the image at (0, 0) of the drawable. From shared memory the request is only sent:
  // waiting for the server's answer would cost each frame a round trip, which on a loaded
  // machine is many milliseconds. The answer is taken by Settle; a failure of the previous put
  // is returned by the next one.
  DrawResult Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth);
  // Waits until the server has read the last put (free when a later answer already came), so
  // the memory may be written again; the put's result, until the next put reports it.
  DrawResult Settle();

 private:
  bool AttachShared(size_t bytes);
  DrawResult PutBands(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth);

  XConnection& connection_;
  int width_;
  int height_;
  uint8_t* memory_ = nullptr;
  std::vector<uint8_t> plain_;
  int shmId_ = -1;
  uint32_t segment_ = 0;  // xcb_shm_seg_t
  bool putPending_ = false;
  xcb_void_cookie_t put_{};
  DrawResult putResult_ = DrawResult::kOk;  // of a put settled before it could be reported
};

// The error of a checked request, as a value.
DrawResult CheckRequest(xcb_connection_t* connection, xcb_void_cookie_t cookie);

}  // namespace platform
