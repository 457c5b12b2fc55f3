/*
 * Runs one device connection with two threads. ioLoop reads the socket, hands answers to waiting
 * callers through onReply, and queues the other messages; dispatchLoop takes them off the queue
 * and runs the user's handlers, so a slow handler does not stop reading or keep-alive. call blocks
 * its own thread until onReply, markLost or close marks its Pending entry done, or its time runs
 * out. The request table, the streams and the queue are shared under mu, while sendMu guards
 * writes to the socket. After a loss, close must still run before connect accepts a new link.
 */
#include "sim/devlink/LinkImpl.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "sim/devlink/LinkSocket.h"

namespace devlink {

using namespace simproto;
using Clock = std::chrono::steady_clock;

namespace {
// Dispatch item type that stands for "the link was lost".
constexpr uint16_t kLostMarker = 0;

// Waits for `done` until a steady-clock deadline. The wait itself is measured on the system
// clock (pthread_cond_timedwait) in slices and re-checked against the steady deadline, so a
// clock change cannot stretch it and thread checkers see every unlock of the wait.
template <typename Pred>
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Clock::time_point deadline,
               Pred done) {
  // The caller holds the lock, so the predicate is tested under it. With 250 ms left the waits are
  // at most 100, 100 and 50 ms. The predicate is tested once more at the deadline, so a result
  // that arrives during the last slice still counts.
  while (!done()) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return done();
    const auto slice = std::min<Clock::duration>(left, std::chrono::milliseconds(100));
    cv.wait_until(lock, std::chrono::system_clock::now() + slice);
  }
  return true;
}

bool IsStreamPush(uint16_t type) {
  return type == static_cast<uint16_t>(MsgType::kMediaFrame) || type == static_cast<uint16_t>(MsgType::kPosition) ||
         type == static_cast<uint16_t>(MsgType::kStreamEnd);
}
}  // namespace

// The caller holds mu. Zero is skipped on wrap: after 4294967295 comes 1.
uint32_t DeviceLink::Impl::takeSeq() {
  uint32_t s = nextSeq++;
  if (nextSeq == 0) nextSeq = 1;
  return s;
}

// Answers are completed on the I/O thread, so a handler on the dispatch thread may call this and
// still get its answer. It must not be called with mu held.
Status DeviceLink::Impl::call(MsgType type, const std::vector<uint8_t>& body, std::vector<uint8_t>* answer,
                              int timeoutMs, const StreamHandlers* streamHandlers) {
  if (!up) return Status::kDisconnected;
  auto p = std::make_shared<Pending>();
  if (streamHandlers) {
    p->streamStart = true;
    p->handlers = *streamHandlers;
  }
  uint32_t seq;
  {
    std::lock_guard<std::mutex> lock(mu);
    seq = takeSeq();
    // The entry goes in before the send, because the answer can arrive before send returns and
    // onReply drops an answer that has no entry.
    pending[seq] = p;
  }
  if (!send(static_cast<uint16_t>(type), seq, body)) {
    std::lock_guard<std::mutex> lock(mu);
    pending.erase(seq);
    return Status::kDisconnected;
  }
  std::unique_lock<std::mutex> lock(mu);
  // The time runs from the end of the send, not from the start of the call. Zero or a negative
  // timeoutMs selects the configured default.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : opt.requestTimeoutMs);
  WaitUntil(replyCv, lock, deadline, [&] { return p->done; });
  // The entry is removed under the lock that the wait returned with. An answer that comes after a
  // timeout finds nothing and installs no stream handlers.
  pending.erase(seq);
  if (!p->done) return Status::kTimeout;
  if (answer) *answer = std::move(p->body);
  return p->status;
}

bool DeviceLink::Impl::send(uint16_t type, uint32_t seq, const std::vector<uint8_t>& body) {
  const std::vector<uint8_t> bytes = EncodeMessage(type, seq, body);
  // One lock for the whole message keeps the bytes of concurrent requests and pings from mixing.
  // close takes it too before it closes the descriptor, so no send is under way at that moment.
  std::lock_guard<std::mutex> lock(sendMu);
  const int s = fd.load();
  return s >= 0 && SendAll(s, bytes.data(), bytes.size(), opt.requestTimeoutMs);
}

void DeviceLink::Impl::onReply(uint32_t seq, const std::vector<uint8_t>& body) {
  ByteReader r(body);
  const auto status = static_cast<Status>(r.i32());
  std::lock_guard<std::mutex> lock(mu);
  auto it = pending.find(seq);
  if (it == pending.end()) return;  // a ping or a request that timed out
  Pending& p = *it->second;
  // An answer starts with its status, and the rest is the payload. One too short to hold the
  // status completes as kBadRequest, so the caller does not have to wait for its timeout.
  p.status = r.ok() ? status : Status::kBadRequest;
  p.body.assign(r.rest(), r.rest() + r.remaining());
  if (p.streamStart && p.status == Status::kOk) {
    ByteReader sr(p.body);
    StreamStarted started;
    if (started.read(sr)) streams[started.streamId] = std::make_shared<StreamHandlers>(p.handlers);
  }
  p.done = true;
  replyCv.notify_all();
}

