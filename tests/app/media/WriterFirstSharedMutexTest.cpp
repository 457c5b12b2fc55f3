// The window registry's lock: readers share it, and a writer that waits goes before readers
// that come after it, so a stream of overlapping readers cannot keep it out.
#include "app/media/WriterFirstSharedMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace {

// Bounds a wait for something that happens at once when the lock works; a lock that lets readers
// in past a waiting writer never gets there.
constexpr auto kBound = std::chrono::seconds(10);

TEST(WriterFirstSharedMutex, ReadersShareAndAWriterExcludesThem) {
  media::WriterFirstSharedMutex lock;
  ASSERT_TRUE(lock.try_lock_shared());
  EXPECT_TRUE(lock.try_lock_shared());
  EXPECT_FALSE(lock.try_lock());
  lock.unlock_shared();
  lock.unlock_shared();
  ASSERT_TRUE(lock.try_lock());
  EXPECT_FALSE(lock.try_lock_shared());
  EXPECT_FALSE(lock.try_lock());
  lock.unlock();
  EXPECT_TRUE(lock.try_lock_shared());
  lock.unlock_shared();
}

TEST(WriterFirstSharedMutex, AWaitingWriterGoesBeforeNewReaders) {
  media::WriterFirstSharedMutex lock;
  std::shared_lock<media::WriterFirstSharedMutex> reader(lock);
  std::atomic<bool> written{false};
  std::thread writer([&] {
    std::unique_lock<media::WriterFirstSharedMutex> hold(lock);
    written = true;
  });
  // Once the writer waits, a new reader is turned away although a reader holds the lock.
  const auto until = std::chrono::steady_clock::now() + kBound;
  bool turnedAway = false;
  while (!turnedAway && std::chrono::steady_clock::now() < until) {
    turnedAway = !lock.try_lock_shared();
    if (!turnedAway) {
      lock.unlock_shared();
      std::this_thread::yield();
    }
  }
  EXPECT_TRUE(turnedAway) << "new readers still get in while a writer waits";
  EXPECT_FALSE(written);
  reader.unlock();
  writer.join();
  EXPECT_TRUE(written);
}

}  // namespace
