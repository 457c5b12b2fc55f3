// The X11 drawing layer on an Xvfb of its own: pictures reach the window through shared memory
// and through banded put-image requests alike, scaled and cropped, with the GC outline on top;
// hidden and destroyed windows come back as values.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <libyuv/convert_argb.h>

#include "platform/draw/DrawDevice.h"
#include "platform/draw/XConnection.h"
#include "platform/draw/XImageBuffer.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTestWindow.h"

namespace {

using platform::DrawRect;
using platform::DrawResult;

// One server for the whole program: the layer's shared connection stays on its first display.
class Display : public ::testing::Environment {
 public:
  void SetUp() override {
    display_ = std::make_unique<testsupport::VirtualDisplay>();
    if (!display_->name().empty()) setenv("DISPLAY", display_->name().c_str(), 1);
  }
  void TearDown() override { display_.reset(); }
  static bool Up() { return getenv("DISPLAY") != nullptr && platform::XConnection::Shared() != nullptr; }

 private:
  std::unique_ptr<testsupport::VirtualDisplay> display_;
};
::testing::Environment* const kDisplay = ::testing::AddGlobalTestEnvironment(new Display);

// A YV12 picture: left half dark, right half bright; a red square in the top-left quarter.
struct Picture {
  int w;
  int h;
  std::vector<uint8_t> y, u, v;
  Picture(int width, int height) : w(width), h(height), y(w * h), u(w * h / 4, 128), v(w * h / 4, 128) {
    for (int row = 0; row < h; ++row) {
      for (int x = 0; x < w; ++x) y[row * w + x] = x < w / 2 ? 40 : 200;
    }
  }
  void Write(platform::DrawSurface& s) const {
    uint8_t* m = nullptr;
    int pitch = 0;
    ASSERT_EQ(s.Lock(&m, &pitch), DrawResult::kOk);
    for (int row = 0; row < h; ++row) std::copy(&y[row * w], &y[row * w] + w, m + row * pitch);
    uint8_t* vPlane = m + pitch * h;
    uint8_t* uPlane = vPlane + (pitch / 2) * (h / 2);
    for (int row = 0; row < h / 2; ++row) {
      std::copy(&v[row * w / 2], &v[row * w / 2] + w / 2, vPlane + row * pitch / 2);
      std::copy(&u[row * w / 2], &u[row * w / 2] + w / 2, uPlane + row * pitch / 2);
    }
    s.Unlock();
  }
  std::vector<uint32_t> Expected() const {
    std::vector<uint8_t> argb(static_cast<size_t>(w) * h * 4);
    libyuv::I420ToARGB(y.data(), w, u.data(), w / 2, v.data(), w / 2, argb.data(), w * 4, w, h);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < out.size(); ++i) out[i] = argb[4 * i] | argb[4 * i + 1] << 8 | argb[4 * i + 2] << 16;
    return out;
  }
};

struct Drawing {
  std::unique_ptr<platform::DrawDevice> device;
  std::unique_ptr<platform::DrawSurface> video;
  std::unique_ptr<platform::DrawSurface> rgb;
};

Drawing Open(uint32_t window, bool shm, int vw, int vh, int cw, int ch) {
  Drawing d;
  EXPECT_EQ(platform::CreateX11DrawDevice(&d.device, shm), DrawResult::kOk);
  EXPECT_EQ(d.device->SetCooperativeLevel(window), DrawResult::kOk);
  EXPECT_EQ(d.device->CreatePrimarySurface(), DrawResult::kOk);
  EXPECT_EQ(d.device->CreateSurface(platform::kFourCCYV12, vw, vh, &d.video), DrawResult::kOk);
  EXPECT_EQ(d.device->CreateSurface(platform::kFormatRgb32, cw, ch, &d.rgb), DrawResult::kOk);
  return d;
}

// Another client's change reaches the device as an event, which may come a moment after that
// client's own round trip: the rectangle is read until it shows the change (or 2 s pass).
template <typename Want>
bool RectBecomes(platform::DrawDevice& device, Want want) {
  for (int i = 0; i < 400; ++i) {
    DrawRect r;
    bool viewable = false;
    const DrawResult result = device.GetWindowRect(&r, &viewable);
    if (want(result, r, viewable)) return true;
    usleep(5000);
  }
  return false;
}

