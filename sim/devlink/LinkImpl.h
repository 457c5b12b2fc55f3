#pragma once
// Inside of DeviceLink: the socket, the I/O thread (reads, keep-alive, loss), the dispatch thread
// (handlers) and the table of requests waiting for their answers. Only the client library
// includes it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/devlink/DeviceLink.h"

namespace devlink {

class DeviceLink::Impl {
 public:
  explicit Impl(LinkOptions o) : opt(o) {}

  Status connect(const std::string& ip, uint16_t port);
  void close();
  // A request and its answer; streamHandlers (for stream starts) are installed by the I/O
  // thread as soon as the answer names the stream.
  Status call(simproto::MsgType type, const std::vector<uint8_t>& body, std::vector<uint8_t>* answer, int timeoutMs,
              const StreamHandlers* streamHandlers);
  bool send(uint16_t type, uint32_t seq, const std::vector<uint8_t>& body);
  // Removes a stream's handlers and waits until none of them runs (unless called from one).
  void removeStream(uint32_t id);

  struct Pending {
    bool done = false;
    Status status = Status::kTimeout;
    std::vector<uint8_t> body;
    bool streamStart = false;
    StreamHandlers handlers;
  };
  struct Item {
    uint16_t type;
    std::vector<uint8_t> body;
  };

  LinkOptions opt;
  LinkHandlers handlers;
  std::atomic<int> fd{-1};
  std::atomic<bool> up{false};
  std::atomic<bool> stopping{false};
  std::thread io;
  std::thread dispatcher;
  std::atomic<std::thread::id> dispatcherId{};
  std::mutex sendMu;

  std::mutex mu;  // everything below
  std::condition_variable replyCv;
  std::condition_variable queueCv;
  std::condition_variable dispatchCv;
  std::map<uint32_t, std::shared_ptr<Pending>> pending;
  uint32_t nextSeq = 1;
  std::map<uint32_t, std::shared_ptr<StreamHandlers>> streams;
  std::deque<Item> queue;
  size_t queuedBytes = 0;
  bool dispatchQuit = false;
  uint32_t inDispatchStream = 0;
  LinkCounters counters;

 private:
  uint32_t takeSeq();
  // On the I/O thread: an answer completes its request; a stream start installs the handlers
  // before any frame of the stream is read, so no frame is lost.
  void onReply(uint32_t seq, const std::vector<uint8_t>& body);
  void enqueue(uint16_t type, std::vector<uint8_t>&& body);
  void markLost();
  void ioLoop();
  void dispatchStream(uint16_t type, const std::vector<uint8_t>& body, std::unique_lock<std::mutex>& lock);
  void dispatchLoop();
};

}  // namespace devlink
