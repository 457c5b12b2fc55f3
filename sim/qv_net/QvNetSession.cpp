// Login, live and alarm streams and talk of one qv_net login.
#include "sim/qv_net/QvNetSession.h"

#include <vector>

#include "sim/devlink/TalkAudioFrame.h"
#include "sim/qv_net/H264Units.h"
#include "sim/qv_net/QvNetPlayback.h"

namespace qvnet {

using simproto::Status;

namespace {

// A timeout of 0 or less keeps the link's own default.
devlink::LinkOptions Options(int timeoutMs) {
  devlink::LinkOptions o;
  if (timeoutMs > 0) o.connectTimeoutMs = timeoutMs;
  return o;
}

// Without a default case, a compiler can warn when a new alarm kind is added but not mapped; a
// value outside the enum yields 0.
int AlarmType(simproto::AlarmKind kind) {
  switch (kind) {
    case simproto::AlarmKind::kSensor: return QV_ALARM_SENSOR;
    case simproto::AlarmKind::kMotion: return QV_ALARM_MOTION;
    case simproto::AlarmKind::kShelter: return QV_ALARM_COVER;
    case simproto::AlarmKind::kVideoLoss: return QV_ALARM_VIDEO_LOSS;
    case simproto::AlarmKind::kDiskError: return QV_ALARM_DISK_ERROR;
    case simproto::AlarmKind::kDiskFull: return QV_ALARM_DISK_FULL;
  }
  return 0;
}

}  // namespace

Session::Session(int handle, QV_StatusCallback status, void* user, int timeoutMs)
    : m_handle(handle), m_status(status), m_statusUser(user), m_link(Options(timeoutMs)) {
  // The handlers are installed before login can connect, so no event of the connection goes
  // unhandled. They capture this, which is one reason a session must not be copied.
  devlink::LinkHandlers h;
  h.alarm = [this](const simproto::AlarmEvent& e) { onAlarm(e); };
  h.lost = [this] { onLost(); };
  h.talkAudio = [this](uint32_t, simproto::Codec codec, const uint8_t* data, size_t size) {
    onTalkAudio(codec, data, size);
  };
  m_link.setHandlers(std::move(h));
}

// The tables and locks are declared after m_link and so are destroyed before it. Closing here ends
// the link while the members its handlers use still exist.
Session::~Session() { close(); }

int Session::login(const char* address, uint16_t port, const char* user, const char* password) {
  const Status c = m_link.connect(address, port);
  if (c != Status::kOk) return QV_ERR_CONNECT;
  const Status s = m_link.login(user, password, &m_info);
  if (s == Status::kOk) return 0;
  // The connection was already up, so a refused login has to take it down again.
  m_link.close();
  // Only a wrong password or a refusal counts as a login error; other failures at this stage are
  // reported as connection errors.
  return s == Status::kBadPassword || s == Status::kLoginRefused ? QV_ERR_LOGIN : QV_ERR_CONNECT;
}

void Session::close() {
  if (m_link.isUp()) m_link.logout();
  // Must come before the playbacks are cleared, because their stream handlers hold bare pointers
  // to them.
  m_link.close();
  std::lock_guard<std::mutex> lock(m_playbackLock);
  m_playbacks.clear();
}

// Frames go straight from the link's handler to the caller's callback, without a lock of this
// class. The entry made in m_video after the start is what stopStream and keyFrame use to find the
// stream.
int Session::startVideo(int streamHandle, int channel, bool sub, QV_StreamCallback callback, void* user) {
  if (!callback) return QV_ERR_PARAMETER;
  auto scratch = std::make_shared<std::vector<uint8_t>>();
  devlink::StreamHandlers handlers;
  handlers.frame = [streamHandle, callback, user, scratch](const devlink::Frame& f) {
    if (f.head.audio() || f.head.codec != simproto::Codec::kH264) return;
    QV_FRAME_INFO info{};
    info.frameType = f.head.key() ? 1 : 0;
    info.width = f.head.width;
    info.height = f.head.height;
    info.frameRate = f.head.fps;
    info.sequence = static_cast<uint32_t>(f.head.sequence);
    const uint64_t ms = f.head.timestampMs;
    // One frame may hold several units. Each gets its own callback, with the same timestamp and
    // frame info; the info lives on the stack and is valid only during the call.
    ForEachUnit(f.data, f.size, *scratch, [&](const uint8_t* unit, size_t size) {
      // The 64-bit timestamp is passed as low and high halves: 4294967297 ms arrives as 1 and 1.
      callback(streamHandle, QV_DATA_VIDEO_UNIT, unit, static_cast<int>(size), static_cast<uint32_t>(ms),
               static_cast<uint32_t>(ms >> 32), &info, nullptr, user);
    });
  };
  handlers.end = [streamHandle, callback, user](const simproto::StreamEndEvent& e) {
    // A normal end stays silent; only an error is reported as a lost stream. That call has no data
    // and carries a marker in the size argument, so a callback must check the type before it
    // reads.
    if (e.reason != simproto::EndReason::kError) return;
    callback(streamHandle, QV_DATA_STREAM_LOST, nullptr, kQvLostMarker, 0, 0, nullptr, nullptr, user);
  };
  simproto::StreamStarted started;
  const Status s = m_link.startLive(channel, sub ? simproto::StreamKind::kSub : simproto::StreamKind::kMain,
                                    std::move(handlers), &started);
  if (s != Status::kOk) return s == Status::kNotFound ? QV_ERR_PARAMETER : QV_ERR_GENERIC;
  std::lock_guard<std::mutex> lock(m_streamLock);
  m_video[streamHandle] = VideoStream{started.streamId, channel, sub};
  return 0;
}

// Sends nothing to the device. It only registers the callback for alarms that arrive over the
// login's link, which must be up at this moment.
int Session::startAlarm(int streamHandle, QV_AlarmCallback callback, void* user) {
  if (!callback) return QV_ERR_PARAMETER;
  if (!m_link.isUp()) return QV_ERR_DISCONNECTED;
  std::lock_guard<std::mutex> lock(m_alarmLock);
  m_alarms[streamHandle] = AlarmStream{callback, user};
  return 0;
}

// Live and alarm streams are told apart only by the table that holds the handle. The video table
// is tried first, and its lock is released before the link is asked to stop.
bool Session::stopStream(int streamHandle) {
  uint32_t linkStream = 0;
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    auto it = m_video.find(streamHandle);
    if (it != m_video.end()) {
      linkStream = it->second.linkStream;
      m_video.erase(it);
    }
  }
  if (linkStream != 0) {
    m_link.stopStream(linkStream);
    return true;
  }
  std::lock_guard<std::mutex> lock(m_alarmLock);
  return m_alarms.erase(streamHandle) > 0;
}

