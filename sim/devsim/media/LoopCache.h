#pragma once
// Encoded loops by picture, made on a small pool of encoder threads and handed out on the
// main thread. A loop is encoded once and shared by every stream that shows that picture.
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sim/devsim/media/EncoderPool.h"
#include "sim/devsim/media/VideoLoop.h"

namespace devsim {

struct LoopRequest {
  PictureSpec look;
  int fps = 25;
  std::string key() const;
};

class LoopCache : public QObject {
 public:
  using Ready = std::function<void(std::shared_ptr<const VideoLoop>)>;  // null: encoding failed

  explicit LoopCache(int encoderThreads, QObject* parent = nullptr);
  ~LoopCache() override;

  // Calls `ready` on the main thread once the loop exists (at once when it is cached). `owner`
  // guards the call: when it is destroyed first, the call is dropped.
  void get(const LoopRequest& request, QObject* owner, Ready ready);
  // Blocks until the loop exists (start-up and benchmarks).
  std::shared_ptr<const VideoLoop> getNow(const LoopRequest& request);

  size_t size() const { return loops_.size(); }

 private:
  struct Waiter {
    QPointer<QObject> owner;
    Ready ready;
  };
  void takeFinished();
  void finished(const std::string& key, std::shared_ptr<const VideoLoop> loop);
  void evict();

  std::map<std::string, std::shared_ptr<const VideoLoop>> loops_;
  std::map<std::string, std::vector<Waiter>> waiting_;
  std::map<std::string, uint64_t> lastUse_;
  uint64_t useCounter_ = 0;
  // Loops the workers finished, waiting for the main thread.
  std::mutex finishedMutex_;
  std::vector<std::pair<std::string, std::shared_ptr<const VideoLoop>>> finished_;
  // Last member: its destructor joins the workers before anything they report to goes away.
  EncoderPool pool_;
};

}  // namespace devsim