TEST(X11DrawDevice, PicturesReachTheWindowWithAndWithoutSharedMemory) {
  if (!Display::Up()) GTEST_SKIP() << "Xvfb could not be started";
  EXPECT_TRUE(platform::XConnection::Shared()->HasShm());
  constexpr int kW = 640;
  constexpr int kH = 480;
  for (bool shm : {true, false}) {
    // Without shared memory the picture travels in bands of 25 rows.
    if (!shm) platform::XConnection::Shared()->LimitImageBytes(64 * 1024);
    testsupport::XTestWindow window(kW, kH);
    Drawing d = Open(window.id(), shm, kW, kH, kW, kH);
    const Picture picture(kW, kH);
    picture.Write(*d.video);
    ASSERT_EQ(d.device->Blt(*d.rgb, *d.video, nullptr), DrawResult::kOk);
    ASSERT_EQ(d.device->Present(*d.rgb), DrawResult::kOk);
    EXPECT_EQ(window.Pixels(kW, kH), picture.Expected()) << "shared memory " << shm;
  }
}

TEST(X11DrawDevice, FormatsAndCaps) {
  if (!Display::Up()) GTEST_SKIP() << "Xvfb could not be started";
  testsupport::XTestWindow window(64, 64);
  std::unique_ptr<platform::DrawDevice> device;
  ASSERT_EQ(platform::CreateX11DrawDevice(&device), DrawResult::kOk);
  ASSERT_EQ(device->SetCooperativeLevel(window.id()), DrawResult::kOk);
  std::unique_ptr<platform::DrawSurface> s;
  EXPECT_EQ(device->CreateSurface(platform::kFourCCUYVY, 32, 32, &s), DrawResult::kUnsupported);
  EXPECT_EQ(device->CreateSurface(platform::kFourCCYUY2, 32, 32, &s), DrawResult::kUnsupported);
  EXPECT_EQ(device->CreateSurface(platform::kFourCCYV12, 31, 32, &s), DrawResult::kInvalid);
  EXPECT_EQ(device->CreateSurface(platform::kFourCCYV12, 32, 32, &s), DrawResult::kOk);
  EXPECT_EQ(device->CreateSurface(platform::kFormatRgb32, 0, 32, &s), DrawResult::kInvalid);
  uint32_t caps = 0;
  EXPECT_EQ(device->GetCaps(&caps), DrawResult::kOk);
  EXPECT_EQ(caps & (platform::kCapsBltFourCC | platform::kCapsStretchY), platform::kCapsBltFourCC | platform::kCapsStretchY);
  int w = 0, h = 0, bits = 0;
  EXPECT_EQ(device->GetDisplayMode(&w, &h, &bits), DrawResult::kOk);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(bits, 24);
}

TEST(X11DrawDevice, CropStretchAndOutline) {
  if (!Display::Up()) GTEST_SKIP() << "Xvfb could not be started";
  testsupport::XTestWindow window(200, 100);
  Drawing d = Open(window.id(), true, 64, 32, 200, 100);
  const Picture picture(64, 32);
  picture.Write(*d.video);
  // The dark left half alone, stretched over the whole window.
  const DrawRect left{0, 0, 32, 32};
  ASSERT_EQ(d.device->Blt(*d.rgb, *d.video, &left), DrawResult::kOk);
  ASSERT_EQ(d.device->DrawRectangle(*d.rgb, DrawRect{10, 10, 60, 40}, 0x00FF00), DrawResult::kOk);
  ASSERT_EQ(d.device->Present(*d.rgb), DrawResult::kOk);
  const auto pixels = window.Pixels(200, 100);
  ASSERT_EQ(pixels.size(), 200u * 100);
  const uint32_t dark = picture.Expected()[0];
  EXPECT_EQ(pixels[50 * 200 + 190], dark);  // the far right shows the left half
  EXPECT_EQ(pixels[10 * 200 + 30], 0x00FF00u);  // top edge of the outline
  EXPECT_EQ(pixels[40 * 200 + 60], 0x00FF00u);  // bottom-right corner, one pixel wide
  EXPECT_EQ(pixels[25 * 200 + 35], dark);       // inside stays picture
  EXPECT_EQ(pixels[11 * 200 + 30], dark);
  // Outlines last one frame: the next blit starts clean.
  ASSERT_EQ(d.device->Blt(*d.rgb, *d.video, &left), DrawResult::kOk);
  ASSERT_EQ(d.device->Present(*d.rgb), DrawResult::kOk);
  EXPECT_EQ(window.Pixels(200, 100)[10 * 200 + 30], dark);
}

