#include "sim/devlink/DeviceLink.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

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

class DeviceLink::Impl {
 public:
  explicit Impl(LinkOptions o) : opt(o) {}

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

  uint32_t takeSeq() {
    uint32_t s = nextSeq++;
    if (nextSeq == 0) nextSeq = 1;
    return s;
  }

  bool send(uint16_t type, uint32_t seq, const std::vector<uint8_t>& body) {
    const std::vector<uint8_t> bytes = EncodeMessage(type, seq, body);
    std::lock_guard<std::mutex> lock(sendMu);
    const int s = fd.load();
    return s >= 0 && SendAll(s, bytes.data(), bytes.size(), opt.requestTimeoutMs);
  }

  Status call(MsgType type, const std::vector<uint8_t>& body, std::vector<uint8_t>* answer, int timeoutMs,
              const StreamHandlers* streamHandlers) {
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
      pending[seq] = p;
    }
    if (!send(static_cast<uint16_t>(type), seq, body)) {
      std::lock_guard<std::mutex> lock(mu);
      pending.erase(seq);
      return Status::kDisconnected;
    }
    std::unique_lock<std::mutex> lock(mu);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : opt.requestTimeoutMs);
    WaitUntil(replyCv, lock, deadline, [&] { return p->done; });
    pending.erase(seq);
    if (!p->done) return Status::kTimeout;
    if (answer) *answer = std::move(p->body);
    return p->status;
  }

  // On the I/O thread: an answer completes its request; a stream start installs the handlers
  // before any frame of the stream is read, so no frame is lost.
  void onReply(uint32_t seq, const std::vector<uint8_t>& body) {
    ByteReader r(body);
    const auto status = static_cast<Status>(r.i32());
    std::lock_guard<std::mutex> lock(mu);
    auto it = pending.find(seq);
    if (it == pending.end()) return;  // a ping or a request that timed out
    Pending& p = *it->second;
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

  void enqueue(uint16_t type, std::vector<uint8_t>&& body) {
    std::lock_guard<std::mutex> lock(mu);
    if (type == static_cast<uint16_t>(MsgType::kMediaFrame) && queuedBytes + body.size() > opt.maxQueuedBytes) {
      ++counters.framesDropped;
      return;
    }
    queuedBytes += body.size();
    queue.push_back(Item{type, std::move(body)});
    queueCv.notify_one();
  }

  void markLost() {
    up = false;
    const int s = fd.load();
    if (s >= 0) shutdown(s, SHUT_RDWR);
    std::lock_guard<std::mutex> lock(mu);
    for (auto& p : pending) {
      p.second->done = true;
      p.second->status = Status::kDisconnected;
    }
    replyCv.notify_all();
    queue.push_back(Item{kLostMarker, {}});
    queueCv.notify_one();
  }

  void ioLoop() {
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
      while (assembler.next(&header, &body)) {
        if (header.type == static_cast<uint16_t>(MsgType::kReply)) {
          onReply(header.seq, body);
        } else {
          enqueue(header.type, std::move(body));
          body = std::vector<uint8_t>();
        }
      }
      if (assembler.failed()) break;
    }
    if (!stopping) markLost();
  }

  void dispatchStream(uint16_t type, const std::vector<uint8_t>& body, std::unique_lock<std::mutex>& lock) {
    ByteReader r(body);
    const uint32_t id = r.u32();
    auto it = streams.find(id);
    if (!r.ok() || it == streams.end()) return;
    std::shared_ptr<StreamHandlers> h = it->second;
    const bool ended = type == static_cast<uint16_t>(MsgType::kStreamEnd);
    if (ended) streams.erase(it);
    inDispatchStream = id;
    lock.unlock();
    ByteReader full(body);
    if (type == static_cast<uint16_t>(MsgType::kMediaFrame)) {
      Frame f;
      if (f.head.readHead(full) && h->frame) {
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

  void dispatchLoop() {
    dispatcherId = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mu);
    while (true) {
      queueCv.wait(lock, [&] { return dispatchQuit || !queue.empty(); });
      if (dispatchQuit) break;
      Item item = std::move(queue.front());
      queue.pop_front();
      queuedBytes -= item.body.size();
      if (IsStreamPush(item.type)) {
        dispatchStream(item.type, item.body, lock);
        continue;
      }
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

  Status connect(const std::string& ip, uint16_t port) {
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
    up = true;
    dispatcher = std::thread([this] { dispatchLoop(); });
    io = std::thread([this] { ioLoop(); });
    return Status::kOk;
  }

  void close() {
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
    for (auto& p : pending) {
      p.second->done = true;
      p.second->status = Status::kDisconnected;
    }
    replyCv.notify_all();
    streams.clear();
    queue.clear();
    queuedBytes = 0;
  }

  void removeStream(uint32_t id) {
    std::unique_lock<std::mutex> lock(mu);
    streams.erase(id);
    if (dispatcherId.load() != std::this_thread::get_id()) {
      dispatchCv.wait(lock, [&] { return inDispatchStream != id; });
    }
  }
};

DeviceLink::DeviceLink(LinkOptions options) : impl_(std::make_unique<Impl>(options)) {}

DeviceLink::~DeviceLink() { close(); }

void DeviceLink::setHandlers(LinkHandlers handlers) { impl_->handlers = std::move(handlers); }

Status DeviceLink::connect(const std::string& ip, uint16_t port) { return impl_->connect(ip, port); }

void DeviceLink::close() { impl_->close(); }

bool DeviceLink::isUp() const { return impl_->up; }

Status DeviceLink::request(MsgType type, const std::vector<uint8_t>& body, std::vector<uint8_t>* answer,
                           int timeoutMs) {
  return impl_->call(type, body, answer, timeoutMs, nullptr);
}

namespace {
template <typename T>
std::vector<uint8_t> Encode(const T& value) {
  ByteWriter w;
  value.write(w);
  return std::move(w.data());
}

template <typename T>
Status Decode(Status s, const std::vector<uint8_t>& answer, T* out) {
  if (s != Status::kOk || !out) return s;
  ByteReader r(answer);
  return out->read(r) ? Status::kOk : Status::kBadRequest;
}
}  // namespace

Status DeviceLink::login(const std::string& user, const std::string& password, DeviceInfo* info) {
  LoginRequest req;
  req.user = user;
  req.password = password;
  std::vector<uint8_t> answer;
  return Decode(request(MsgType::kLogin, Encode(req), &answer), answer, info);
}

Status DeviceLink::logout() { return request(MsgType::kLogout, {}, nullptr); }

Status DeviceLink::deviceInfo(DeviceInfo* info) {
  std::vector<uint8_t> answer;
  return Decode(request(MsgType::kDeviceInfo, {}, &answer), answer, info);
}

Status DeviceLink::startLive(int channel, StreamKind stream, StreamHandlers handlers, StreamStarted* started) {
  StartLiveRequest req;
  req.channel = channel;
  req.stream = stream;
  std::vector<uint8_t> answer;
  return Decode(impl_->call(MsgType::kStartLive, Encode(req), &answer, 0, &handlers), answer, started);
}

Status DeviceLink::playFile(const std::string& name, StreamHandlers handlers, StreamStarted* started) {
  PlayFileRequest req;
  req.name = name;
  std::vector<uint8_t> answer;
  return Decode(impl_->call(MsgType::kPlayFile, Encode(req), &answer, 0, &handlers), answer, started);
}

Status DeviceLink::playTime(const PlayTimeRequest& req, StreamHandlers handlers, StreamStarted* started) {
  std::vector<uint8_t> answer;
  return Decode(impl_->call(MsgType::kPlayTime, Encode(req), &answer, 0, &handlers), answer, started);
}

Status DeviceLink::download(const std::string& name, StreamHandlers handlers, StreamStarted* started) {
  PlayFileRequest req;
  req.name = name;
  std::vector<uint8_t> answer;
  return Decode(impl_->call(MsgType::kDownload, Encode(req), &answer, 0, &handlers), answer, started);
}

Status DeviceLink::stopStream(uint32_t streamId) {
  impl_->removeStream(streamId);
  return request(MsgType::kStopStream, Encode(StreamRef{streamId}), nullptr);
}

Status DeviceLink::requestKeyFrame(uint32_t streamId) {
  return request(MsgType::kKeyFrame, Encode(StreamRef{streamId}), nullptr);
}

Status DeviceLink::playbackControl(uint32_t streamId, PlaybackOp op, int64_t value) {
  PlaybackControlRequest req;
  req.streamId = streamId;
  req.op = op;
  req.value = value;
  return request(MsgType::kPlaybackControl, Encode(req), nullptr);
}

Status DeviceLink::ptz(const PtzRequest& req) { return request(MsgType::kPtz, Encode(req), nullptr); }

Status DeviceLink::ptzState(int channel, PtzState* state) {
  std::vector<uint8_t> answer;
  return Decode(request(MsgType::kPtzState, Encode(ChannelRef{channel}), &answer), answer, state);
}

Status DeviceLink::getConfig(uint32_t type, int channel, std::vector<uint8_t>* block) {
  std::vector<uint8_t> answer;
  const Status s = request(MsgType::kGetConfig, Encode(ConfigRef{type, channel}), &answer);
  if (s != Status::kOk) return s;
  ByteReader r(answer);
  std::vector<uint8_t> bytes = r.bytes();
  if (!r.ok()) return Status::kBadRequest;
  if (block) *block = std::move(bytes);
  return Status::kOk;
}

Status DeviceLink::setConfig(uint32_t type, int channel, const std::vector<uint8_t>& block) {
  ByteWriter w;
  ConfigRef{type, channel}.write(w);
  w.bytes(block);
  return request(MsgType::kSetConfig, w.data(), nullptr);
}

Status DeviceLink::getNetwork(NetworkSettings* settings) {
  std::vector<uint8_t> block;
  const Status s = getConfig(kConfigNetwork, 0, &block);
  if (s != Status::kOk) return s;
  return settings->decode(block) ? Status::kOk : Status::kBadRequest;
}

Status DeviceLink::setNetwork(const NetworkSettings& settings) {
  return setConfig(kConfigNetwork, 0, settings.encode());
}

Status DeviceLink::setTime(int64_t epochSeconds) {
  ByteWriter w;
  w.i64(epochSeconds);
  return request(MsgType::kSetTime, w.data(), nullptr);
}

Status DeviceLink::getTime(int64_t* epochSeconds) {
  std::vector<uint8_t> answer;
  const Status s = request(MsgType::kGetTime, {}, &answer);
  if (s != Status::kOk) return s;
  ByteReader r(answer);
  const int64_t t = r.i64();
  if (!r.ok()) return Status::kBadRequest;
  *epochSeconds = t;
  return Status::kOk;
}

Status DeviceLink::setAlarmOutput(int index, bool on) {
  return request(MsgType::kSetAlarmOutput, Encode(AlarmOutputRequest{index, on}), nullptr);
}

Status DeviceLink::getAlarmOutputs(std::vector<uint8_t>* states) {
  std::vector<uint8_t> answer;
  const Status s = request(MsgType::kGetAlarmOutputs, {}, &answer);
  if (s != Status::kOk) return s;
  ByteReader r(answer);
  std::vector<uint8_t> bytes = r.bytes();
  if (!r.ok()) return Status::kBadRequest;
  *states = std::move(bytes);
  return Status::kOk;
}

Status DeviceLink::startTalk(const TalkFormat& format, uint32_t* talkId) {
  std::vector<uint8_t> answer;
  const Status s = request(MsgType::kStartTalk, Encode(format), &answer);
  if (s != Status::kOk) return s;
  ByteReader r(answer);
  const uint32_t id = r.u32();
  if (!r.ok()) return Status::kBadRequest;
  *talkId = id;
  return Status::kOk;
}

Status DeviceLink::sendTalk(uint32_t talkId, const uint8_t* data, size_t size) {
  if (!impl_->up) return Status::kDisconnected;
  ByteWriter w;
  w.u32(talkId);
  w.bytes(data, size);
  return impl_->send(static_cast<uint16_t>(MsgType::kTalkData), 0, w.data()) ? Status::kOk : Status::kDisconnected;
}

Status DeviceLink::stopTalk(uint32_t talkId) { return request(MsgType::kStopTalk, Encode(StreamRef{talkId}), nullptr); }

Status DeviceLink::searchRecords(const RecordQuery& query, std::vector<RecordEntry>* entries, int timeoutMs) {
  std::vector<uint8_t> answer;
  const Status s = request(MsgType::kRecordSearch, Encode(query), &answer, timeoutMs);
  if (s != Status::kOk) return s;
  ByteReader r(answer);
  const uint32_t n = r.u32();
  entries->clear();
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    RecordEntry e;
    if (e.read(r)) entries->push_back(std::move(e));
  }
  return r.ok() ? Status::kOk : Status::kBadRequest;
}

Status DeviceLink::ddnsQuery(const std::string& deviceId, DdnsAnswer* answer) {
  ByteWriter w;
  w.str(deviceId);
  std::vector<uint8_t> body;
  return Decode(request(MsgType::kDdnsQuery, w.data(), &body), body, answer);
}

LinkCounters DeviceLink::counters() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->counters;
}

}  // namespace devlink
