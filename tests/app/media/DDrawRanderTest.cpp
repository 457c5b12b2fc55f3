// The DirectDraw renderer over a drawing device in memory: set-up results, the video surface
// format and converter chosen in order, and what each frame asks of the device.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "app/media/ColorConvert.h"
#include "app/media/DDrawDeviceList.h"
#include "app/media/DDrawRander.h"
#include "app/media/MediaConstants.h"
#include "tests/app/media/FakeDrawDevice.h"
#include "tests/app/media/MediaTestApp.h"

namespace {

using mediatest::FailAt;
using mediatest::FakeDeviceLog;
using platform::DrawRect;

// A made-up handle that the tests only pass on and compare as a number. It points to no object, so
// it must not be dereferenced.
void* const kWindow = reinterpret_cast<void*>(uintptr_t{0x2A00001});

struct Frame {
  int w;
  int h;
  std::vector<uint8_t> data;
  // The three planes share one buffer, Y then U then V. A 32 by 16 frame takes 768 bytes, with U
  // at 512 and V at 640, which is what the accessors below compute.
  Frame(int width, int height) : w(width), h(height), data(static_cast<size_t>(width) * height * 3 / 2) {
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  }
  const uint8_t* Y() const { return data.data(); }
  const uint8_t* U() const { return Y() + w * h; }
  const uint8_t* V() const { return U() + w * h / 4; }
};

int Draw(DDrawRander& r, const Frame& f, const media::ZoomRect* zoom = nullptr) {
  return r.Draw(f.Y(), f.U(), f.V(), f.w, f.h, zoom);
}

TEST(DDrawRander, PicksTheFirstVideoFormatTheDeviceTakes) {
  struct Row {
    std::set<uint32_t> accepted;
    int result;
    uint32_t chosen;
    size_t tried;
  };
  // The formats are tried as UYVY, YUY2, YV12, and the search ends at the first one accepted. A
  // device that takes only YV12 therefore records three attempts. One that takes none also records
  // three, but Init fails and VideoFormat stays 0.
  const Row rows[] = {
      {{platform::kFourCCUYVY, platform::kFourCCYUY2, platform::kFourCCYV12}, 0, platform::kFourCCUYVY, 1},
      {{platform::kFourCCYUY2, platform::kFourCCYV12}, 0, platform::kFourCCYUY2, 2},
      {{platform::kFourCCYV12}, 0, platform::kFourCCYV12, 3},
      {{}, media::kInitNoSurface, 0, 3},
  };
  for (const Row& row : rows) {
    auto log = std::make_shared<FakeDeviceLog>();
    log->formats = row.accepted;
    DDrawRander render(mediatest::FakeFactory(log));
    EXPECT_EQ(render.Init(kWindow, 32, 16, false), row.result);
    EXPECT_EQ(render.VideoFormat(), row.chosen);
    EXPECT_EQ(log->triedFormats.size(), row.tried);
    // This holds for the failing row too, so the window is bound even when no video surface can be
    // made.
    EXPECT_EQ(log->boundWindow, reinterpret_cast<uintptr_t>(kWindow));
  }
}

TEST(DDrawRander, YV12OnlyDrawsThroughThePlaneCopy) {
  auto log = std::make_shared<FakeDeviceLog>();
  log->formats = {platform::kFourCCYV12};
  DDrawRander render(mediatest::FakeFactory(log));
  ASSERT_EQ(render.Init(kWindow, 32, 16, false), 0);
  const Frame f(32, 16);
  EXPECT_EQ(Draw(render, f), 0);
  const int pitch = 32 + log->pitchExtra;
  // The buffer starts at zero and the copy fills only the picture bytes, so comparing whole
  // buffers also checks the padding after each luma row.
  std::vector<uint8_t> expected(static_cast<size_t>(pitch) * 16 * 3 / 2, 0);
  media::CopyI420ToYV12(f.Y(), f.U(), f.V(), expected.data(), pitch, 32, 16);
  EXPECT_EQ(log->lastVideo, expected);
  EXPECT_EQ(log->presents, 1);
}

TEST(DDrawRander, SetUpFailuresAreNumbered) {
  struct Row {
    FailAt failAt;
    uint32_t caps;
    bool noDevice;
    int result;
  };
  // The capabilities of a fresh fake serve as the full set. The rows below remove one bit at a
  // time, which shows that either one missing is enough to refuse.
  const uint32_t all = FakeDeviceLog().caps;
  const Row rows[] = {
      {FailAt::kNothing, all, true, media::kInitNoDevice},
      {FailAt::kCooperation, all, false, media::kInitNoCooperation},
      {FailAt::kPrimary, all, false, media::kInitNoPrimary},
      {FailAt::kCaps, all, false, media::kInitNoCaps},
      {FailAt::kNothing, all & ~platform::kCapsStretchY, false, media::kInitMissingCaps},
      {FailAt::kNothing, all & ~platform::kCapsBltFourCC, false, media::kInitMissingCaps},
      {FailAt::kRgbSurface, all, false, media::kInitNoSurface},
      {FailAt::kNothing, all, false, 0},
  };
  for (const Row& row : rows) {
    auto log = std::make_shared<FakeDeviceLog>();
    log->failAt = row.failAt;
    log->caps = row.caps;
    media::DrawDeviceFactory factory = mediatest::FakeFactory(log);
    // This factory reports an error and leaves the device pointer unset, so Init has to stop on
    // the result before it uses a device.
    if (row.noDevice) factory = [](std::unique_ptr<platform::DrawDevice>*) { return platform::DrawResult::kNoDisplay; };
    DDrawRander render(factory);
    EXPECT_EQ(render.Init(kWindow, 32, 16, false), row.result) << static_cast<int>(row.failAt);
    // Nothing is drawn by a renderer that is not set up, and nothing breaks.
    if (row.result != 0) {
      EXPECT_EQ(Draw(render, Frame(32, 16)), -1);
    }
    // This covers the successful row as well: Init alone presents nothing.
    EXPECT_EQ(log->presents, 0);
  }
}

TEST(DDrawRander, WithoutAnX11WindowTheDefaultDeviceRefuses) {
  // The test depends on a platform other than xcb, because a default-constructed renderer uses the
  // real device factory and could otherwise find a window to bind.
  ASSERT_NE(QGuiApplication::platformName(), QLatin1String("xcb"));
  QWidget surface;
  DDrawRander render;
  EXPECT_EQ(render.Init(&surface, 352, 288, true), media::kInitNoDevice);
}

TEST(DDrawRander, RgbSurfaceFollowsTheClientSize) {
  auto log = std::make_shared<FakeDeviceLog>();
  DDrawRander render(mediatest::FakeFactory(log));
  ASSERT_EQ(render.Init(kWindow, 32, 16, false), 0);
  int w = 0;
  int h = 0;
  render.GetSize(&w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  const Frame f(32, 16);
  Draw(render, f);
  Draw(render, f);
  // The client size is the difference of the edges: 740 - 100 by 530 - 50 gives 640 by 480. The
  // renderer notices it in the next Draw, without a new Init.
  log->window = {100, 50, 740, 530};  // resized
  Draw(render, f);
  // The first two draws reuse the 400 by 300 surface from set-up. Only the changed size adds a
  // second entry.
  EXPECT_EQ(log->rgbSurfaces, (std::vector<std::pair<int, int>>{{400, 300}, {640, 480}}));
  EXPECT_EQ(log->presents, 3);
  render.GetSize(&w, &h);
  EXPECT_EQ(w, 640);
}

// A skipped frame returns 0, the same as a drawn one, so callers do not take a hidden window for a
// failure. The present count is what tells the two apart.
TEST(DDrawRander, HiddenMinimisedOrGoneWindowsAreSkipped) {
  auto log = std::make_shared<FakeDeviceLog>();
  DDrawRander render(mediatest::FakeFactory(log));
  ASSERT_EQ(render.Init(kWindow, 32, 16, false), 0);
  const Frame f(32, 16);
  log->viewable = false;
  EXPECT_EQ(Draw(render, f), 0);
  log->viewable = true;
  // This rectangle still measures 160 by 30, so the skip comes from its far-off position and not
  // from an empty size.
  log->window = {-32000, -32000, -31840, -31970};
  EXPECT_EQ(Draw(render, f), 0);
  log->window = {0, 0, 0, 0};
  EXPECT_EQ(Draw(render, f), 0);
  log->window = {100, 50, 500, 350};
  log->windowGone = true;
  EXPECT_EQ(Draw(render, f), 0);
  EXPECT_EQ(log->presents, 0);
  log->windowGone = false;
  // Once the window is back, the same renderer draws again without being set up anew.
  EXPECT_EQ(Draw(render, f), 0);
  EXPECT_EQ(log->presents, 1);
}

TEST(DDrawRander, ZoomRectangleAndOutline) {
  auto log = std::make_shared<FakeDeviceLog>();
  DDrawRander render(mediatest::FakeFactory(log));
  ASSERT_EQ(render.Init(kWindow, 32, 16, false), 0);
  const Frame f(32, 16);
  const media::ZoomRect zoom{4, 2, 20, 12};
  Draw(render, f, &zoom);
  Draw(render, f);
  ASSERT_EQ(log->bltSources.size(), 2u);
  EXPECT_EQ(log->bltSources[0], (DrawRect{4, 2, 20, 12}));
  // The zoom belongs to a single Draw call. The next call passes none, and the device gets a
  // default rectangle as its source.
  EXPECT_EQ(log->bltSources[1], DrawRect{});
  EXPECT_TRUE(log->outlines.empty());
  // Unlike the zoom, the outline is stored in the renderer and drawn with later frames until it is
  // switched off.
  render.DrawRectangle(true, 10, 20, 110, 70);
  Draw(render, f);
  ASSERT_EQ(log->outlines.size(), 1u);
  EXPECT_EQ(log->outlines[0], (DrawRect{10, 20, 110, 70}));
  EXPECT_EQ(log->outlineColors[0], 0x00FF00u);
  render.DrawRectangle(false, 0, 0, 0, 0);
  Draw(render, f);
  // The count stays at 1 because the frame drawn after switching off adds no outline.
  EXPECT_EQ(log->outlines.size(), 1u);
}

TEST(DDrawRander, NewFrameSizeSetsUpAgainOnTheStoredWindow) {
  auto log = std::make_shared<FakeDeviceLog>();
  DDrawRander render(mediatest::FakeFactory(log));
  ASSERT_EQ(render.Init(kWindow, 32, 16, false), 0);
  // Init was given 32 by 16. The larger frame makes Draw set up again by itself, which is why the
  // window from Init has to be remembered.
  EXPECT_EQ(Draw(render, Frame(64, 32)), 0);
  EXPECT_EQ(log->boundWindow, reinterpret_cast<uintptr_t>(kWindow));
  EXPECT_EQ(log->lastVideo.size(), static_cast<size_t>(64 * 2 + log->pitchExtra) * 32);  // UYVY at the new size
  // Bad frames are not drawn.
  EXPECT_EQ(render.Draw(nullptr, nullptr, nullptr, 64, 32, nullptr), 0);
  // The single present is from the 64 by 32 frame. The call with null planes returned 0 and drew
  // nothing.
  EXPECT_EQ(log->presents, 1);
}

TEST(DDrawDeviceList, FindsTheMonitorOfAWindow) {
  const QVector<CDDrawDeviceList::Device> devices = {
      {QByteArray(16, '\1'), QRect(0, 0, 1920, 1080)},
      {QByteArray(16, '\2'), QRect(1920, 0, 1280, 1024)},
  };
  struct Row {
    QPoint point;
    int index;
  };
  // Points outside both monitors still get one: x = 5000 lies beyond the right edge and yields the
  // second, x = -100 lies left of both and yields the first. Pixel 1919, 1079 is the last one
  // inside the first monitor.
  const Row rows[] = {{{10, 10}, 0}, {{2000, 100}, 1}, {{1919, 1079}, 0}, {{5000, 50}, 1}, {{-100, 500}, 0}};
  for (const Row& row : rows) EXPECT_EQ(CDDrawDeviceList::FindMonitor(devices, row.point), row.index) << row.point.x();
  // With no monitors there is nothing to fall back on, so the index is -1.
  EXPECT_EQ(CDDrawDeviceList::FindMonitor({}, {0, 0}), -1);
}

TEST(DDrawDeviceList, TheFirstMonitorIsTheDefaultDevice) {
  CDDrawDeviceList* list = CDDrawDeviceList::GetInstance();
  list->Enumerate();
  // The outputs start with values that the expected results differ from, so the checks show that
  // the call really wrote them.
  QByteArray guid("x");
  int x = -1;
  int y = -1;
  const QRect first = QGuiApplication::screens().front()->geometry();
  list->GetMonitorDevice(first.topLeft(), &guid, &x, &y);
  EXPECT_TRUE(guid.isEmpty());
  EXPECT_EQ(x, first.left());
  EXPECT_EQ(y, first.top());
}

}  // namespace