TEST(X11DrawDevice, HiddenAndDestroyedWindowsAreValues) {
  if (!Display::Up()) GTEST_SKIP() << "Xvfb could not be started";
  std::unique_ptr<platform::DrawDevice> device;
  ASSERT_EQ(platform::CreateX11DrawDevice(&device), DrawResult::kOk);
  EXPECT_EQ(device->SetCooperativeLevel(0x7FFFFFF), DrawResult::kBadWindow);
  EXPECT_EQ(device->SetCooperativeLevel(uintptr_t{1} << 40), DrawResult::kBadWindow);
  std::unique_ptr<platform::DrawSurface> rgb;
  {
    auto window = std::make_unique<testsupport::XTestWindow>(120, 80);
    ASSERT_EQ(device->SetCooperativeLevel(window->id()), DrawResult::kOk);
    ASSERT_EQ(device->CreatePrimarySurface(), DrawResult::kOk);
    DrawRect r;
    bool viewable = false;
    ASSERT_EQ(device->GetWindowRect(&r, &viewable), DrawResult::kOk);
    EXPECT_EQ(r, (DrawRect{0, 0, 120, 80}));
    EXPECT_TRUE(viewable);
    window->Resize(300, 200);
    EXPECT_TRUE(RectBecomes(*device, [](DrawResult result, const DrawRect& now, bool) {
      return result == DrawResult::kOk && now.Width() == 300;
    }));
    window->Unmap();
    EXPECT_TRUE(RectBecomes(*device, [](DrawResult result, const DrawRect&, bool shown) {
      return result == DrawResult::kOk && !shown;
    }));
    ASSERT_EQ(device->CreateSurface(platform::kFormatRgb32, 300, 200, &rgb), DrawResult::kOk);
  }  // the window's connection closes: the window is destroyed
  EXPECT_TRUE(RectBecomes(*device, [](DrawResult result, const DrawRect&, bool) { return result == DrawResult::kBadWindow; }));
  EXPECT_NE(device->Present(*rgb), DrawResult::kOk);
}

// The device follows its window from structure events: changes of the window itself and of
// every ancestor, including one it was moved under after the start, each show in the next
// look; a destroyed window is refused.
TEST(X11DrawDevice, FollowsTheWindowAndItsAncestors) {
  if (!Display::Up()) GTEST_SKIP() << "Xvfb could not be started";
  testsupport::XTestWindow parent(200, 100);
  testsupport::XTestWindow other(200, 100);
  other.Move(300, 0);
  auto window = std::make_unique<testsupport::XTestWindow>(120, 80, parent.id(), 10, 20);
  std::unique_ptr<platform::DrawDevice> device;
  ASSERT_EQ(platform::CreateX11DrawDevice(&device), DrawResult::kOk);
  ASSERT_EQ(device->SetCooperativeLevel(window->id()), DrawResult::kOk);
  auto shown = [](const DrawRect& want) {
    return [want](DrawResult result, const DrawRect& r, bool viewable) {
      return result == DrawResult::kOk && viewable && r == want;
    };
  };
  const auto hidden = [](DrawResult result, const DrawRect&, bool viewable) {
    return result == DrawResult::kOk && !viewable;
  };
  EXPECT_TRUE(RectBecomes(*device, shown({10, 20, 130, 100})));
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<bool(DrawResult, const DrawRect&, bool)> want;
  };
  const Step steps[] = {
      {"window resized", [&] { window->Resize(60, 40); }, shown({10, 20, 70, 60})},
      {"window moved", [&] { window->Move(30, 0); }, shown({30, 0, 90, 40})},
      {"parent moved", [&] { parent.Move(100, 50); }, shown({130, 50, 190, 90})},
      {"parent unmapped", [&] { parent.Unmap(); }, hidden},
      {"parent mapped", [&] { parent.Map(); }, shown({130, 50, 190, 90})},
      {"window unmapped", [&] { window->Unmap(); }, hidden},
      {"window mapped", [&] { window->Map(); }, shown({130, 50, 190, 90})},
      {"moved under another parent", [&] { window->Reparent(other.id(), 5, 5); }, shown({305, 5, 365, 45})},
      {"new parent unmapped", [&] { other.Unmap(); }, hidden},
      {"new parent mapped", [&] { other.Map(); }, shown({305, 5, 365, 45})},
      {"window destroyed", [&] { window.reset(); },
       [](DrawResult result, const DrawRect&, bool) { return result == DrawResult::kBadWindow; }},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_TRUE(RectBecomes(*device, step.want)) << step.what;
  }
}

