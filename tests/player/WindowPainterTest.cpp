// Drawing into a native window: a port started with a window handle shows its pictures there.
// Runs on an Xvfb of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include <libyuv/convert_argb.h>

#include "player/PlayerConstants.h"
#include "player/port/Port.h"
#include "tests/player/support/PictureCollector.h"
#include "tests/player/support/TestStream.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTestWindow.h"

namespace {

// Keeps the raw bytes of the newest picture, which the window's pixels are compared with, and
// passes each picture on to a collector that can be waited for.
struct LastPicture {
  static void Display(int, char* frame, int size, int width, int height, int, int, void* user) {
    auto* self = static_cast<LastPicture*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->data.assign(frame, frame + size);
    self->width = width;
    self->height = height;
    // Called after the bytes are stored, so once the collector has counted three pictures, `data`
    // holds the third.
    self->collector.Display(0, frame, size, width, height, 0, 0, &self->collector);
  }
  std::mutex mutex;
  std::vector<uint8_t> data;
  int width = 0;
  int height = 0;
  playtest::PictureCollector collector;
};

TEST(WindowPainter, PicturesAppearInTheWindow) {
  testsupport::VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
  // X clients find their server through DISPLAY, so it has to be set before the port opens the
  // window.
  setenv("DISPLAY", display.name().c_str(), 1);
  constexpr int kW = 352;
  constexpr int kH = 288;
  testsupport::XTestWindow window(kW, kH);
  ASSERT_NE(window.id(), 0u);

  const auto frames = playtest::EncodeH264(kW, kH, 3);
  playapi::Port port(40);
  LastPicture last;
  ASSERT_TRUE(port.OpenStream(7680000, playapi::kModeLive, &LastPicture::Display, &last));
  // The failed start must leave the port stopped but open, since the next line starts it again.
  EXPECT_FALSE(port.Start(0x7FFFFFF));  // no such window
  ASSERT_TRUE(port.Start(window.id()));
  const auto stream = playtest::FramedStream(frames, kW, kH, 25, 0);
  ASSERT_TRUE(port.Input(stream.data(), stream.size()));
  ASSERT_TRUE(last.collector.WaitFor(3));
  ASSERT_TRUE(port.Stop());  // the painter is gone, every draw request has been sent

  std::vector<uint8_t> bgra(static_cast<size_t>(kW) * kH * 4);
  {
    std::lock_guard<std::mutex> lock(last.mutex);
    const uint8_t* y = last.data.data();
    // I420 layout: 101376 bytes of Y, then U and V with 25344 bytes each.
    const uint8_t* u = y + kW * kH;
    const uint8_t* v = u + kW * kH / 4;
    libyuv::I420ToARGB(y, kW, u, kW / 2, v, kW / 2, bgra.data(), kW * 4, kW, kH);
  }
  const std::vector<uint32_t> pixels = window.Pixels(kW, kH);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kW) * kH);
  // First pixel, row 100 column 50, and last pixel.
  for (size_t i : {size_t{0}, size_t{kW * 100 + 50}, size_t{kW * kH - 1}}) {
    // libyuv's ARGB lies in memory as B, G, R, A; this builds 0x00RRGGBB, the form in which the
    // window's pixels are read.
    const uint32_t expected = bgra[4 * i] | bgra[4 * i + 1] << 8 | static_cast<uint32_t>(bgra[4 * i + 2]) << 16;
    EXPECT_EQ(pixels[i], expected) << i;
  }
}

}  // namespace
