// Drawing into a native window: a port started with a window handle shows its pictures there.
// Runs on an Xvfb of its own.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include <libyuv/convert_argb.h>

#include "player/PlayerConstants.h"
#include "player/port/Port.h"
#include "tests/player/support/PictureCollector.h"
#include "tests/player/support/TestStream.h"

namespace {

// An Xvfb server on a free display number, stopped by the destructor.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char buf[16] = {};
    if (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], buf, sizeof buf - 1) > 0) {
      name_ = std::string(":") + std::to_string(std::atoi(buf));
    }
    close(fds[0]);
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct Window {
  xcb_connection_t* connection = nullptr;
  xcb_window_t id = 0;

  Window(int width, int height) {
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    id = xcb_generate_id(connection);
    const uint32_t black = screen->black_pixel;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, &black);
    xcb_map_window(connection, id);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));  // round trip
  }
  ~Window() { xcb_disconnect(connection); }

  // The window's pixels as 0x00RRGGBB values.
  std::vector<uint32_t> Pixels(int width, int height) {
    std::vector<uint32_t> out;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), ~0u),
        nullptr);
    if (image == nullptr) return out;
    const uint32_t* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
    out.assign(data, data + static_cast<size_t>(width) * height);
    free(image);
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
  }
};

struct LastPicture {
  static void Display(int, char* frame, int size, int width, int height, int, int, void* user) {
    auto* self = static_cast<LastPicture*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->data.assign(frame, frame + size);
    self->width = width;
    self->height = height;
    self->collector.Display(0, frame, size, width, height, 0, 0, &self->collector);
  }
  std::mutex mutex;
  std::vector<uint8_t> data;
  int width = 0;
  int height = 0;
  playtest::PictureCollector collector;
};

TEST(WindowPainter, PicturesAppearInTheWindow) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
  setenv("DISPLAY", display.name().c_str(), 1);
  constexpr int kW = 352;
  constexpr int kH = 288;
  Window window(kW, kH);
  ASSERT_NE(window.id, 0u);

  const auto frames = playtest::EncodeH264(kW, kH, 3);
  playapi::Port port(40);
  LastPicture last;
  ASSERT_TRUE(port.OpenStream(7680000, playapi::kModeLive, &LastPicture::Display, &last));
  EXPECT_FALSE(port.Start(0x7FFFFFF));  // no such window
  ASSERT_TRUE(port.Start(window.id));
  const auto stream = playtest::FramedStream(frames, kW, kH, 25, 0);
  ASSERT_TRUE(port.Input(stream.data(), stream.size()));
  ASSERT_TRUE(last.collector.WaitFor(3));
  ASSERT_TRUE(port.Stop());  // the painter is gone, every draw request has been sent

  std::vector<uint8_t> bgra(static_cast<size_t>(kW) * kH * 4);
  {
    std::lock_guard<std::mutex> lock(last.mutex);
    const uint8_t* y = last.data.data();
    const uint8_t* u = y + kW * kH;
    const uint8_t* v = u + kW * kH / 4;
    libyuv::I420ToARGB(y, kW, u, kW / 2, v, kW / 2, bgra.data(), kW * 4, kW, kH);
  }
  const std::vector<uint32_t> pixels = window.Pixels(kW, kH);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kW) * kH);
  for (size_t i : {size_t{0}, size_t{kW * 100 + 50}, size_t{kW * kH - 1}}) {
    const uint32_t expected = bgra[4 * i] | bgra[4 * i + 1] << 8 | static_cast<uint32_t>(bgra[4 * i + 2]) << 16;
    EXPECT_EQ(pixels[i], expected) << i;
  }
}

}  // namespace
