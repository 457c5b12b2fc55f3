// The draw moments the frame registry keeps for measurements: only while started, only for
// pictures of playing windows, per window, and handed over once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimerEvent>

#include "app/media/DrawDeviceFactory.h"
#include "app/media/DrawTimes.h"
#include "app/media/NewPlayer.h"
#include "app/media/WndInfo.h"
#include "tests/app/media/FakeDrawDevice.h"
#include "tests/app/media/MediaTestApp.h"

namespace {

using media::WindowEntry;

std::vector<uint8_t> Picture() { return std::vector<uint8_t>(352 * 288 * 3 / 2, 128); }

size_t Draws(const media::DrawMoments& moments, const void* window) {
  const auto it = moments.find(window);
  return it == moments.end() ? 0 : it->second.size();
}

TEST(DrawTimes, StartedMomentsArePerWindowInOrderAndTakenOnce) {
  int a = 0;
  int b = 0;
  media::NoteDraw(&a);  // not started: not kept
  media::StartDrawTimes();
  media::NoteDraw(&a);
  media::NoteDraw(&b);
  media::NoteDraw(&a);
  const media::DrawMoments taken = media::TakeDrawTimes();
  EXPECT_EQ(Draws(taken, &a), 2u);
  EXPECT_EQ(Draws(taken, &b), 1u);
  EXPECT_LE(taken.at(&a)[0], taken.at(&a)[1]);
  media::NoteDraw(&a);  // taken: keeping stopped
  EXPECT_TRUE(media::TakeDrawTimes().empty());
  media::StartDrawTimes();
  media::NoteDraw(&b);
  media::StartDrawTimes();  // a new start forgets what was kept
  EXPECT_TRUE(media::TakeDrawTimes().empty());
}

// Two windows in the registry over a drawing device in memory: what their pictures note.
TEST(DrawTimes, OnlyPicturesOfPlayingWindowsAreNoted) {
  auto log = std::make_shared<mediatest::FakeDeviceLog>();
  media::SetDrawDeviceFactory(mediatest::FakeFactory(log));
  mediatest::FakeSurface playing;
  mediatest::FakeSurface other;
  NewPlayer player;
  WindowEntry* entries[] = {media::NewWindowEntry(&playing), media::NewWindowEntry(&other)};
  for (WindowEntry* entry : entries) {
    player.AddWindow(entry);
    player.PlayWindow(entry);
  }
  QCoreApplication::processEvents();
  const auto f = Picture();

  media::StartDrawTimes();
  player.InputFrame(entries[0], f.data(), static_cast<int>(f.size()));
  player.InputFrame(entries[0], f.data(), 1000);  // short: dropped, not drawn
  player.StopWindow(entries[1]);
  player.InputFrame(entries[1], f.data(), static_cast<int>(f.size()));
  // A paused window's redraws repeat the last picture: no new draw moment.
  player.PauseWindow(entries[0], true);
  QCoreApplication::processEvents();
  CWndInfo* info = player.FindWindow(entries[0]);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->RedrawTimerId(), 0);
  QTimerEvent tick(info->RedrawTimerId());
  QCoreApplication::sendEvent(info, &tick);
  const media::DrawMoments taken = media::TakeDrawTimes();
  EXPECT_EQ(log->presents, 2);  // the picture and the paused redraw
  EXPECT_EQ(Draws(taken, &playing), 1u);
  EXPECT_EQ(Draws(taken, &other), 0u);

  for (WindowEntry* entry : entries) player.RemoveWindow(entry);
  QCoreApplication::processEvents();
  for (WindowEntry* entry : entries) media::ReleaseWindowEntry(entry);
  media::SetDrawDeviceFactory(nullptr);
}

}  // namespace
