/*
 * Static callbacks get the collector back through their user pointer, record each delivery under
 * one mutex and wake the waiting thread. A test blocks in one of the wait methods and then reads
 * copies of the records, so no reader touches state that a callback may be changing. Pictures and
 * counts add up over the collector's lifetime and are not reset, so a wait is for a total, not for
 * new arrivals.
 */
#pragma once
// Collects what a port's display callback delivers, and waits for it with a deadline.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "tests/player/support/TestStream.h"

namespace playtest {

struct Shown {
  uint64_t checksum;
  int width;
  int height;
  int size;
};

class PictureCollector {
 public:
  static void Display(int, char* frame, int size, int width, int height, int, int, void* user) {
    // The pointer is used unchecked, so the collector must outlive the last callback.
    auto* self = static_cast<PictureCollector*>(user);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->shown_.push_back(Shown{Checksum(reinterpret_cast<uint8_t*>(frame), static_cast<size_t>(size)), width,
                                 height, size});
    // Replaces the previous picture's bytes; of older pictures only the Shown entry remains.
    self->last_.assign(frame, frame + size);
    self->changed_.notify_all();
  }
  static void FileEnd(int, void* user) {
    auto* self = static_cast<PictureCollector*>(user);
    std::lock_guard<std::mutex> lock(self->mutex_);
    ++self->fileEnds_;
    self->changed_.notify_all();
  }
  static void FileRef(int, void* user) {
    auto* self = static_cast<PictureCollector*>(user);
    std::lock_guard<std::mutex> lock(self->mutex_);
    ++self->fileRefs_;
    self->changed_.notify_all();
  }

  // True once at least n pictures have arrived (deadline: a few seconds).
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before sleeping too, so pictures that came earlier count and n = 0
    // returns at once. False means 20 seconds passed with fewer than n.
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return shown_.size() >= n; });
  }
  bool WaitForFileEnd(int n = 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return fileEnds_ >= n; });
  }
  std::vector<Shown> shown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }
  // The bytes of the last picture shown.
  std::vector<uint8_t> last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
  }
  std::vector<uint64_t> checksums() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint64_t> out;
    for (const Shown& s : shown_) out.push_back(s.checksum);
    return out;
  }
  int fileEnds() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fileEnds_;
  }
  int fileRefs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fileRefs_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Shown> shown_;
  std::vector<uint8_t> last_;
  int fileEnds_ = 0;
  int fileRefs_ = 0;
};

}  // namespace playtest