void DeviceLink::Impl::enqueue(uint16_t type, std::vector<uint8_t>&& body) {
  std::lock_guard<std::mutex> lock(mu);
  // Only media frames are dropped when the queue is full; other messages are queued beyond the
  // limit but still count towards it. With a limit of 1000 and 900 bytes queued, a frame of 200 is
  // dropped, while an alarm of 200 brings the total to 1100.
  if (type == static_cast<uint16_t>(MsgType::kMediaFrame) && queuedBytes + body.size() > opt.maxQueuedBytes) {
    ++counters.framesDropped;
    return;
  }
  queuedBytes += body.size();
  queue.push_back(Item{type, std::move(body)});
  queueCv.notify_one();
}

void DeviceLink::Impl::markLost() {
  // New calls are turned away first, then the waiting ones are released. The socket is shut down
  // but not closed, so its number stays reserved until close has joined both threads.
  up = false;
  const int s = fd.load();
  if (s >= 0) shutdown(s, SHUT_RDWR);
  std::lock_guard<std::mutex> lock(mu);
  for (auto& p : pending) {
    p.second->done = true;
    p.second->status = Status::kDisconnected;
  }
  replyCv.notify_all();
  // The marker goes behind the messages already received, so their handlers run before the lost
  // handler. Its body is empty and leaves queuedBytes unchanged.
  queue.push_back(Item{kLostMarker, {}});
  queueCv.notify_one();
}

void DeviceLink::Impl::ioLoop() {
  MessageAssembler assembler;
  std::vector<uint8_t> buf(64 * 1024);
  auto lastRx = Clock::now();
  auto lastPing = lastRx;
  MessageHeader header;
  std::vector<uint8_t> body;
  while (!stopping) {
    const auto now = Clock::now();
    const auto sincePing = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastPing).count();
    const auto sinceRx = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastRx).count();
    // Any received bytes count as a sign of life, not just ping answers. The ping's sequence
    // number gets no pending entry; its answer matters here just by renewing lastRx.
    if (sinceRx >= opt.lossTimeoutMs) break;
    if (sincePing >= opt.keepAliveMs) {
      uint32_t seq;
      {
        std::lock_guard<std::mutex> lock(mu);
        seq = takeSeq();
      }
      if (!send(static_cast<uint16_t>(MsgType::kPing), seq, {})) break;
      lastPing = now;
      continue;
    }
    // Sleeps until the next ping or the loss deadline, whichever is nearer. With keepAliveMs 1000
    // and lossTimeoutMs 3000, 400 ms after a ping and 2800 ms after the last data, it waits
    // min(600, 200) = 200 ms.
    const long wait = std::max<long>(1, std::min<long>(opt.keepAliveMs - sincePing, opt.lossTimeoutMs - sinceRx));
    pollfd p {fd.load(), POLLIN, 0};
    const int pr = poll(&p, 1, static_cast<int>(wait));
    if (pr < 0 && errno != EINTR) break;
    if (pr <= 0) continue;
    const ssize_t n = recv(p.fd, buf.data(), buf.size(), 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      break;
    }
    lastRx = Clock::now();
    {
      std::lock_guard<std::mutex> lock(mu);
      counters.bytesReceived += static_cast<uint64_t>(n);
    }
    assembler.feed(buf.data(), static_cast<size_t>(n));
    // One read can complete several messages or none, so the assembler is drained before the next
    // poll and keeps a partial message for later.
    while (assembler.next(&header, &body)) {
      if (header.type == static_cast<uint16_t>(MsgType::kReply)) {
        onReply(header.seq, body);
      } else {
        enqueue(header.type, std::move(body));
        // The old body was moved into the queue, so the next message starts with a fresh vector.
        body = std::vector<uint8_t>();
      }
    }
    if (assembler.failed()) break;
  }
  // When close has set stopping, the end of the loop is intended and the lost handler is not
  // queued.
  if (!stopping) markLost();
}

