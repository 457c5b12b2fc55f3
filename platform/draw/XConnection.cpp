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

XConnection::~XConnection() { xcb_disconnect(connection_); }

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

bool XConnection::TakeCompletion(uint32_t segment, uint32_t sequence) {
  // Mostly the event was taken already, with the window's structure events of the same frame.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) TakeEventsNow();
    std::lock_guard<std::mutex> lock(completionsLock_);
    const auto it = completions_.find(segment);
    if (it != completions_.end() && it->second == sequence) {
      completions_.erase(it);
      return true;
    }
  }
  return false;
}

void XConnection::ForgetSegment(uint32_t segment) {
  TakeEventsNow();
  std::lock_guard<std::mutex> lock(completionsLock_);
  completions_.erase(segment);
}

void XConnection::Sync() const {
  free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void XConnection::SyncShared() {
  if (Instance()) Instance()->Sync();
}

}  // namespace platform
