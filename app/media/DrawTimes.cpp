#include "app/media/DrawTimes.h"

#include <atomic>
#include <mutex>

namespace media {

namespace {

std::atomic<bool> g_keeping{false};
std::mutex g_lock;
DrawMoments g_moments;

}  // namespace

void StartDrawTimes() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_moments.clear();
  g_keeping.store(true, std::memory_order_relaxed);
}

DrawMoments TakeDrawTimes() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_keeping.store(false, std::memory_order_relaxed);
  DrawMoments taken;
  taken.swap(g_moments);
  return taken;
}

void NoteDraw(const void* window) {
  if (!g_keeping.load(std::memory_order_relaxed)) return;
  const DrawClock::time_point now = DrawClock::now();
  std::lock_guard<std::mutex> lock(g_lock);
  // Checked again under the lock: a draw that raced a take is not kept into the next start.
  if (g_keeping.load(std::memory_order_relaxed)) g_moments[window].push_back(now);
}

}  // namespace media
