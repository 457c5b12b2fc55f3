#pragma once
// The process's one xcb connection for drawing. Requests of all threads share it (xcb is
// thread-safe); errors come back as values of the checked requests, so Xlib's default error
// handler, which would end the process, never runs.
#include <xcb/xcb.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "platform/draw/DrawDevice.h"

namespace platform {

class XConnection {
 public:
  // How often the drawing threads read events off the socket themselves.
  static constexpr int64_t kSocketReadIntervalNs = 5'000'000;
  // How long a put may wait in the connection's output for the puts of other windows, so that
  // windows due together go to the server in one write and wake it once.
  static constexpr int64_t kFlushDelayNs = 3'000'000;

  // Null when there is no X display.
  static XConnection* Shared();

  xcb_connection_t* get() const { return connection_; }
  bool HasShm() const { return shm_; }
  // The most bytes of image data one put-image request may carry.
  size_t MaxImageBytes() const { return maxImageBytes_.load(); }
  // Lowers the limit (tests: the server's own limit is often large enough for one request).
  void LimitImageBytes(size_t bytes);
  xcb_screen_t* ScreenOf(xcb_window_t root) const;

  // Counts of the structure events (size, place, mapping, destruction, new parent) of the
  // windows a device watches, and of the new-parent events among them. Reading them first takes
  // the events waiting on the connection, so a change the server made is counted: at once when
  // the connection has read it already (a reply waited for reads every event before it), else
  // within kSocketReadIntervalNs.
  struct Changes {
    uint64_t structure = 0;
    uint64_t parents = 0;
  };
  Changes PollChanges();
  // The outcome of the shared-memory put of that sequence number into the segment (sent
  // unchecked, asking for a completion event): kOk once the server said it is done with the
  // segment, else the error it answered; the answer is taken off the books. Waits for the
  // server only when neither came yet.
  DrawResult TakePutResult(uint32_t segment, uint32_t sequence);
  // The segment is detached: a completion still on its way is not kept for it.
  void ForgetSegment(uint32_t segment);
  // The requests sent so far go to the server within kFlushDelayNs.
  void FlushSoon();

  // Waits until the server has handled every request sent before.
  void Sync() const;
  // The same on the shared connection when one is open (frames put are then on screen).
  static void SyncShared();

  ~XConnection();

 private:
  explicit XConnection(xcb_connection_t* connection);
  // Takes the events waiting: those the connection has read, and with `readSocket` first those
  // still in the socket.
  void TakeEvents(bool readSocket);
  // The same with the socket read, waiting for a thread that is taking them.
  void TakeEventsNow();
  void CountEvent(xcb_generic_event_t* event);
  Changes Counts() const;
  // Whether the put's completion or error has been taken; its result then.
  bool PutAnswered(uint32_t segment, uint32_t sequence, DrawResult* result);
  void FlushLoop();

  xcb_connection_t* connection_;
  bool shm_ = false;
  std::atomic<size_t> maxImageBytes_{0};
  uint8_t shmCompletion_ = 0;  // response type of the completion event
  std::mutex completionsLock_;
  std::map<uint32_t, uint32_t> completions_;  // segment -> sequence of its last completed put
  std::map<uint32_t, uint8_t> failures_;      // sequence -> error code, of requests sent unchecked
  // Every drawing thread looks for events before each frame: one takes them while the others
  // go on with the counts as they stand, and the socket is read only every so often. Both save
  // a contended connection lock and a system call per frame.
  std::mutex takeLock_;
  std::atomic<int64_t> lastSocketReadNs_{0};
  std::atomic<uint64_t> structureChanges_{0};
  std::atomic<uint64_t> parentChanges_{0};
  // The flushing thread, started with the first put that asks for it.
  std::once_flag flusherStarted_;
  std::mutex flushLock_;
  std::condition_variable flushWake_;
  bool flushDue_ = false;
  bool flushStop_ = false;
  std::thread flusher_;
};

// The error code of a request, as a value.
DrawResult ResultOfError(uint8_t code);

}  // namespace platform
