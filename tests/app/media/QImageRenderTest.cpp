// The QImage renderer: buffers announced to the surface through its meta-object, white until
// the first frame, a new buffer per size change, and each old buffer kept until the surface has
// taken the next announcement.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "app/media/QImageRender.h"
#include "tests/app/media/MediaTestApp.h"

namespace {

std::vector<uint8_t> UniformFrame(int w, int h, uint8_t y, uint8_t u, uint8_t v) {
  std::vector<uint8_t> f(static_cast<size_t>(w) * h * 3 / 2, u);
  std::fill(f.begin(), f.begin() + w * h, y);
  std::fill(f.begin() + w * h * 5 / 4, f.end(), v);
  return f;
}

int Draw(QImageRender& render, const std::vector<uint8_t>& f, int w, int h) {
  const uint8_t* y = f.data();
  return render.Draw(y, y + w * h, y + w * h * 5 / 4, w, h, nullptr);
}

TEST(QImageRender, InitAnnouncesAWhiteBufferOfTheFrameSize) {
  mediatest::FakeSurface surface;
  QImageRender render;
  ASSERT_EQ(render.Init(&surface, 352, 288, true), 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(surface.announcements.size(), 1u);
  EXPECT_EQ(surface.announcements[0].buffer, reinterpret_cast<ulong>(render.Buffer()));
  EXPECT_EQ(surface.announcements[0].width, 352);
  EXPECT_EQ(surface.announcements[0].height, 288);
  EXPECT_EQ(surface.announcements[0].sum, 352u * 288 * 3 * 255);
  int w = 0;
  int h = 0;
  render.GetSize(&w, &h);
  EXPECT_EQ(w, 352);
  EXPECT_EQ(h, 288);
}

TEST(QImageRender, DrawConvertsIntoTheBufferInRgbOrder) {
  mediatest::FakeSurface surface;
  QImageRender render;
  render.Init(&surface, 32, 4, true);
  const auto red = UniformFrame(32, 4, 81, 90, 240);
  EXPECT_EQ(Draw(render, red, 32, 4), 0);
  const uint8_t* rgb = render.Buffer();
  EXPECT_GE(rgb[0], 253);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 0);
  // Bad input draws nothing and keeps the buffer.
  EXPECT_EQ(render.Draw(nullptr, nullptr, nullptr, 32, 4, nullptr), 0);
  EXPECT_EQ(render.Draw(red.data(), red.data(), red.data(), 0, 4, nullptr), 0);
  EXPECT_EQ(render.Buffer(), rgb);
}

TEST(QImageRender, SizeChangeHandsTheSurfaceANewBuffer) {
  mediatest::FakeSurface surface;
  QImageRender render;
  render.Init(&surface, 352, 288, true);
  Draw(render, UniformFrame(352, 288, 16, 128, 128), 352, 288);
  Draw(render, UniformFrame(704, 576, 16, 128, 128), 704, 576);
  QCoreApplication::processEvents();
  // The first buffer, none, then the second: 704 × 576 × 3 = 1,216,512 bytes, white when announced.
  ASSERT_EQ(surface.announcements.size(), 3u);
  EXPECT_EQ(surface.announcements[1].buffer, 0u);
  EXPECT_EQ(surface.announcements[2].width * surface.announcements[2].height * 3, 1216512);
  EXPECT_EQ(surface.announcements[2].sum, 1216512u * 255);
  render.Uninit();
  QCoreApplication::processEvents();
  ASSERT_EQ(surface.announcements.size(), 4u);
  EXPECT_EQ(surface.announcements[3].buffer, 0u);
  EXPECT_EQ(surface.announcements[3].width, 0);
}

// Frames of changing sizes drawn on another thread: every announcement reaches the surface with
// its buffer still alive (the surface reads it whole), and every buffer is released in the end.
TEST(QImageRender, BuffersOutliveTheirAnnouncementsAcrossThreads) {
  mediatest::FakeSurface surface;
  std::mutex frameLock;
  surface.frameLock = &frameLock;
  auto render = std::make_unique<QImageRender>();
  render->Init(&surface, 16, 16, true);
  const auto small = UniformFrame(16, 16, 16, 128, 128);
  const auto large = UniformFrame(64, 32, 16, 128, 128);
  std::atomic<bool> done{false};
  std::thread decoder([&] {
    for (int i = 0; i < 200; ++i) {
      std::lock_guard<std::mutex> lock(frameLock);
      if (i % 2 == 0) {
        Draw(*render, large, 64, 32);
      } else {
        Draw(*render, small, 16, 16);
      }
    }
    done = true;
  });
  while (!done) QCoreApplication::processEvents();
  decoder.join();
  render.reset();
  QCoreApplication::processEvents();
  // Initial, then a none and a new buffer per frame, then none at the end.
  ASSERT_EQ(surface.announcements.size(), 1u + 2 * 200 + 1);
  for (const auto& a : surface.announcements) {
    if (a.buffer != 0) {
      EXPECT_EQ(a.sum % 255, 0u);  // white or black, never released memory
    }
  }
}

}  // namespace
