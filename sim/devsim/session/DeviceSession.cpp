/*
 * Turns the bytes of one connection into requests and sends back answers, stream data and alarms.
 * Incoming messages pass from the assembler to handle(), which deals with ping, login and talk
 * data itself and lets the rest through to handleLoggedIn() only after a successful login. pump()
 * moves open streams and talks on between requests. The maps of streams, live streams and talks
 * are cleared together at logout, failed login and close, and closing_ marks the point after which
 * nothing more is written.
 */
#include "sim/devsim/session/DeviceSession.h"

#include <QTimer>

#include "sim/devsim/device/Device.h"
#include "sim/protocol/SimConstants.h"

namespace devsim {

using simproto::ByteReader;
using simproto::ByteWriter;
using simproto::MsgType;
using simproto::Status;

namespace {
template <typename T>
std::vector<uint8_t> Encode(const T& value) {
  ByteWriter w;
  value.write(w);
  return std::move(w.data());
}
}  // namespace

DeviceSession::DeviceSession(Device& device, QTcpSocket* socket) : QObject(&device), device_(device), socket_(socket) {
  socket_->setParent(this);
  // Turns off the collecting of small packets, so short answers and frames leave without waiting
  // for more data.
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  // Started here and not at the first byte, so a peer that connects and stays silent times out as
  // well.
  idle_.start();
  connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadable(); });
  connect(socket_, &QTcpSocket::disconnected, this, [this] { close(); });
}

DeviceSession::~DeviceSession() = default;

DeviceState& DeviceSession::state() { return device_.state(); }

// Counts bytes Qt still holds for the socket, which shows a stream how far the peer lags behind.
size_t DeviceSession::backlog() const { return static_cast<size_t>(socket_->bytesToWrite()); }

void DeviceSession::write(const std::vector<uint8_t>& bytes) {
  if (closing_) return;
  socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  state().counters.bytesSent += bytes.size();
}

void DeviceSession::sendPush(MsgType type, const std::vector<uint8_t>& body) {
  // Pushes during a freeze are dropped, not queued, so none of them turn up once the freeze ends.
  if (state().faults.freeze) return;
  // Pushes answer no request, hence sequence number 0.
  write(simproto::EncodeMessage(static_cast<uint16_t>(type), 0, body));
}

void DeviceSession::close() {
  if (closing_) return;
  // Must be set before abort(): that emits disconnected, which is connected to close() again, and
  // the second call has to return at once. The device is told last, when the session has nothing
  // left to do with its own members.
  closing_ = true;
  streams_.clear();
  live_.clear();
  talks_.clear();
  socket_->abort();
  device_.sessionClosed(this);
}

void DeviceSession::reply(uint32_t seq, Status status, const std::vector<uint8_t>& body) {
  // The status comes first and the body follows it without a length of its own; an answer with an
  // empty body, such as the one to a ping, carries the 4 status bytes alone.
  ByteWriter w;
  w.i32(static_cast<int32_t>(status));
  w.raw(body.data(), body.size());
  std::vector<uint8_t> bytes = simproto::EncodeMessage(static_cast<uint16_t>(MsgType::kReply), seq, w.data());
  const int delay = state().faults.delayMs;
  if (delay <= 0) {
    write(bytes);
    return;
  }
  // With the session as context, the timer's call is dropped if the session is destroyed first. If
  // it is merely closed, write() ignores the bytes.
  QTimer::singleShot(delay, this, [this, bytes] { write(bytes); });
}

void DeviceSession::replyStarted(uint32_t seq, const simproto::StreamStarted& started) {
  const uint32_t id = started.streamId;
  // While the id is in this set, pump() leaves the stream alone. With a delay of 500 ms the answer
  // is scheduled first and the removal second for the same moment, so the earliest frame comes
  // from a pump after that. Without a delay the answer is already written when the id is removed.
  unanswered_.insert(id);
  reply(seq, Status::kOk, Encode(started));
  const int delay = state().faults.delayMs;
  if (delay <= 0) {
    unanswered_.erase(id);
  } else {
    QTimer::singleShot(delay, this, [this, id] { unanswered_.erase(id); });
  }
}

void DeviceSession::pushAlarm(const simproto::AlarmEvent& event) {
  if (loggedIn_) sendPush(MsgType::kAlarm, Encode(event));
}