// Enters and leaves with mu held, but releases it while the handler runs. A push for a stream that
// is not or no longer registered is ignored.
void DeviceLink::Impl::dispatchStream(uint16_t type, const std::vector<uint8_t>& body,
                                      std::unique_lock<std::mutex>& lock) {
  ByteReader r(body);
  const uint32_t id = r.u32();
  auto it = streams.find(id);
  if (!r.ok() || it == streams.end()) return;
  // This copy keeps the handlers alive if removeStream erases the entry while one of them runs.
  std::shared_ptr<StreamHandlers> h = it->second;
  const bool ended = type == static_cast<uint16_t>(MsgType::kStreamEnd);
  if (ended) streams.erase(it);
  // Set before the unlock, so removeStream cannot miss a handler that is about to start.
  inDispatchStream = id;
  lock.unlock();
  ByteReader full(body);
  if (type == static_cast<uint16_t>(MsgType::kMediaFrame)) {
    Frame f;
    if (f.head.readHead(full) && h->frame) {
      // The data points into the queued message, so it is valid only until the handler returns.
      f.data = full.rest();
      f.size = full.remaining();
      h->frame(f);
    }
  } else if (type == static_cast<uint16_t>(MsgType::kPosition)) {
    PositionEvent e;
    if (e.read(full) && h->position) h->position(e);
  } else {
    StreamEndEvent e;
    if (e.read(full) && h->end) h->end(e);
  }
  lock.lock();
  if (type == static_cast<uint16_t>(MsgType::kMediaFrame)) ++counters.framesDelivered;
  inDispatchStream = 0;
  dispatchCv.notify_all();
}

void DeviceLink::Impl::dispatchLoop() {
  dispatcherId = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(mu);
  while (true) {
    queueCv.wait(lock, [&] { return dispatchQuit || !queue.empty(); });
    // Quit is tested before the queue, so items still waiting at close are not delivered.
    if (dispatchQuit) break;
    Item item = std::move(queue.front());
    queue.pop_front();
    queuedBytes -= item.body.size();
    if (IsStreamPush(item.type)) {
      dispatchStream(item.type, item.body, lock);
      continue;
    }
    // The handlers run without mu, because they may call back into the link and take it
    // themselves.
    lock.unlock();
    if (item.type == kLostMarker) {
      if (handlers.lost) handlers.lost();
    } else if (item.type == static_cast<uint16_t>(MsgType::kAlarm)) {
      ByteReader r(item.body);
      AlarmEvent e;
      if (e.read(r) && handlers.alarm) handlers.alarm(e);
    } else if (item.type == static_cast<uint16_t>(MsgType::kTalkAudio)) {
      ByteReader r(item.body);
      const uint32_t talkId = r.u32();
      const auto codec = static_cast<Codec>(r.u8());
      const std::vector<uint8_t> audio = r.bytes();
      if (r.ok() && handlers.talkAudio) handlers.talkAudio(talkId, codec, audio.data(), audio.size());
    }
    lock.lock();
  }
}

Status DeviceLink::Impl::connect(const std::string& ip, uint16_t port) {
  // The I/O thread stays joinable after a loss, so the answer is kBusy until close has joined it.
  if (io.joinable()) return Status::kBusy;
  if (!IsLoopbackAddress(ip)) return Status::kBadRequest;
  const int s = ConnectLoopback(ip, port, opt.connectTimeoutMs);
  if (s < 0) return Status::kDisconnected;
  fd = s;
  stopping = false;
  {
    std::lock_guard<std::mutex> lock(mu);
    dispatchQuit = false;
  }
  // Set before the threads start. The I/O thread may detect a loss at once and clear it, and a
  // later store here would hide that.
  up = true;
  dispatcher = std::thread([this] { dispatchLoop(); });
  io = std::thread([this] { ioLoop(); });
  return Status::kOk;
}

// Must not run on the I/O or dispatch thread, since it joins both. The shutdown wakes a blocked
// poll, the I/O thread ends before the dispatcher it feeds, and the descriptor is closed after
// both are gone. A second call finds nothing to join or close.
void DeviceLink::Impl::close() {
  stopping = true;
  const int s = fd.load();
  if (s >= 0) shutdown(s, SHUT_RDWR);
  if (io.joinable()) io.join();
  {
    std::lock_guard<std::mutex> lock(mu);
    dispatchQuit = true;
    queueCv.notify_all();
  }
  if (dispatcher.joinable()) dispatcher.join();
  up = false;
  {
    std::lock_guard<std::mutex> sendLock(sendMu);
    if (s >= 0) ::close(s);
    fd = -1;
  }
  std::lock_guard<std::mutex> lock(mu);
  // The I/O thread does not call markLost once stopping is set, so callers still waiting are
  // released here.
  for (auto& p : pending) {
    p.second->done = true;
    p.second->status = Status::kDisconnected;
  }
  replyCv.notify_all();
  streams.clear();
  queue.clear();
  queuedBytes = 0;
}

void DeviceLink::Impl::removeStream(uint32_t id) {
  std::unique_lock<std::mutex> lock(mu);
  streams.erase(id);
  // Called from a handler, this would wait for that same handler to return, so the dispatch thread
  // skips the wait. Other threads may free what the handlers use once it returns.
  if (dispatcherId.load() != std::this_thread::get_id()) {
    dispatchCv.wait(lock, [&] { return inDispatchStream != id; });
  }
}

}  // namespace devlink
