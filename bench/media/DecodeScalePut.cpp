/*
 * Draws decoded pictures into bare X windows through shared memory, as the drawing end of the
 * decoder threads in RunDecoders. Each thread makes its own window object, so connection, image
 * and buffers are used by one thread and need no lock. A picture is scaled into a private buffer,
 * converted into the shared image and put; the next picture waits until the server reports that it
 * has read the image.
 */
#include "bench/media/DecodeScalePut.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

#include <cstdlib>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace livebench {

namespace {

// One window on a connection of its own, drawn from a shared-memory image of its size.
class ShmWindow : public PictureSink {
 public:
  // Width and height are rounded down to even numbers because the chroma planes have half of each:
  // a cell of 236 by 126 needs 29736 bytes of luma and 44604 in all. Each early return leaves
  // segment_ at 0, which Show takes as having no usable window.
  explicit ShmWindow(const CellRect& cell)
      : width_(cell.width & ~1), height_(cell.height & ~1), scaled_(static_cast<size_t>(width_) * height_ * 3 / 2) {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_) || width_ <= 0 || height_ <= 0) return;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (shm == nullptr || !shm->present) return;
    completion_ = static_cast<uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    depth_ = screen->root_depth;
    window_ = xcb_generate_id(connection_);
    // The values must stand in the order of their mask bits, background before override-redirect.
    // The latter keeps a window manager from moving or framing the window.
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, static_cast<int16_t>(cell.x),
                      static_cast<int16_t>(cell.y), static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection_, window_);
    gc_ = xcb_generate_id(connection_);
    const uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
    shmId_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmId_ < 0) return;
    void* address = shmat(shmId_, nullptr, 0);
    // Marked for removal while attached: Linux keeps the segment until the last detach and still
    // lets the server attach by its id, so nothing stays behind if the process dies.
    shmctl(shmId_, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) return;
    memory_ = static_cast<uint8_t*>(address);
    segment_ = xcb_generate_id(connection_);
    // The checked request waits for the server's answer, so a server that cannot reach this memory
    // is noticed here and not at the first put.
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment_, static_cast<uint32_t>(shmId_), 0));
    if (error != nullptr) {
      free(error);
      segment_ = 0;
    }
  }

  ~ShmWindow() override {
    if (connection_ == nullptr) return;
    if (!xcb_connection_has_error(connection_)) {
      // The server may still be reading the image, so the last put is awaited before the segment
      // is detached. On a broken connection only the local memory and the connection itself are
      // released.
      AwaitCompletion();
      if (segment_ != 0) xcb_shm_detach(connection_, segment_);
      if (gc_ != 0) xcb_free_gc(connection_, gc_);
      if (window_ != 0) xcb_destroy_window(connection_, window_);
      xcb_flush(connection_);
    }
    if (memory_ != nullptr) shmdt(memory_);
    xcb_disconnect(connection_);
  }

  // Returns true once the put is sent, which is before the server has drawn it; false keeps the
  // caller from counting the picture.
  bool Show(const AVFrame& frame) override {
    if (segment_ == 0) return false;
    AwaitCompletion();
    uint8_t* y = scaled_.data();
    uint8_t* u = y + static_cast<size_t>(width_) * height_;
    uint8_t* v = u + static_cast<size_t>(width_ / 2) * (height_ / 2);
    libyuv::I420Scale(frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1], frame.data[2],
                      frame.linesize[2], frame.width, frame.height, y, width_, u, width_ / 2, v, width_ / 2, width_,
                      height_, libyuv::kFilterBilinear);
    libyuv::I420ToARGB(y, width_, u, width_ / 2, v, width_ / 2, memory_, width_ * 4, width_, height_);
    const auto w = static_cast<uint16_t>(width_);
    const auto h = static_cast<uint16_t>(height_);
    // The 1 after the format asks for a completion event, without which AwaitCompletion would wait
    // forever.
    xcb_shm_put_image(connection_, window_, gc_, w, h, 0, 0, w, h, 0, 0, depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 1,
                      segment_, 0);
    xcb_flush(connection_);
    pending_ = true;
    return true;
  }

 private:
  // The server is done with the image once its completion event came.
  void AwaitCompletion() {
    while (pending_) {
      xcb_generic_event_t* event = xcb_wait_for_event(connection_);
      if (event == nullptr) break;  // the connection broke: nothing will come
      // The top bit only marks events sent by another client, so it is masked off before the
      // comparison. Other events are dropped.
      const bool done = (event->response_type & 0x7F) == completion_;
      free(event);
      if (done) break;
    }
    pending_ = false;
  }

  int width_;
  int height_;
  std::vector<uint8_t> scaled_;
  xcb_connection_t* connection_ = nullptr;
  uint8_t completion_ = 0;
  uint8_t depth_ = 24;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  int shmId_ = -1;
  uint8_t* memory_ = nullptr;
  // Stays 0 unless the server has attached the image.
  uint32_t segment_ = 0;
  bool pending_ = false;
};

}  // namespace

Result RunDecodeScalePut(const Clip& clip, int streams, int seconds) {
  // Called on the decoder's own thread, so each connection is opened, used and closed there.
  return RunDecoders(clip, streams, seconds, [streams](int stream) -> std::unique_ptr<PictureSink> {
    return std::make_unique<ShmWindow>(WindowCell(stream, streams));
  });
}

}  // namespace livebench