void DeviceSession::onReadable() {
  const QByteArray data = socket_->readAll();
  // Restarted before the freeze check: bytes from the peer count as a sign of life even when the
  // device ignores them.
  idle_.restart();
  // A frozen device takes bytes off the wire and does nothing with them.
  if (state().faults.freeze) return;
  assembler_.feed(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
  // closing_ is tested before each message, so whatever is still buffered is left unhandled once
  // the session is closing.
  simproto::MessageHeader header;
  std::vector<uint8_t> body;
  while (!closing_ && assembler_.next(&header, &body)) handle(header, body);
  if (assembler_.failed()) close();
}

void DeviceSession::pump(int64_t steadyMs, int64_t epochMs) {
  if (closing_) return;
  // The idle limit comes before the freeze check and so applies to a frozen device too.
  if (idle_.elapsed() > simproto::kDeviceIdleTimeoutMs) {
    close();
    return;
  }
  if (state().faults.freeze) return;
  for (auto it = streams_.begin(); it != streams_.end();) {
    // An unanswered stream is kept without being pumped. A pump that returns false means the
    // stream has ended, and its id then leaves both maps; for a playback id the erase on live_
    // does nothing.
    if (unanswered_.count(it->first) || it->second->pump(steadyMs, epochMs)) {
      ++it;
    } else {
      live_.erase(it->first);
      it = streams_.erase(it);
    }
  }
  pumpTalks(steadyMs);
}

void DeviceSession::handle(const simproto::MessageHeader& header, const std::vector<uint8_t>& body) {
  const auto type = static_cast<MsgType>(header.type);
  ByteReader r(body);
  switch (type) {
    case MsgType::kPing:
      reply(header.seq, Status::kOk);
      return;
    case MsgType::kLogin: {
      simproto::LoginRequest req;
      // A login that can't be read changes nothing: an earlier login and its streams stay as they
      // are.
      if (!req.read(r)) return reply(header.seq, Status::kBadRequest);
      const Status s = state().checkLogin(req.user, req.password);
      loggedIn_ = s == Status::kOk;
      // A failed login on a session that was logged in ends what that login had started.
      if (!loggedIn_) {
        streams_.clear();
        live_.clear();
        talks_.clear();
      }
      return reply(header.seq, s, loggedIn_ ? Encode(state().info()) : std::vector<uint8_t>());
    }
    // Talk data is never answered. Without this case, data sent before login would fall through to
    // the kNotLoggedIn reply below.
    case MsgType::kTalkData:
      if (loggedIn_) talkData(r);
      return;
    default:
      break;
  }
  if (!loggedIn_) return reply(header.seq, Status::kNotLoggedIn);
  handleLoggedIn(type, header.seq, r);
}

void DeviceSession::handleLoggedIn(MsgType type, uint32_t seq, ByteReader& r) {
  DeviceState& st = state();
  switch (type) {
    // Only the login ends; the connection stays open and can log in again.
    case MsgType::kLogout:
      loggedIn_ = false;
      streams_.clear();
      live_.clear();
      talks_.clear();
      return reply(seq, Status::kOk);
    case MsgType::kDeviceInfo:
      return reply(seq, Status::kOk, Encode(st.info()));
    case MsgType::kStartLive:
      return startLive(seq, r);
    case MsgType::kStopStream: {
      simproto::StreamRef ref;
      if (!ref.read(r)) return reply(seq, Status::kBadRequest);
      // live_ holds a subset of the ids in streams_, so both must drop the id. A stream that has
      // already ended by itself gives kNotFound.
      live_.erase(ref.streamId);
      return reply(seq, streams_.erase(ref.streamId) ? Status::kOk : Status::kNotFound);
    }
    case MsgType::kKeyFrame: {
      simproto::StreamRef ref;
      if (!ref.read(r)) return reply(seq, Status::kBadRequest);
      auto it = streams_.find(ref.streamId);
      if (it == streams_.end()) return reply(seq, Status::kNotFound);
      it->second->requestKeyFrame();
      return reply(seq, Status::kOk);
    }
    case MsgType::kPlaybackControl: {
      simproto::PlaybackControlRequest req;
      if (!req.read(r)) return reply(seq, Status::kBadRequest);
      auto it = streams_.find(req.streamId);
      if (it == streams_.end()) return reply(seq, Status::kNotFound);
      return reply(seq, it->second->control(req.op, req.value));
    }
    case MsgType::kPtz:
      return ptz(seq, r);
    case MsgType::kPtzState: {
      simproto::ChannelRef ref;
      simproto::PtzState ps;
      if (!ref.read(r)) return reply(seq, Status::kBadRequest);
      const Status s = st.ptzState(ref.channel, &ps);
      return reply(seq, s, s == Status::kOk ? Encode(ps) : std::vector<uint8_t>());
    }
    case MsgType::kGetConfig: {
      simproto::ConfigRef ref;
      if (!ref.read(r)) return reply(seq, Status::kBadRequest);
      std::vector<uint8_t> block;
      const Status s = st.getConfig(ref.type, ref.channel, &block);
      // Stays empty when the block can't be had, so a failure sends the status alone.
      ByteWriter w;
      if (s == Status::kOk) w.bytes(block);
      return reply(seq, s, w.data());
    }
    case MsgType::kSetConfig:
      return setConfig(seq, r);
    case MsgType::kSetTime: {
      const int64_t t = r.i64();
      // The r.ok() test comes first, so a body that is too short never reaches the clock.
      if (!r.ok() || !st.setClock(t, device_.epochMs())) return reply(seq, Status::kBadRequest);
      return reply(seq, Status::kOk);
    }
    case MsgType::kGetTime: {
      ByteWriter w;
      w.i64(device_.deviceNowSeconds());
      return reply(seq, Status::kOk, w.data());
    }
    case MsgType::kSetAlarmOutput: {
      simproto::AlarmOutputRequest req;
      if (!req.read(r)) return reply(seq, Status::kBadRequest);
      return reply(seq, st.setAlarmOutput(req.index, req.on));
    }
    case MsgType::kGetAlarmOutputs: {
      ByteWriter w;
      w.bytes(st.alarmOutputs());
      return reply(seq, Status::kOk, w.data());
    }
    case MsgType::kStartTalk:
      return startTalk(seq, r);
    // Talks draw their ids from the same counter as streams but live in their own map, so
    // kStopStream can't end one.
    case MsgType::kStopTalk: {
      simproto::StreamRef ref;
      if (!ref.read(r)) return reply(seq, Status::kBadRequest);
      return reply(seq, talks_.erase(ref.streamId) ? Status::kOk : Status::kNotFound);
    }
    case MsgType::kRecordSearch:
      return searchRecords(seq, r);
    case MsgType::kPlayFile:
    case MsgType::kPlayTime:
    case MsgType::kDownload:
      return startRecord(seq, type, r);
    default:
      return reply(seq, Status::kUnsupported);
  }
}

}  // namespace devsim