void Session::onAlarm(const simproto::AlarmEvent& event) {
  // The device reports an alarm when it begins; its end is not an alarm.
  if (!event.active) return;
  const int type = AlarmType(event.kind);
  // The callbacks run under this lock, so one that calls startAlarm, or stopStream for an alarm
  // handle, would deadlock.
  std::lock_guard<std::mutex> lock(m_alarmLock);
  for (const auto& entry : m_alarms) entry.second.callback(entry.first, type, event.channel, nullptr, entry.second.user);
}

void Session::onLost() {
  if (m_status) m_status(m_handle, QV_STATUS_CONNECTION_LOST, m_statusUser);
}

int Session::startTalk(QV_TalkCallback callback, void* user) {
  // Held across the link call, so two callers cannot both see a talk id of 0 and open two
  // sessions.
  std::lock_guard<std::mutex> lock(m_talkLock);
  if (m_talkId != 0) return QV_ERR_BUSY;
  simproto::TalkFormat format;
  uint32_t id = 0;
  if (m_link.startTalk(format, &id) != Status::kOk) return QV_ERR_GENERIC;
  m_talkId = id;
  m_talkCallback = callback;
  m_talkUser = user;
  return 0;
}

int Session::stopTalk() {
  uint32_t id;
  {
    std::lock_guard<std::mutex> lock(m_talkLock);
    id = m_talkId;
    // Cleared before the link is told, so onTalkAudio delivers nothing more and sendTalk reports
    // QV_ERR_HANDLE from here on. The lock is dropped before the link call.
    m_talkId = 0;
    m_talkCallback = nullptr;
    m_talkUser = nullptr;
  }
  if (id == 0) return QV_ERR_HANDLE;
  return m_link.stopTalk(id) == Status::kOk ? 0 : QV_ERR_GENERIC;
}

int Session::sendTalk(const char* buffer, int length) {
  if (!buffer || length <= 0) return QV_ERR_PARAMETER;
  uint32_t id;
  {
    std::lock_guard<std::mutex> lock(m_talkLock);
    // Only the id is copied under the lock, so a slow send does not hold up the incoming audio.
    id = m_talkId;
  }
  if (id == 0) return QV_ERR_HANDLE;
  return m_link.sendTalk(id, reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(length)) == Status::kOk
             ? 0
             : QV_ERR_GENERIC;
}

void Session::onTalkAudio(simproto::Codec codec, const uint8_t* data, size_t size) {
  const std::vector<uint8_t> frame = devlink::TalkAudioFrame(codec, data, size);
  if (frame.empty()) return;
  std::lock_guard<std::mutex> lock(m_talkLock);
  // startTalk accepts a null callback, which gives a talk that only sends; its incoming audio is
  // dropped here.
  if (!m_talkCallback || m_talkId == 0) return;
  QV_TALK_INFO info{};
  info.codec = static_cast<int32_t>(codec);
  info.sampleRate = simproto::kAudioSampleRate;
  info.bits = simproto::kAudioBitsPerSample;
  info.complete = 1;
  // The frame and info are local, so the callback must copy what it wants to keep.
  m_talkCallback(m_handle, QV_TALK_AUDIO, frame.data(), static_cast<int>(frame.size()), 0, 0, 0, &info, m_talkUser);
}

}  // namespace qvnet
