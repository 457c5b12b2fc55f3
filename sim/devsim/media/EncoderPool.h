#pragma once
// A few worker threads that run encoding jobs in the order they were queued. The destructor
// drops jobs not yet started and joins the workers.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devsim {

class EncoderPool {
 public:
  explicit EncoderPool(int threads);
  ~EncoderPool();
  EncoderPool(const EncoderPool&) = delete;
  EncoderPool& operator=(const EncoderPool&) = delete;

  void run(std::function<void()> job);

 private:
  void work();
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace devsim
