/*
 * Draws pictures into a window over a private xcb connection. OpenWindowPainter connects and
 * checks that the window exists, then gives the connection to the painter, which closes it. Each
 * Draw asks for the window's present size, scales the I420 picture if the sizes differ, converts
 * it to 32-bit pixels and sends these in bands. The two buffers are kept between calls, which
 * saves allocations.
 */
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

#include "player/output/WindowPainter.h"

namespace playapi {

namespace {

// xcb reports a bad window as a value, never through a process-wide error handler, so the
// host program's own X error handling stays untouched.
class XcbPainter : public WindowPainter {
 public:
  XcbPainter(xcb_connection_t* connection, xcb_window_t window) : connection_(connection), window_(window) {
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, window_, 0, nullptr);
  }
  ~XcbPainter() override {
    xcb_free_gc(connection_, gc_);
    // A round trip: the server has drawn everything sent before the connection goes.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    xcb_disconnect(connection_);
  }

  void Draw(const Picture& picture) override {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
    // No reply means that the window or the connection has gone; the picture is skipped.
    if (geometry == nullptr) return;
    const int width = geometry->width;
    const int height = geometry->height;
    const uint8_t depth = geometry->depth;
    free(geometry);
    if (width < 2 || height < 2 || (depth != 24 && depth != 32)) return;
    // I420 chroma covers two pixels each way, so an odd size is rounded down: 641 becomes 640 and
    // the last column is left undrawn.
    const int w = width & ~1;
    const int h = height & ~1;
    const uint8_t* y = picture.Y();
    const uint8_t* u = picture.U();
    const uint8_t* v = picture.V();
    if (w != picture.width || h != picture.height) {
      scaled_.width = w;
      scaled_.height = h;
      scaled_.data.resize(scaled_.Size());
      libyuv::I420Scale(picture.Y(), picture.width, picture.U(), picture.width / 2, picture.V(), picture.width / 2,
                        picture.width, picture.height, scaled_.Y(), w, scaled_.U(), w / 2, scaled_.V(), w / 2, w, h,
                        libyuv::kFilterBilinear);
      y = scaled_.Y();
      u = scaled_.U();
      v = scaled_.V();
    }
    bgra_.resize(static_cast<size_t>(w) * h * 4);
    // libyuv's ARGB lies in memory as blue, green, red, alpha.
    libyuv::I420ToARGB(y, w, u, w / 2, v, w / 2, bgra_.data(), w * 4, w, h);
    // One request may not exceed the server's maximum length: send bands of rows.
    const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * 4 - 64;
    const int rowsPerBand = std::max(1, static_cast<int>(maxBytes / (static_cast<size_t>(w) * 4)));
    for (int row = 0; row < h; row += rowsPerBand) {
      const int rows = std::min(rowsPerBand, h - row);
      xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(w),
                    static_cast<uint16_t>(rows), 0, static_cast<int16_t>(row), 0, depth,
                    static_cast<uint32_t>(rows) * w * 4, bgra_.data() + static_cast<size_t>(row) * w * 4);
    }
    xcb_flush(connection_);
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_gcontext_t gc_;
  Picture scaled_;
  std::vector<uint8_t> bgra_;
};

}  // namespace

std::unique_ptr<WindowPainter> OpenWindowPainter(uintptr_t window) {
  // X ids have 32 bits; a larger value would be cut down to some other id.
  if (window == 0 || window > UINT32_MAX) return nullptr;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even on failure, and it must be released with xcb_disconnect.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  const xcb_window_t id = static_cast<xcb_window_t>(window);
  xcb_generic_error_t* error = nullptr;
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), &error);
  free(error);
  if (geometry == nullptr) {
    xcb_disconnect(connection);
    return nullptr;
  }
  free(geometry);
  return std::make_unique<XcbPainter>(connection, id);
}

}  // namespace playapi
