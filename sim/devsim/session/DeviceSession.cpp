#include "sim/devsim/session/DeviceSession.h"

#include <QPointer>
#include <QTimer>

#include "sim/devsim/device/Device.h"
#include "sim/devsim/record/RecordSchedule.h"
#include "sim/devsim/stream/LiveStream.h"
#include "sim/devsim/stream/PictureStream.h"
#include "sim/devsim/stream/PlaybackStream.h"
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
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  idle_.start();
  connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadable(); });
  connect(socket_, &QTcpSocket::disconnected, this, [this] { close(); });
}

DeviceSession::~DeviceSession() = default;

DeviceState& DeviceSession::state() { return device_.state(); }

size_t DeviceSession::backlog() const { return static_cast<size_t>(socket_->bytesToWrite()); }

void DeviceSession::write(const std::vector<uint8_t>& bytes) {
  if (closing_) return;
  socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  state().counters.bytesSent += bytes.size();
}

void DeviceSession::sendPush(MsgType type, const std::vector<uint8_t>& body) {
  if (state().faults.freeze) return;
  write(simproto::EncodeMessage(static_cast<uint16_t>(type), 0, body));
}

void DeviceSession::close() {
  if (closing_) return;
  closing_ = true;
  streams_.clear();
  live_.clear();
  talks_.clear();
  socket_->abort();
  device_.sessionClosed(this);
}

void DeviceSession::reply(uint32_t seq, Status status, const std::vector<uint8_t>& body) {
  ByteWriter w;
  w.i32(static_cast<int32_t>(status));
  w.raw(body.data(), body.size());
  std::vector<uint8_t> bytes = simproto::EncodeMessage(static_cast<uint16_t>(MsgType::kReply), seq, w.data());
  const int delay = state().faults.delayMs;
  if (delay <= 0) {
    write(bytes);
    return;
  }
  QTimer::singleShot(delay, this, [this, bytes] { write(bytes); });
}

