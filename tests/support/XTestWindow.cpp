/*
 * Creates and changes an X window over its own xcb connection and reads window contents and state
 * back from the server. Each change made through XTestWindow ends in RoundTrip, so the server has
 * handled it before the method returns and other connections see the result. The free functions
 * take a window id from whatever client made it and open a short-lived connection for each call.
 */
#include "tests/support/XTestWindow.h"

#include <cstdlib>

#include "platform/draw/XConnection.h"

namespace testsupport {

namespace {

std::vector<uint32_t> GetPixels(xcb_connection_t* connection, uint32_t window, int width, int height) {
  // The drawing layer does not wait for its puts: they are on screen once its connection synced.
  platform::XConnection::SyncShared();
  std::vector<uint32_t> out;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), ~0u),
      nullptr);
  // No reply means that the server refused the request, for instance because the rectangle reaches
  // outside the window.
  if (image == nullptr) return out;
  const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
  // Copies only if the server sent four bytes for each pixel: 10 x 5 pixels need 200 bytes. A
  // shallower format gives less and leaves the result empty.
  if (xcb_get_image_data_length(image) >= width * height * 4) out.assign(data, data + static_cast<size_t>(width) * height);
  free(image);
  // The top byte carries no colour and may hold anything, so it is cleared to make values
  // comparable: 0xFF112233 becomes 0x00112233.
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

}  // namespace

XTestWindow::XTestWindow(int width, int height, xcb_window_t parent, int x, int y) {
  connection_ = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even on failure, which must still be disconnected. The id stays
  // 0 then, and the destructor destroys no window.
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  id_ = xcb_generate_id(connection_);
  const uint32_t black = screen->black_pixel;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id_, parent != 0 ? parent : screen->root,
                    static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL, &black);
  xcb_map_window(connection_, id_);
  RoundTrip();
}

XTestWindow::~XTestWindow() {
  // Destroyed explicitly and confirmed by a round trip: a window left to the disconnect is torn down
  // whenever the server gets to it, so another client could still find it for a while.
  if (!xcb_connection_has_error(connection_) && id_ != 0) {
    xcb_destroy_window(connection_, id_);
    RoundTrip();
  }
  xcb_disconnect(connection_);
}

void XTestWindow::RoundTrip() const {
  // The focus itself is of no interest. The server handles a connection's requests in order, so a
  // reply to this one shows that all earlier ones are done; waiting for it also sends whatever xcb
  // still had buffered.
  free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::vector<uint32_t> XTestWindow::Pixels(int width, int height) const {
  return GetPixels(connection_, id_, width, height);
}

void XTestWindow::Resize(int width, int height) {
  // The values must stand in the order of their mask bits, width before height.
  const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  xcb_configure_window(connection_, id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  RoundTrip();
}

void XTestWindow::Move(int x, int y) {
  // Negative positions survive the cast: -5 is sent as 0xFFFFFFFB, whose low 16 bits the server
  // reads as -5 again.
  const uint32_t place[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
  xcb_configure_window(connection_, id_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  RoundTrip();
}

void XTestWindow::Unmap() {
  xcb_unmap_window(connection_, id_);
  RoundTrip();
}

void XTestWindow::Map() {
  xcb_map_window(connection_, id_);
  RoundTrip();
}

void XTestWindow::Reparent(xcb_window_t parent, int x, int y) {
  // The position is relative to the new parent. A mapped window is unmapped by the server for the
  // move and mapped again afterwards.
  xcb_reparent_window(connection_, id_, parent, static_cast<int16_t>(x), static_cast<int16_t>(y));
  RoundTrip();
}

std::vector<uint32_t> ReadWindowPixels(uint32_t window, int width, int height) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  std::vector<uint32_t> out;
  // A failed connection and a refused read both end in an empty result.
  if (!xcb_connection_has_error(connection)) out = GetPixels(connection, window, width, height);
  xcb_disconnect(connection);
  return out;
}

bool WindowExists(uint32_t window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool exists = false;
  if (!xcb_connection_has_error(connection)) {
    // Asking for the geometry serves as the existence test: an unknown id brings an error instead
    // of a reply, which shows here as null. A failed connection also counts as not existing.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    exists = geometry != nullptr;
    free(geometry);
  }
  xcb_disconnect(connection);
  return exists;
}

bool WindowViewable(uint32_t window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool viewable = false;
  if (!xcb_connection_has_error(connection)) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    // Checking for null first makes a window that is already gone count as not viewable.
    viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
  }
  xcb_disconnect(connection);
  return viewable;
}

}  // namespace testsupport
