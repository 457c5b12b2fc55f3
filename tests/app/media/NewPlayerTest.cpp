// The frame registry: window states created, started, paused and removed through its queued
// signals (each carrying one reference), frames copied and drawn, sizes, zoom and renderers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QColor>
#include <QImage>
#include <QTimerEvent>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/media/DDrawRander.h"
#include "app/media/DrawDeviceFactory.h"
#include "app/media/MediaConstants.h"
#include "app/media/NewPlayer.h"
#include "app/media/QImageRender.h"
#include "app/media/WndInfo.h"
#include "tests/app/media/FakeDrawDevice.h"
#include "tests/app/media/MediaTestApp.h"

namespace {

using media::WindowEntry;

std::vector<uint8_t> Frame(int w, int h) { return std::vector<uint8_t>(static_cast<size_t>(w) * h * 3 / 2, 128); }

// Pictures of a decoder's own, held by the windows: counted while alive.
std::atomic<int> g_livePictures{0};

media::HeldFrame Picture(int w, int h, uint8_t value) {
  auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(w) * h * 3 / 2, value);
  ++g_livePictures;
  media::HeldFrame frame;
  frame.bytes = std::shared_ptr<const unsigned char>(bytes->data(), [bytes](const unsigned char*) { --g_livePictures; });
  frame.width = w;
  frame.height = h;
  return frame;
}

// A registry with one window added and started, drawing through a device in memory that
// reports a 400×300 client area.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    log = std::make_shared<mediatest::FakeDeviceLog>();
    log->window = {0, 0, 400, 300};
    media::SetDrawDeviceFactory(mediatest::FakeFactory(log));
    entry = media::NewWindowEntry(&surface);
    player.AddWindow(entry);
    player.PlayWindow(entry);
    QCoreApplication::processEvents();
    info = player.FindWindow(entry);
    ASSERT_NE(info, nullptr);
  }
  void TearDown() override {
    player.StopWindow(entry);
    player.RemoveWindow(entry);
    QCoreApplication::processEvents();
    EXPECT_EQ(player.FindWindow(entry), nullptr);
    EXPECT_EQ(entry->refCount.load(), 1);  // only the test's own reference is left
    media::ReleaseWindowEntry(entry);
    media::SetDrawDeviceFactory(nullptr);
  }

  std::shared_ptr<mediatest::FakeDeviceLog> log;
  mediatest::FakeSurface surface;
  NewPlayer player;
  WindowEntry* entry = nullptr;
  CWndInfo* info = nullptr;
};

TEST_F(Registry, StartedWindowDrawsThroughTheDeviceAndKeepsItsRenderer) {
  EXPECT_EQ(info->State(), media::kStatePlaying);
  EXPECT_EQ(info->RendererKind(), media::kRendererDirectDraw);
  VideoRender* first = info->Renderer();
  EXPECT_NE(dynamic_cast<DDrawRander*>(first), nullptr);
  player.PlayWindow(entry);
  QCoreApplication::processEvents();
  EXPECT_EQ(info->Renderer(), first);
  const auto f = Frame(352, 288);
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  EXPECT_EQ(log->presents, 1);
}

TEST_F(Registry, FrameSizeFollowsTheStreamWhilePlayingOnly) {
  EXPECT_EQ(info->FrameSize(), 152064);
  player.SetFrameSize(entry, 704, 576);
  EXPECT_EQ(info->FrameSize(), 608256);
  const auto f = Frame(704, 576);
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  EXPECT_EQ(log->presents, 1);
  player.PauseWindow(entry, true);
  QCoreApplication::processEvents();
  player.SetFrameSize(entry, 352, 288);
  EXPECT_EQ(info->FrameSize(), 608256);
}

TEST_F(Registry, ShortFramesAreDropped) {
  player.SetFrameSize(entry, 704, 576);
  std::vector<uint8_t> shortFrame(1000, 1);
  player.InputFrame(entry, shortFrame.data(), 1000);
  player.InputFrame(entry, nullptr, 608256);
  EXPECT_EQ(log->presents, 0);
}

