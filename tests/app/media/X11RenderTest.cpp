// The DirectDraw renderer and the frame registry drawing into a native Qt window on an Xvfb of
// their own (the xcb platform): the pixels of the window show the frame, scaled to the window,
// cropped by the zoom, with the green outline, and follow a resize.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "app/media/DDrawRander.h"
#include "app/media/MediaConstants.h"
#include "app/media/NewPlayer.h"
#include "app/media/WndInfo.h"
#include "tests/app/media/XvfbApp.h"
#include "platform/draw/XConnection.h"
#include "tests/support/XTestWindow.h"

namespace {

using mediatest::XvfbApp;

// Quadrants: dark grey, light grey, red, mid grey.
struct Quadrants {
  static constexpr int kW = 352;
  static constexpr int kH = 288;
  std::vector<uint8_t> data = std::vector<uint8_t>(kW * kH * 3 / 2);
  Quadrants() {
    const uint8_t ys[4] = {40, 200, 81, 120};
    const uint8_t us[4] = {128, 128, 90, 128};
    const uint8_t vs[4] = {128, 128, 240, 128};
    uint8_t* u = data.data() + kW * kH;
    uint8_t* v = u + kW * kH / 4;
    for (int row = 0; row < kH; ++row) {
      for (int x = 0; x < kW; ++x) {
        const int q = (row >= kH / 2 ? 2 : 0) + (x >= kW / 2 ? 1 : 0);
        data[row * kW + x] = ys[q];
        if (row % 2 == 0 && x % 2 == 0) {
          u[(row / 2) * (kW / 2) + x / 2] = us[q];
          v[(row / 2) * (kW / 2) + x / 2] = vs[q];
        }
      }
    }
  }
  const uint8_t* Y() const { return data.data(); }
  const uint8_t* U() const { return Y() + kW * kH; }
  const uint8_t* V() const { return U() + kW * kH / 4; }
};

bool Reddish(uint32_t p) { return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 40 && (p & 0xFF) < 40; }
bool Grey(uint32_t p, int level) {
  const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  return std::abs(r - level) < 12 && std::abs(g - level) < 12 && std::abs(b - level) < 12;
}
constexpr int kDark = 28;    // Y 40
constexpr int kLight = 215;  // Y 200

// A cell surface stand-in: a native window Qt paints nothing into once shown.
std::unique_ptr<QWidget> ShownSurface(int w, int h) {
  auto surface = std::make_unique<QWidget>();
  surface->setAttribute(Qt::WA_NativeWindow);
  surface->setAttribute(Qt::WA_OpaquePaintEvent);
  surface->setAttribute(Qt::WA_NoSystemBackground);
  surface->resize(w, h);
  surface->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(surface.get()));
  QCoreApplication::processEvents();
  return surface;
}

std::vector<uint32_t> Pixels(QWidget& w) {
  return testsupport::ReadWindowPixels(static_cast<uint32_t>(w.winId()), w.width(), w.height());
}

// A shown surface of the given size with a DirectDraw renderer set up on it.
class X11Render : public ::testing::Test {
 protected:
  void Start(int w, int h) {
    surface = ShownSurface(w, h);
    render = std::make_unique<DDrawRander>();
    ASSERT_EQ(render->Init(surface.get(), Quadrants::kW, Quadrants::kH, true), 0);
  }
  int Draw(const media::ZoomRect* zoom = nullptr) {
    return render->Draw(frame.Y(), frame.U(), frame.V(), Quadrants::kW, Quadrants::kH, zoom);
  }

  const Quadrants frame;
  std::unique_ptr<QWidget> surface;
  std::unique_ptr<DDrawRander> render;
};

TEST_F(X11Render, FrameFillsTheWindowScaled) {
  if (!XvfbApp::Up()) GTEST_SKIP() << "Xvfb could not be started";
  Start(400, 300);
  EXPECT_EQ(render->VideoFormat(), platform::kFourCCYV12);
  ASSERT_EQ(Draw(), 0);
  const auto p = Pixels(*surface);
  ASSERT_EQ(p.size(), 400u * 300);
  EXPECT_TRUE(Grey(p[20 * 400 + 20], kDark)) << std::hex << p[20 * 400 + 20];
  EXPECT_TRUE(Grey(p[20 * 400 + 380], kLight)) << std::hex << p[20 * 400 + 380];
  EXPECT_TRUE(Reddish(p[280 * 400 + 20])) << std::hex << p[280 * 400 + 20];
  EXPECT_TRUE(Grey(p[299 * 400 + 399], 122)) << std::hex << p[299 * 400 + 399];
}

