/*
 * Holds the pixels of one 32-bit image and sends them to an X drawable. The constructor tries
 * shared memory first and falls back to a plain byte vector; later calls tell the two apart by
 * whether segment_ is nonzero. A shared put is sent and left pending until Settle collects its
 * result, while a plain put waits for the server's answer to each band before it returns.
 */
#include "platform/draw/XImageBuffer.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace platform {

// Waits for the server's answer, so each call can cost a round trip. The cookie must come from a
// _checked request; xcb hands over the error block, which is freed here.
DrawResult CheckRequest(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  if (error == nullptr) return DrawResult::kOk;
  const uint8_t code = error->error_code;
  free(error);
  return ResultOfError(code);
}

XImageBuffer::XImageBuffer(XConnection& connection, int width, int height, bool useShm)
    : connection_(connection), width_(width), height_(height) {
  // The upper limit keeps the row offsets in PutBands within int16_t. A refused size leaves
  // memory_ null, so Valid() is false and Put returns kNoMemory.
  if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return;
  // Widened before multiplying: 32767 x 32767 x 4 is 4294705156, too large for an int.
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  if (useShm && connection_.HasShm() && AttachShared(bytes)) return;
  try {
    plain_.resize(bytes);
    memory_ = plain_.data();
  } catch (const std::bad_alloc&) {
    memory_ = nullptr;
  }
}

bool XImageBuffer::AttachShared(size_t bytes) {
  shmId_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shmId_ < 0) return false;
  void* address = shmat(shmId_, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(shmId_, IPC_RMID, nullptr);
    shmId_ = -1;
    return false;
  }
  xcb_connection_t* c = connection_.get();
  const uint32_t segment = xcb_generate_id(c);
  // The checked attach is waited for, so the server has attached or refused before the id is
  // marked for removal.
  const DrawResult attached = CheckRequest(c, xcb_shm_attach_checked(c, segment, static_cast<uint32_t>(shmId_), 0));
  // Marked for removal at once: the segment goes with the last detach, even after a crash.
  shmctl(shmId_, IPC_RMID, nullptr);
  if (attached != DrawResult::kOk) {
    // A server on another machine, or one that refuses: plain put-image instead.
    shmdt(address);
    shmId_ = -1;
    return false;
  }
  segment_ = segment;
  memory_ = static_cast<uint8_t*>(address);
  return true;
}

XImageBuffer::~XImageBuffer() {
  // The server must be done reading before the segment is detached and unmapped.
  Settle();
  if (segment_ != 0) {
    xcb_connection_t* c = connection_.get();
    CheckRequest(c, xcb_shm_detach_checked(c, segment_));
    connection_.ForgetSegment(segment_);
    shmdt(memory_);
  }
}

DrawResult XImageBuffer::Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth) {
  if (memory_ == nullptr) return DrawResult::kNoMemory;
  if (segment_ == 0) return PutBands(drawable, gc, depth);
  Settle();
  const DrawResult previous = putResult_;
  putResult_ = DrawResult::kOk;
  // When the previous put failed, this image is not sent; the stored result was reset above, so
  // the following call sends again.
  if (previous != DrawResult::kOk) return previous;
  xcb_connection_t* c = connection_.get();
  const auto w = static_cast<uint16_t>(width_);
  const auto h = static_cast<uint16_t>(height_);
  // Unchecked, with a completion event: the event tells that the server is done reading the
  // segment, an error event that the put failed, without a round trip or a reply to discard.
  // The request leaves with the puts of other windows due about now.
  put_ = xcb_shm_put_image(c, drawable, gc, w, h, 0, 0, w, h, 0, 0, depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment_, 0);
  putPending_ = true;
  connection_.FlushSoon();
  return DrawResult::kOk;
}

DrawResult XImageBuffer::Settle() {
  if (putPending_) {
    // Cleared first, so a second Settle returns the stored result without waiting.
    putPending_ = false;
    putResult_ = connection_.TakePutResult(segment_, put_.sequence);
  }
  return putResult_;
}

DrawResult XImageBuffer::PutBands(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth) {
  xcb_connection_t* c = connection_.get();
  const size_t rowBytes = static_cast<size_t>(Pitch());
  // With a width of 1000 and a limit of 262144 bytes, a row is 4000 bytes and a band 65 rows; a
  // height of 200 gives bands of 65, 65, 65 and 5. The minimum of 1 keeps the loop below
  // advancing.
  const int rowsPerBand = std::max(1, static_cast<int>(connection_.MaxImageBytes() / rowBytes));
  std::vector<xcb_void_cookie_t> cookies;
  for (int row = 0; row < height_; row += rowsPerBand) {
    const int rows = std::min(rowsPerBand, height_ - row);
    cookies.push_back(xcb_put_image_checked(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, static_cast<uint16_t>(width_),
                                            static_cast<uint16_t>(rows), 0, static_cast<int16_t>(row), 0, depth,
                                            static_cast<uint32_t>(rows * rowBytes), memory_ + row * rowBytes));
  }
  DrawResult result = DrawResult::kOk;
  // All bands are sent before the first answer is awaited. Every cookie is checked even after a
  // failure, and the first error is the one returned.
  for (xcb_void_cookie_t cookie : cookies) {
    const DrawResult r = CheckRequest(c, cookie);
    if (result == DrawResult::kOk) result = r;
  }
  return result;
}

}  // namespace platform
