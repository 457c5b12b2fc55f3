/*
 * Encodes requested picture loops on worker threads and keeps them in a map for later requests.
 * get() answers from the map or registers a waiter and starts a job; the job leaves its result in
 * finished_ and queues takeFinished(), which stores the loop, calls the waiters and trims the map.
 * Only finished_ is shared with the workers and locked, so the maps must stay on the main thread.
 * getNow() encodes on the calling thread instead.
 */
#include "sim/devsim/media/LoopCache.h"

#include <cstdio>

namespace devsim {

namespace {
// Loops kept beyond this many are dropped, least recently asked for first, when no stream uses
// them (PTZ moves make new pictures).
constexpr size_t kMaxLoops = 512;
}  // namespace

// Every field RenderPicture reads must be part of the key, or two different pictures would share
// one loop.
std::string LoopRequest::key() const {
  return look.caption + "|" + look.subCaption + "|" + std::to_string(look.width) + "x" + std::to_string(look.height) +
         "@" + std::to_string(fps) + "|" + std::to_string(look.colorSeed) + "|" + std::to_string(look.pan) + "," +
         std::to_string(look.tilt) + "," + std::to_string(look.zoom);
}

LoopCache::LoopCache(int encoderThreads, QObject* parent) : QObject(parent), pool_(encoderThreads) {}

LoopCache::~LoopCache() = default;

void LoopCache::get(const LoopRequest& request, QObject* owner, Ready ready) {
  const std::string key = request.key();
  lastUse_[key] = ++useCounter_;
  auto it = loops_.find(key);
  if (it != loops_.end()) {
    ready(it->second);
    return;
  }
  auto& waiters = waiting_[key];
  waiters.push_back(Waiter{owner, std::move(ready)});
  if (waiters.size() > 1) return;  // already being encoded
  // Request and key are captured by value because the caller's request may be gone when the job
  // runs.
  pool_.run([this, request, key] {
    std::string error;
    std::shared_ptr<const VideoLoop> loop = EncodeLoop(request.look, request.fps, &error);
    if (!loop) std::fprintf(stderr, "devsim: %s: %s\n", key.c_str(), error.c_str());
    // The loop crosses under a mutex of ours; Qt's event queue only wakes the main thread.
    {
      std::lock_guard<std::mutex> lock(finishedMutex_);
      finished_.emplace_back(key, std::move(loop));
    }
    QMetaObject::invokeMethod(this, [this] { takeFinished(); }, Qt::QueuedConnection);
  });
}

void LoopCache::takeFinished() {
  std::vector<std::pair<std::string, std::shared_ptr<const VideoLoop>>> done;
  {
    std::lock_guard<std::mutex> lock(finishedMutex_);
    done.swap(finished_);
  }
  for (auto& [key, loop] : done) finished(key, std::move(loop));
}

std::shared_ptr<const VideoLoop> LoopCache::getNow(const LoopRequest& request) {
  const std::string key = request.key();
  lastUse_[key] = ++useCounter_;
  auto it = loops_.find(key);
  if (it != loops_.end()) return it->second;
  std::string error;
  std::shared_ptr<const VideoLoop> loop = EncodeLoop(request.look, request.fps, &error);
  if (!loop) {
    std::fprintf(stderr, "devsim: %s: %s\n", key.c_str(), error.c_str());
    return nullptr;
  }
  loops_[key] = loop;
  evict();
  return loop;
}

void LoopCache::finished(const std::string& key, std::shared_ptr<const VideoLoop> loop) {
  if (loop) loops_[key] = loop;
  std::vector<Waiter> waiters;
  auto it = waiting_.find(key);
  if (it != waiting_.end()) {
    // The entry goes before the callbacks run, so one that calls get() for the same key does not
    // change the list being walked.
    waiters = std::move(it->second);
    waiting_.erase(it);
  }
  // A stream or session that went away meanwhile is skipped.
  for (Waiter& w : waiters) {
    if (w.owner) w.ready(loop);
  }
  evict();
}

void LoopCache::evict() {
  while (loops_.size() > kMaxLoops) {
    std::string oldest;
    uint64_t oldestUse = UINT64_MAX;
    for (const auto& l : loops_) {
      // A use count of 1 means only the map holds the loop; finished() and getNow() still hold
      // theirs while they evict.
      if (l.second.use_count() == 1 && lastUse_[l.first] < oldestUse) {
        oldestUse = lastUse_[l.first];
        oldest = l.first;
      }
    }
    // The remaining loops are in use, so the map stays over the limit until a later call.
    if (oldest.empty()) return;
    loops_.erase(oldest);
    lastUse_.erase(oldest);
  }
}

}  // namespace devsim