void DeviceSession::replyStarted(uint32_t seq, const simproto::StreamStarted& started) {
  const uint32_t id = started.streamId;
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
  idle_.restart();
  // A frozen device takes bytes off the wire and does nothing with them.
  if (state().faults.freeze) return;
  assembler_.feed(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
  simproto::MessageHeader header;
  std::vector<uint8_t> body;
  while (!closing_ && assembler_.next(&header, &body)) handle(header, body);
  if (assembler_.failed()) close();
}

void DeviceSession::pump(int64_t steadyMs, int64_t epochMs) {
  if (closing_) return;
  if (idle_.elapsed() > simproto::kDeviceIdleTimeoutMs) {
    close();
    return;
  }
  if (state().faults.freeze) return;
  for (auto it = streams_.begin(); it != streams_.end();) {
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
      ByteWriter w;
      if (s == Status::kOk) w.bytes(block);
      return reply(seq, s, w.data());
    }
    case MsgType::kSetConfig:
      return setConfig(seq, r);
    case MsgType::kSetTime: {
      const int64_t t = r.i64();
      if (!r.ok() || t < 0) return reply(seq, Status::kBadRequest);
      st.setClock(t, device_.epochMs());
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

void DeviceSession::startLive(uint32_t seq, ByteReader& r) {
  simproto::StartLiveRequest req;
  if (!req.read(r)) return reply(seq, Status::kBadRequest);
  DeviceState& st = state();
  if (req.channel < 0 || req.channel >= st.channelCount()) return reply(seq, Status::kNotFound);
  const LoopRequest lr = device_.loopRequest(req.channel, req.stream);
  LiveParams params;
  params.fps = lr.fps;
  params.framed = st.config().family == simproto::Family::kGt;
  params.audio = req.stream == simproto::StreamKind::kMain && req.channel < st.config().audioChannels;
  if (params.audio) params.toneSecond = device_.toneSecond();
  const uint32_t id = nextStreamId_++;
  auto stream = std::make_unique<LiveStream>(id, *this, std::move(params));
  LiveStream* raw = stream.get();
  streams_[id] = std::move(stream);
  live_[id] = LiveInfo{req.channel, req.stream};
  simproto::StreamStarted started;
  started.streamId = id;
  started.width = lr.spec.width & ~1;
  started.height = lr.spec.height & ~1;
  started.fps = lr.fps;
  replyStarted(seq, started);
  // The picture follows when its loop is ready (at once when another viewer made it).
  device_.loops().get(lr, this, [this, id, raw](std::shared_ptr<const VideoLoop> loop) {
    if (streams_.count(id) && loop) raw->setLoop(std::move(loop));
  });
}

void DeviceSession::refreshPictures(int channel) {
  for (const auto& l : live_) {
    if (l.second.channel != channel) continue;
    const uint32_t id = l.first;
    auto it = streams_.find(id);
    if (it == streams_.end()) continue;
    auto* stream = static_cast<LiveStream*>(it->second.get());
    device_.loops().get(device_.loopRequest(channel, l.second.kind), this,
                        [this, id, stream](std::shared_ptr<const VideoLoop> loop) {
                          if (streams_.count(id) && loop) stream->setLoop(std::move(loop));
                        });
  }
}

void DeviceSession::ptz(uint32_t seq, ByteReader& r) {
  simproto::PtzRequest req;
  if (!req.read(r)) return reply(seq, Status::kBadRequest);
  const simproto::PtzPosition before = state().position(req.channel);
  const Status s = state().ptz(req);
  reply(seq, s);
  if (s == Status::kOk && !(state().position(req.channel) == before)) device_.refreshPictures(req.channel);
}

void DeviceSession::setConfig(uint32_t seq, ByteReader& r) {
  simproto::ConfigRef ref;
  if (!ref.read(r)) return reply(seq, Status::kBadRequest);
  const std::vector<uint8_t> block = r.bytes();
  if (!r.ok()) return reply(seq, Status::kBadRequest);
  bool moved = false;
  const Status s = state().setConfig(ref.type, ref.channel, block, &moved);
  reply(seq, s);
  if (moved) device_.scheduleMove();
}

void DeviceSession::startTalk(uint32_t seq, ByteReader& r) {
  simproto::TalkFormat format;
  if (!format.read(r)) return reply(seq, Status::kBadRequest);
  if (!state().config().talk) return reply(seq, Status::kUnsupported);
  if (format.codec != simproto::Codec::kG711A && format.codec != simproto::Codec::kG711U) {
    return reply(seq, Status::kBadRequest);
  }
  const uint32_t id = nextStreamId_++;
  talks_[id] = Talk{};
  ByteWriter w;
  w.u32(id);
  reply(seq, Status::kOk, w.data());
}

void DeviceSession::talkData(ByteReader& r) {
  const uint32_t id = r.u32();
  const std::vector<uint8_t> audio = r.bytes();
  if (r.ok() && talks_.count(id)) state().counters.talkBytesReceived += audio.size();
}

void DeviceSession::pumpTalks(int64_t steadyMs) {
  if (talks_.empty()) return;
  const std::vector<uint8_t>& tone = device_.toneSecond();
  const double now = static_cast<double>(steadyMs);
  for (auto& t : talks_) {
    Talk& talk = t.second;
    if (talk.nextDue < 0 || now - talk.nextDue > 1000.0) talk.nextDue = now;
    while (talk.nextDue <= now) {
      if (talk.offset + simproto::kAudioBlockSamples > tone.size()) talk.offset = 0;
      ByteWriter w;
      w.u32(t.first);
      w.u8(static_cast<uint8_t>(simproto::Codec::kG711A));
      w.bytes(tone.data() + talk.offset, simproto::kAudioBlockSamples);
      talk.offset += simproto::kAudioBlockSamples;
      sendPush(MsgType::kTalkAudio, w.data());
      talk.nextDue += simproto::kAudioBlockIntervalMs;
    }
  }
}

void DeviceSession::searchRecords(uint32_t seq, ByteReader& r) {
  simproto::RecordQuery q;
  if (!q.read(r)) return reply(seq, Status::kBadRequest);
  DeviceState& st = state();
  if (q.channel < 0 || q.channel >= st.channelCount()) return reply(seq, Status::kNotFound);
  const std::vector<ScheduledRecord> found = SearchSchedule(st.config().record, q, device_.deviceNowSeconds());
  const bool framed = st.config().family == simproto::Family::kGt;
  // Sizes are those of the bytes a download delivers, so they need the channel's loop.
  device_.loops().get(device_.loopRequest(q.channel, simproto::StreamKind::kMain), this,
                      [this, seq, found, framed](std::shared_ptr<const VideoLoop> loop) {
                        if (!loop) return reply(seq, Status::kUnsupported);
                        ByteWriter w;
                        w.u32(static_cast<uint32_t>(found.size()));
                        for (const ScheduledRecord& s : found) {
                          simproto::RecordEntry e;
                          e.channel = s.channel;
                          e.name = s.name;
                          e.start = s.start;
                          e.end = s.end;
                          e.type = s.type;
                          e.picture = s.picture;
                          e.size = s.picture ? device_.pictureBytes(s).size()
                                             : PlaybackStream::RecordBytes(*loop, s.end - s.start, framed);
                          e.write(w);
                        }
                        reply(seq, Status::kOk, w.data());
                      });
}

void DeviceSession::startRecord(uint32_t seq, MsgType type, ByteReader& r) {
  DeviceState& st = state();
  const DeviceConfig& cfg = st.config();
  const int64_t now = device_.deviceNowSeconds();
  PlaybackParams params;
  params.framed = cfg.family == simproto::Family::kGt;
  int channel = 0;
  if (type == MsgType::kPlayTime) {
    simproto::PlayTimeRequest req;
    if (!req.read(r) || req.end <= req.start) return reply(seq, Status::kBadRequest);
    if (req.channel < 0 || req.channel >= st.channelCount()) return reply(seq, Status::kNotFound);
    simproto::RecordQuery q;
    q.channel = req.channel;
    q.start = req.start;
    q.end = req.end;
    q.maxCount = 1;
    if (SearchSchedule(cfg.record, q, now).empty()) return reply(seq, Status::kNotFound);
    params.mode = PlaybackMode::kTime;
    params.startEpoch = req.start;
    params.durationSeconds = req.end - req.start;
    channel = req.channel;
  } else {
    simproto::PlayFileRequest req;
    if (!req.read(r)) return reply(seq, Status::kBadRequest);
    ScheduledRecord rec;
    if (!FindRecord(cfg.record, st.channelCount(), req.name, now, &rec)) return reply(seq, Status::kNotFound);
    if (rec.picture) {
      if (type != MsgType::kDownload) return reply(seq, Status::kUnsupported);
      const uint32_t id = nextStreamId_++;
      const std::vector<uint8_t>& jpeg = device_.pictureBytes(rec);
      streams_[id] = std::make_unique<PictureStream>(id, *this, jpeg, rec.start);
      simproto::StreamStarted started;
      started.streamId = id;
      started.total = jpeg.size();
      return replyStarted(seq, started);
    }
    params.mode = type == MsgType::kDownload ? PlaybackMode::kDownload : PlaybackMode::kFile;
    params.startEpoch = rec.start;
    params.durationSeconds = rec.end - rec.start;
    channel = rec.channel;
  }
  device_.loops().get(device_.loopRequest(channel, simproto::StreamKind::kMain), this,
                      [this, seq, params](std::shared_ptr<const VideoLoop> loop) {
                        if (!loop) return reply(seq, Status::kUnsupported);
                        const uint32_t id = nextStreamId_++;
                        auto stream = std::make_unique<PlaybackStream>(id, *this, loop, params);
                        simproto::StreamStarted started;
                        started.streamId = id;
                        started.width = loop->width;
                        started.height = loop->height;
                        started.fps = loop->fps;
                        started.total = stream->total();
                        streams_[id] = std::move(stream);
                        replyStarted(seq, started);
                      });
}

}  // namespace devsim