// A video surface reads a wrapped frame where it lies, and its own memory again after the wrap
// is let go.
TEST(X11DrawDevice, AVideoSurfaceDrawsAWrappedFrameInPlace) {
  if (!Display::Up()) GTEST_SKIP() << "Xvfb could not be started";
  constexpr int kW = 64;
  constexpr int kH = 32;
  testsupport::XTestWindow window(kW, kH);
  Drawing d = Open(window.id(), true, kW, kH, kW, kH);
  const Picture own(kW, kH);
  own.Write(*d.video);
  Picture wrapped(kW, kH);
  for (uint8_t& p : wrapped.y) p = static_cast<uint8_t>(255 - p);
  std::fill(wrapped.u.begin(), wrapped.u.end(), 90);
  ASSERT_EQ(d.video->Wrap(wrapped.y.data(), wrapped.u.data(), wrapped.v.data()), DrawResult::kOk);
  ASSERT_EQ(d.device->Blt(*d.rgb, *d.video, nullptr), DrawResult::kOk);
  ASSERT_EQ(d.device->Present(*d.rgb), DrawResult::kOk);
  EXPECT_EQ(window.Pixels(kW, kH), wrapped.Expected());
  ASSERT_EQ(d.video->Wrap(nullptr, nullptr, nullptr), DrawResult::kOk);
  ASSERT_EQ(d.device->Blt(*d.rgb, *d.video, nullptr), DrawResult::kOk);
  ASSERT_EQ(d.device->Present(*d.rgb), DrawResult::kOk);
  EXPECT_EQ(window.Pixels(kW, kH), own.Expected());
}

// The server's completion event settles a shared-memory put: no request goes out to wait for
// the server (the next request the connection sends is the very next sequence number).
TEST(X11DrawDevice, ASharedPutIsSettledByItsCompletionEvent) {
  if (!Display::Up()) GTEST_SKIP() << "Xvfb could not be started";
  testsupport::XTestWindow window(64, 32);
  platform::XConnection& connection = *platform::XConnection::Shared();
  xcb_connection_t* c = connection.get();
  platform::XImageBuffer image(connection, 64, 32, true);
  ASSERT_TRUE(image.Shared());
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, window.id(), 0, nullptr);
  connection.Sync();
  connection.PollChanges();  // nothing else waits on the connection
  ASSERT_EQ(image.Put(window.id(), gc, 24), DrawResult::kOk);
  pollfd incoming{xcb_get_file_descriptor(c), POLLIN, 0};
  ASSERT_EQ(poll(&incoming, 1, 2000), 1) << "no completion event came";
  const unsigned before = xcb_no_operation(c).sequence;
  EXPECT_EQ(image.Settle(), DrawResult::kOk);
  EXPECT_EQ(xcb_no_operation(c).sequence, before + 1);
  xcb_free_gc(c, gc);
  connection.Sync();
}

// Puts are not waited for; a put that failed (its window destroyed meanwhile) is reported by the
// next one, and one that succeeded is on screen once the connection synced.
TEST(X11DrawDevice, APutsFailureComesWithTheNextPresent) {
  if (!Display::Up()) GTEST_SKIP() << "Xvfb could not be started";
  auto window = std::make_unique<testsupport::XTestWindow>(64, 32);
  Drawing d = Open(window->id(), true, 64, 32, 64, 32);
  const Picture picture(64, 32);
  picture.Write(*d.video);
  ASSERT_EQ(d.device->Blt(*d.rgb, *d.video, nullptr), DrawResult::kOk);
  ASSERT_EQ(d.device->Present(*d.rgb), DrawResult::kOk);
  EXPECT_EQ(window->Pixels(64, 32), picture.Expected());
  const uint32_t id = window->id();
  window.reset();  // destroyed with its connection
  for (int i = 0; i < 10000 && testsupport::WindowExists(id); ++i) {
  }
  d.device->Present(*d.rgb);  // reports the put sent before the destruction
  EXPECT_EQ(d.device->Present(*d.rgb), DrawResult::kBadWindow);  // the one sent after it failed
  EXPECT_EQ(d.device->Present(*d.rgb), DrawResult::kBadWindow);  // and the window counts as gone
}

}  // namespace