TEST_F(X11Render, ZoomShowsOnlyItsPartStretched) {
  if (!XvfbApp::Up()) GTEST_SKIP() << "Xvfb could not be started";
  Start(400, 300);
  // (100, 50)-(300, 200) of the frame: all four quadrants meet at (176, 144) inside it.
  const media::ZoomRect zoom{100, 50, 300, 200};
  ASSERT_EQ(Draw(&zoom), 0);
  const auto p = Pixels(*surface);
  ASSERT_EQ(p.size(), 400u * 300);
  // The meeting point moves to ((176-100)/200*400, (144-50)/150*300) = (152, 188).
  EXPECT_TRUE(Grey(p[150 * 400 + 130], kDark));
  EXPECT_TRUE(Grey(p[150 * 400 + 175], kLight));
  EXPECT_TRUE(Reddish(p[230 * 400 + 130]));
  EXPECT_TRUE(Grey(p[230 * 400 + 175], 122));
}

TEST_F(X11Render, GreenOutlineAndResize) {
  if (!XvfbApp::Up()) GTEST_SKIP() << "Xvfb could not be started";
  Start(400, 300);
  render->DrawRectangle(true, 10, 10, 100, 80);
  ASSERT_EQ(Draw(), 0);
  auto p = Pixels(*surface);
  EXPECT_EQ(p[10 * 400 + 50], 0x00FF00u);
  EXPECT_EQ(p[80 * 400 + 100], 0x00FF00u);
  EXPECT_TRUE(Grey(p[40 * 400 + 50], kDark));
  render->DrawRectangle(false, 0, 0, 0, 0);
  surface->resize(600, 450);
  // The layer learns of the new size from the server's event, which may come a moment after
  // Qt sent the resize: frames are drawn until one is drawn at the new size.
  int w = 0;
  int h = 0;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    EXPECT_EQ(Draw(), 0);
    render->GetSize(&w, &h);
    return w == 600 && h == 450;
  })) << w << "x" << h;
  p = Pixels(*surface);
  ASSERT_EQ(p.size(), 600u * 450);
  EXPECT_TRUE(Grey(p[449 * 600 + 599], 122));  // the picture reaches the new corner
  EXPECT_TRUE(Grey(p[10 * 600 + 50], kDark));
}

TEST_F(X11Render, HiddenOrDestroyedWindowsAreSkipped) {
  if (!XvfbApp::Up()) GTEST_SKIP() << "Xvfb could not be started";
  Start(200, 150);
  const auto id = static_cast<uint32_t>(surface->winId());
  surface->hide();
  // Once the server has unmapped the window the layer learns of it from the server's event, as
  // it does between two frames: then nothing is put into the hidden window.
  EXPECT_TRUE(QTest::qWaitFor([id] { return !testsupport::WindowViewable(id); }));
  platform::XConnection::SyncShared();
  EXPECT_EQ(Draw(), 0);
  surface.reset();
  // Qt's own connection sends the destruction: wait until the server has carried it out.
  EXPECT_TRUE(QTest::qWaitFor([id] { return !testsupport::WindowExists(id); }));
  EXPECT_EQ(Draw(), 0);
  EXPECT_EQ(render->Draw(frame.Y(), frame.U(), frame.V(), 64, 32, nullptr), -1);  // cannot set up again: refused
}

TEST(X11Registry, DrawsStartedWindowsThroughTheLayer) {
  if (!XvfbApp::Up()) GTEST_SKIP() << "Xvfb could not be started";
  auto surface = ShownSurface(352, 288);
  NewPlayer player;
  media::WindowEntry* entry = media::NewWindowEntry(surface.get());
  player.AddWindow(entry);
  player.PlayWindow(entry);
  QCoreApplication::processEvents();
  CWndInfo* info = player.FindWindow(entry);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->RendererKind(), media::kRendererDirectDraw);
  const Quadrants f;
  player.InputFrame(entry, f.data.data(), static_cast<int>(f.data.size()));
  const auto p = Pixels(*surface);
  ASSERT_EQ(p.size(), 352u * 288);
  EXPECT_TRUE(Reddish(p[200 * 352 + 50]));
  EXPECT_TRUE(Grey(p[50 * 352 + 300], kLight));
  player.StopWindow(entry);
  player.RemoveWindow(entry);
  QCoreApplication::processEvents();
  media::ReleaseWindowEntry(entry);
}

}  // namespace
