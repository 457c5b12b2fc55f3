/*
 * Worker threads share one locked queue: run() adds a job and wakes one worker, which takes the
 * oldest.
 */
#include "sim/devsim/media/EncoderPool.h"

namespace devsim {

EncoderPool::EncoderPool(int threads) {
  // At least one worker is started, even for a count of 0 or less.
  for (int i = 0; i < (threads > 0 ? threads : 1); ++i) workers_.emplace_back([this] { work(); });
}

EncoderPool::~EncoderPool() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
    jobs_.clear();
  }
  cv_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void EncoderPool::run(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    jobs_.push_back(std::move(job));
  }
  cv_.notify_one();
}

void EncoderPool::work() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, so other workers and run() can proceed meanwhile.
    job();
  }
}

}  // namespace devsim
