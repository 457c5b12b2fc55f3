#include "platform/draw/XConnection.h"

#include <xcb/shm.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::unique_ptr<XConnection>& Instance() {
  static std::unique_ptr<XConnection> instance;
  return instance;
}

}  // namespace

XConnection* XConnection::Shared() {
  static std::once_flag once;
  std::call_once(once, [] {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
      xcb_disconnect(connection);
      return;
    }
    Instance().reset(new XConnection(connection));
  });
  return Instance().get();
}

XConnection::XConnection(xcb_connection_t* connection) : connection_(connection) {
  // A request's length is counted in 4-byte units; keep room for the request header.
  maxImageBytes_ = static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * 4 - 64;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection_, &xcb_shm_id);
  if (ext != nullptr && ext->present) {
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr);
    shm_ = version != nullptr;
    free(version);
    shmCompletion_ = static_cast<uint8_t>(ext->first_event + XCB_SHM_COMPLETION);
  }
}

void XConnection::LimitImageBytes(size_t bytes) {
  if (bytes > 0 && bytes < maxImageBytes_.load()) maxImageBytes_ = bytes;
}

XConnection::~XConnection() {
  {
    std::lock_guard<std::mutex> lock(flushLock_);
    flushStop_ = true;
  }
  flushWake_.notify_all();
  if (flusher_.joinable()) flusher_.join();
  xcb_disconnect(connection_);
}

void XConnection::FlushSoon() {
  std::call_once(flusherStarted_, [this] { flusher_ = std::thread([this] { FlushLoop(); }); });
  {
    std::lock_guard<std::mutex> lock(flushLock_);
    if (flushDue_) return;
    flushDue_ = true;
  }
  flushWake_.notify_one();
}

void XConnection::FlushLoop() {
  std::unique_lock<std::mutex> lock(flushLock_);
  for (;;) {
    flushWake_.wait(lock, [this] { return flushDue_ || flushStop_; });
    if (flushStop_) return;
    // The puts of other windows due about now join this one.
    flushWake_.wait_for(lock, std::chrono::nanoseconds(kFlushDelayNs), [this] { return flushStop_; });
    // Cleared before the write: a put sent during it asks for the next one.
    flushDue_ = false;
    lock.unlock();
    xcb_flush(connection_);
    lock.lock();
  }
}

xcb_screen_t* XConnection::ScreenOf(xcb_window_t root) const {
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_)); it.rem > 0; xcb_screen_next(&it)) {
    if (it.data->root == root) return it.data;
  }
  return nullptr;
}

XConnection::Changes XConnection::PollChanges() {
  std::unique_lock<std::mutex> taking(takeLock_, std::try_to_lock);
  if (taking.owns_lock()) {
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const bool readSocket = now - lastSocketReadNs_.load() >= kSocketReadIntervalNs;
    if (readSocket) lastSocketReadNs_ = now;
    TakeEvents(readSocket);
  }
  return Counts();
}

void XConnection::TakeEventsNow() {
  std::lock_guard<std::mutex> taking(takeLock_);
  TakeEvents(true);
}

void XConnection::TakeEvents(bool readSocket) {
  // Threads of all devices take events here; whichever takes one counts it for all. Nothing
  // else reads this connection's events: anything else (an error of a request nobody checks)
  // is only freed. One read of the socket brings in all it holds; the rest is already queued.
  xcb_generic_event_t* event = readSocket ? xcb_poll_for_event(connection_) : xcb_poll_for_queued_event(connection_);
  while (event != nullptr) {
    CountEvent(event);
    event = xcb_poll_for_queued_event(connection_);
  }
}

void XConnection::CountEvent(xcb_generic_event_t* event) {
  const uint8_t type = event->response_type & 0x7F;
  if (type == 0) {
    // An error of a request sent unchecked (a put): kept for the put's settling, the oldest
    // forgotten when nobody asks.
    constexpr size_t kKeptFailures = 256;
    const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
    std::lock_guard<std::mutex> lock(completionsLock_);
    failures_[error->full_sequence] = error->error_code;
    if (failures_.size() > kKeptFailures) failures_.erase(failures_.begin());
  }
  if (shm_ && type == shmCompletion_) {
    const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(event);
    std::lock_guard<std::mutex> lock(completionsLock_);
    completions_[done->shmseg] = event->full_sequence;
  }
  switch (type) {
    case XCB_REPARENT_NOTIFY:
      ++parentChanges_;
      ++structureChanges_;
      break;
    case XCB_CONFIGURE_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
      ++structureChanges_;
      break;
    default:
      break;
  }
  free(event);
}

XConnection::Changes XConnection::Counts() const {
  // Parents first: a reader that sees the new parent count also sees the structure count it
  // came with.
  Changes changes;
  changes.parents = parentChanges_.load();
  changes.structure = structureChanges_.load();
  return changes;
}

bool XConnection::PutAnswered(uint32_t segment, uint32_t sequence, DrawResult* result) {
  std::lock_guard<std::mutex> lock(completionsLock_);
  const auto done = completions_.find(segment);
  if (done != completions_.end() && done->second == sequence) {
    completions_.erase(done);
    *result = DrawResult::kOk;
    return true;
  }
  const auto failed = failures_.find(sequence);
  if (failed != failures_.end()) {
    *result = ResultOfError(failed->second);
    failures_.erase(failed);
    return true;
  }
  return false;
}

DrawResult XConnection::TakePutResult(uint32_t segment, uint32_t sequence) {
  // Mostly the answer was taken already, with the window's structure events of the same frame;
  // else it may be waiting in the socket; else the server is asked to catch up (the put may
  // still sit in the output), after which its answer is in.
  DrawResult result = DrawResult::kOk;
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 2) Sync();
    if (pass >= 1) TakeEventsNow();
    if (PutAnswered(segment, sequence, &result)) return result;
  }
  return DrawResult::kInvalid;
}

void XConnection::ForgetSegment(uint32_t segment) {
  TakeEventsNow();
  std::lock_guard<std::mutex> lock(completionsLock_);
  completions_.erase(segment);
}

DrawResult ResultOfError(uint8_t code) {
  switch (code) {
    case XCB_WINDOW:
    case XCB_DRAWABLE:
    case XCB_G_CONTEXT:
      return DrawResult::kBadWindow;
    case XCB_ALLOC:
      return DrawResult::kNoMemory;
    case XCB_MATCH:
      return DrawResult::kUnsupported;
    default:
      return DrawResult::kInvalid;
  }
}

void XConnection::Sync() const {
  free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void XConnection::SyncShared() {
  if (Instance()) Instance()->Sync();
}

}  // namespace platform