TEST_F(Registry, ZoomFromWindowCorners) {
  player.SetFrameSize(entry, 704, 576);
  player.SetZoomRegion(entry, QPoint(10, 10), QPoint(-5, 300), true);
  const media::ZoomRect z = info->ZoomRect();
  EXPECT_EQ(z.left, 17);
  EXPECT_EQ(z.top, 19);
  EXPECT_EQ(z.right, 0);
  EXPECT_EQ(z.bottom, 576);
  const auto f = Frame(704, 576);
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  ASSERT_EQ(log->bltSources.size(), 1u);
  EXPECT_EQ(log->bltSources[0], platform::DrawRect{});  // right 0: drawn without zoom
  player.SetZoomRegion(entry, QPoint(100, 50), QPoint(300, 200), true);
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  EXPECT_EQ(log->bltSources[1], (platform::DrawRect{176, 96, 528, 384}));
  player.SetZoomRegion(entry, QPoint(), QPoint(), false);
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  EXPECT_EQ(log->bltSources[2], platform::DrawRect{});
}

TEST_F(Registry, PauseRedrawsTheLastFrameUntilResumed) {
  const auto f = Frame(352, 288);
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  player.PauseWindow(entry, false);  // players that draw themselves: nothing to do here
  QCoreApplication::processEvents();
  EXPECT_EQ(info->State(), media::kStatePlaying);
  player.PauseWindow(entry, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(info->State(), media::kStatePaused);
  const int timer = info->RedrawTimerId();
  ASSERT_NE(timer, 0);
  QTimerEvent tick(timer);
  QCoreApplication::sendEvent(info, &tick);
  EXPECT_EQ(log->presents, 2);
  player.PauseWindow(entry, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(info->State(), media::kStatePlaying);
  EXPECT_EQ(info->RedrawTimerId(), 0);
}

// The stream changed its size while the window was paused: the window keeps its paused picture
// rather than drawing the new frame's first bytes as a picture of the old size.
TEST_F(Registry, AFrameOfAnotherSizeWhilePausedLeavesThePausedPicture) {
  player.InputFrame(entry, Picture(352, 288, 60));
  EXPECT_EQ(log->presents, 1);
  player.PauseWindow(entry, true);
  QCoreApplication::processEvents();
  player.SetFrameSize(entry, 704, 576);
  player.InputFrame(entry, Picture(704, 576, 200));
  EXPECT_EQ(log->presents, 1);
  int width = 0;
  int height = 0;
  const std::vector<unsigned char> paused = info->LastFrame(&width, &height);
  EXPECT_EQ(std::make_pair(width, height), std::make_pair(352, 288));
  ASSERT_EQ(paused.size(), 152064u);
  EXPECT_EQ(paused[0], 60);
  // Resumed, the window follows the stream's size with its next frame.
  player.PauseWindow(entry, true);
  QCoreApplication::processEvents();
  player.SetFrameSize(entry, 704, 576);
  player.InputFrame(entry, Picture(704, 576, 200));
  EXPECT_EQ(log->presents, 2);
  EXPECT_EQ(info->LastFrame(&width, &height)[0], 200);
}

// A decoder that stalls (or is gone) while its window is paused: the window redraws the picture
// it holds, which outlives the decoder's own reference, and lets go of it when removed.
TEST_F(Registry, APausedWindowRedrawsItsHeldPictureAfterItsDecoderLetGo) {
  const int before = g_livePictures.load();
  player.InputFrame(entry, Picture(352, 288, 90));
  player.PauseWindow(entry, true);
  QCoreApplication::processEvents();
  QTimerEvent tick(info->RedrawTimerId());
  for (int i = 0; i < 3; ++i) QCoreApplication::sendEvent(info, &tick);
  EXPECT_EQ(log->presents, 4);
  int width = 0;
  int height = 0;
  EXPECT_EQ(info->LastFrame(&width, &height)[100], 90);
  EXPECT_EQ(g_livePictures.load(), before + 1);
  player.StopWindow(entry);
  EXPECT_EQ(g_livePictures.load(), before);
}

TEST_F(Registry, StoppedWindowsDrawNothing) {
  EXPECT_EQ(player.StopWindow(entry), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(info->State(), media::kStateStopped);
  const auto f = Frame(352, 288);
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  player.DrawRectangle(entry, QPoint(1, 1), QPoint(5, 5));
  EXPECT_EQ(log->presents, 0);
  WindowEntry* unknown = media::NewWindowEntry(nullptr);
  EXPECT_EQ(player.StopWindow(unknown), -1);
  EXPECT_EQ(player.InputFrame(unknown, f.data(), static_cast<int>(f.size())), 0);
  media::ReleaseWindowEntry(unknown);
}

TEST_F(Registry, RectangleIsOnWhenTheCornersDiffer) {
  const auto f = Frame(352, 288);
  player.DrawRectangle(entry, QPoint(10, 20), QPoint(110, 70));
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  player.DrawRectangle(entry, QPoint(10, 20), QPoint(10, 20));
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  ASSERT_EQ(log->outlines.size(), 1u);
  EXPECT_EQ(log->outlines[0], (platform::DrawRect{10, 20, 110, 70}));
}

TEST(NewPlayer, WithoutADrawingDeviceTheWindowDrawsWithQImage) {
  NewPlayer player;
  mediatest::FakeSurface surface;
  WindowEntry* entry = media::NewWindowEntry(&surface);
  player.AddWindow(entry);
  player.PlayWindow(entry);
  QCoreApplication::processEvents();
  CWndInfo* info = player.FindWindow(entry);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->RendererKind(), media::kRendererQImage);
  EXPECT_NE(dynamic_cast<QImageRender*>(info->Renderer()), nullptr);
  player.SetFrameSize(entry, 704, 576);
  const auto f = Frame(704, 576);
  player.InputFrame(entry, f.data(), static_cast<int>(f.size()));
  QCoreApplication::processEvents();
  ASSERT_FALSE(surface.announcements.empty());
  EXPECT_EQ(surface.announcements.back().width * surface.announcements.back().height * 3, 1216512);
  // A small red frame (Y 81, U 90, V 240), painted by the surface as it is (small enough for
  // Qt to paint it without helper threads).
  player.SetFrameSize(entry, 64, 32);
  auto red = Frame(64, 32);
  std::fill(red.begin(), red.begin() + 64 * 32, 81);
  std::fill(red.begin() + 64 * 32, red.begin() + 64 * 32 * 5 / 4, 90);
  std::fill(red.begin() + 64 * 32 * 5 / 4, red.end(), 240);
  player.InputFrame(entry, red.data(), static_cast<int>(red.size()));
  QCoreApplication::processEvents();
  // The registry finds the window by its surface and hands out the frame it drew.
  ASSERT_EQ(player.FindWindowOf(&surface), info);
  mediatest::FakeSurface other;
  EXPECT_EQ(player.FindWindowOf(&other), nullptr);
  int width = 0;
  int height = 0;
  EXPECT_EQ(info->LastFrame(&width, &height), red);
  EXPECT_EQ(std::make_pair(width, height), std::make_pair(64, 32));
  surface.resize(64, 32);
  const QImage shown = surface.grab().toImage();
  EXPECT_EQ(shown.pixelColor(32, 16), QColor(253, 0, 0));
  player.RemoveWindow(entry);
  QCoreApplication::processEvents();
  EXPECT_EQ(surface.announcements.back().buffer, 0u);  // told there is no picture before the buffer goes
  EXPECT_EQ(entry->refCount.load(), 1);
  media::ReleaseWindowEntry(entry);
}

// A cell destroyed while its start, sent from a module thread, is still queued: its removal
// follows, and the start must not reach the surface, which may be gone (the address sanitizer
// build sees a freed one touched).
TEST(NewPlayer, AStartQueuedBeforeARemovalNeverReachesTheSurface) {
  NewPlayer player;
  mediatest::FakeSurface kept;
  auto* gone = new mediatest::FakeSurface;
  WindowEntry* entries[] = {media::NewWindowEntry(&kept), media::NewWindowEntry(gone)};
  // Started from a module thread, so the starts wait for the GUI thread.
  std::thread module([&] {
    for (WindowEntry* entry : entries) {
      player.AddWindow(entry);
      player.PlayWindow(entry);
    }
  });
  module.join();
  delete gone;
  for (WindowEntry* entry : entries) player.RemoveWindow(entry);
  QCoreApplication::processEvents();
  EXPECT_TRUE(kept.announcements.empty());
  EXPECT_EQ(player.WindowCount(), 0);
  // Once its removal has run, the entry starts again as usual.
  WindowEntry* entry = entries[0];
  player.AddWindow(entry);
  player.PlayWindow(entry);
  QCoreApplication::processEvents();
  ASSERT_NE(player.FindWindow(entry), nullptr);
  EXPECT_EQ(player.FindWindow(entry)->State(), media::kStatePlaying);
  EXPECT_FALSE(kept.announcements.empty());
  player.RemoveWindow(entry);
  QCoreApplication::processEvents();
  for (WindowEntry* e : entries) {
    EXPECT_EQ(e->refCount.load(), 1);
    media::ReleaseWindowEntry(e);
  }
}

TEST(NewPlayer, SignalsForUnknownWindowsOnlyReleaseTheirReference) {
  NewPlayer player;
  WindowEntry* entry = media::NewWindowEntry(nullptr);
  // From a module thread the signals wait for the GUI thread, each holding its reference.
  std::thread module([&] {
    player.PlayWindow(entry);
    player.PauseWindow(entry, true);
    player.RemoveWindow(entry);
  });
  module.join();
  EXPECT_EQ(entry->refCount.load(), 4);
  QCoreApplication::processEvents();
  EXPECT_EQ(player.WindowCount(), 0);
  EXPECT_EQ(entry->refCount.load(), 1);
  media::ReleaseWindowEntry(entry);
}

// Decoder threads draw into their own windows side by side while the GUI thread removes them.
TEST(NewPlayer, WindowsDrawOnDecoderThreadsWhileRemoved) {
  // Each window draws through a device of its own.
  media::SetDrawDeviceFactory([](std::unique_ptr<platform::DrawDevice>* out) {
    auto log = std::make_shared<mediatest::FakeDeviceLog>();
    *out = std::make_unique<mediatest::FakeDrawDevice>(log);
    return platform::DrawResult::kOk;
  });
  NewPlayer player;
  constexpr int kWindows = 4;
  mediatest::FakeSurface surfaces[kWindows];
  WindowEntry* entries[kWindows];
  for (int i = 0; i < kWindows; ++i) {
    entries[i] = media::NewWindowEntry(&surfaces[i]);
    player.AddWindow(entries[i]);
    player.PlayWindow(entries[i]);
  }
  QCoreApplication::processEvents();
  std::atomic<int> running{kWindows};
  std::vector<std::thread> decoders;
  for (int i = 0; i < kWindows; ++i) {
    decoders.emplace_back([&, i] {
      const auto f = Frame(32, 16);
      for (int n = 0; n < 300; ++n) {
        media::WindowEntryRef hold(entries[i]);
        player.SetFrameSize(entries[i], 32, 16);
        player.InputFrame(entries[i], f.data(), static_cast<int>(f.size()));
      }
      --running;
    });
  }
  for (int i = 0; i < kWindows; ++i) player.RemoveWindow(entries[i]);
  while (running > 0) QCoreApplication::processEvents();
  for (auto& t : decoders) t.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(player.WindowCount(), 0);
  for (WindowEntry* e : entries) {
    EXPECT_EQ(e->refCount.load(), 1);
    media::ReleaseWindowEntry(e);
  }
  media::SetDrawDeviceFactory(nullptr);
}

// A whole 64-window grid closes at once while its decoders draw: every window state goes, and with
// it every picture the windows held.
TEST(NewPlayer, SixtyFourWindowsCloseAtOnceWhileDrawing) {
  media::SetDrawDeviceFactory([](std::unique_ptr<platform::DrawDevice>* out) {
    *out = std::make_unique<mediatest::FakeDrawDevice>(std::make_shared<mediatest::FakeDeviceLog>());
    return platform::DrawResult::kOk;
  });
  const int before = g_livePictures.load();
  NewPlayer player;
  constexpr int kWindows = 64;
  constexpr int kDecoders = 8;
  std::vector<mediatest::FakeSurface> surfaces(kWindows);
  std::vector<WindowEntry*> entries;
  for (int i = 0; i < kWindows; ++i) {
    entries.push_back(media::NewWindowEntry(&surfaces[static_cast<size_t>(i)]));
    player.AddWindow(entries.back());
    player.PlayWindow(entries.back());
  }
  QCoreApplication::processEvents();
  std::atomic<bool> stop{false};
  std::atomic<int> running{kDecoders};
  std::vector<std::thread> decoders;
  for (int d = 0; d < kDecoders; ++d) {
    decoders.emplace_back([&, d] {
      for (int n = 0; !stop.load(); ++n) {
        for (int i = d; i < kWindows; i += kDecoders) {
          media::WindowEntryRef hold(entries[static_cast<size_t>(i)]);
          player.SetFrameSize(entries[static_cast<size_t>(i)], 32, 16);
          player.InputFrame(entries[static_cast<size_t>(i)], Picture(32, 16, static_cast<uint8_t>(n)));
        }
      }
      --running;
    });
  }
  while (player.WindowCount() == kWindows && g_livePictures.load() < before + kWindows)
    std::this_thread::yield();
  for (WindowEntry* e : entries) {
    player.StopWindow(e);
    player.RemoveWindow(e);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(player.WindowCount(), 0);
  stop = true;
  while (running > 0) QCoreApplication::processEvents();
  for (auto& t : decoders) t.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(g_livePictures.load(), before);
  for (WindowEntry* e : entries) {
    EXPECT_EQ(e->refCount.load(), 1);
    media::ReleaseWindowEntry(e);
  }
  media::SetDrawDeviceFactory(nullptr);
}

// A window held in its draw keeps no other window's removal waiting: the registry's lock
// covers lookups only.
TEST(NewPlayer, ARemovalDoesNotWaitForAnotherWindowsDraw) {
  auto log = std::make_shared<mediatest::FakeDeviceLog>();
  std::mutex mutex;
  std::condition_variable changed;
  bool drawing = false;
  bool release = false;
  log->onPresent = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    drawing = true;
    changed.notify_all();
    // Bounded, so a registry that waits for this draw fails the test instead of hanging it.
    changed.wait_for(lock, std::chrono::seconds(3), [&] { return release; });
    drawing = false;
  };
  media::SetDrawDeviceFactory(mediatest::FakeFactory(log));
  NewPlayer player;
  mediatest::FakeSurface surfaces[2];
  WindowEntry* drawn = media::NewWindowEntry(&surfaces[0]);
  WindowEntry* removed = media::NewWindowEntry(&surfaces[1]);
  for (WindowEntry* e : {drawn, removed}) {
    player.AddWindow(e);
    player.PlayWindow(e);
  }
  QCoreApplication::processEvents();
  std::thread decoder([&] {
    const auto f = Frame(media::kInitialFrameWidth, media::kInitialFrameHeight);
    player.InputFrame(drawn, f.data(), static_cast<int>(f.size()));
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(3), [&] { return drawing; }));
  }
  player.RemoveWindow(removed);
  QCoreApplication::processEvents();
  EXPECT_EQ(player.FindWindow(removed), nullptr);
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(drawing) << "the removal waited for the other window's draw";
    release = true;
    changed.notify_all();
  }
  decoder.join();
  // The drawn window's own removal waits for its draw, then deletes it.
  player.RemoveWindow(drawn);
  QCoreApplication::processEvents();
  EXPECT_EQ(player.WindowCount(), 0);
  for (WindowEntry* e : {drawn, removed}) {
    EXPECT_EQ(e->refCount.load(), 1);
    media::ReleaseWindowEntry(e);
  }
  media::SetDrawDeviceFactory(nullptr);
}

}  // namespace
