// A session's stream: connect, log in and open the live stream when it starts; hand the
// device's frames to the callbacks as frame and audio records.
#include "sim/YNC_StreamSDK/YncSession.h"

#include <cstring>

namespace ync {

namespace {

// Text of a fixed-size field that may lack its terminator.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The 90 kHz clock of a frame from the device's millisecond clock.
uint32_t NinetyKilohertz(uint64_t milliseconds) { return static_cast<uint32_t>(milliseconds * 90u); }

}  // namespace

GlobalSettings& Globals() {
  static GlobalSettings settings;
  return settings;
}

// Closing the link joins its threads, so no handler can still use this session once its members
// are destroyed.
Session::~Session() {
  std::lock_guard<std::mutex> lock(m_mu);
  stopLocked();
}

int Session::setConnection(const YNC_CONNECTION_BLOCK& block) {
  std::lock_guard<std::mutex> lock(m_mu);
  m_connection = block;
  m_hasConnection = true;
  return 0;
}

// Zero is accepted and leaves the link's own connect timeout in place. The value is read in
// start(), so a running stream keeps the one it began with.
int Session::setConnectTimeout(int seconds) {
  if (seconds < 0) return -1;
  std::lock_guard<std::mutex> lock(m_mu);
  m_connectTimeoutS = seconds;
  return 0;
}

int Session::setTransport(int transport) { return transport == YNC_TRANSPORT_TCP ? 0 : -1; }

int Session::selectChannel(int channel) {
  if (channel < 0) return -1;
  std::lock_guard<std::mutex> lock(m_mu);
  m_channel = channel;
  return 0;
}

int Session::setFlag(std::atomic<bool>& flag, int on) {
  flag = on != 0;
  return 0;
}

// The kind decides which function type the untyped pointer is cast back to. Pointer and user value
// change together under m_callbackMu, so a frame cannot pair one registration's callback with
// another's user value.
int Session::registerCallback(int kind, void* callback, void* user, int version) {
  if (version != YNC_RECORD_VERSION) return -1;
  std::lock_guard<std::mutex> lock(m_callbackMu);
  switch (kind) {
    case YNC_CALLBACK_STATUS:
      m_status = reinterpret_cast<YNC_StatusCallback>(callback);
      m_statusUser = user;
      return 0;
    case YNC_CALLBACK_VIDEO:
      m_video = reinterpret_cast<YNC_VideoCallback>(callback);
      m_videoUser = user;
      return 0;
    case YNC_CALLBACK_AUDIO:
      m_audio = reinterpret_cast<YNC_AudioCallback>(callback);
      m_audioUser = user;
      return 0;
    default:
      return -1;
  }
}

int Session::setQueueLimit(int mebibytes) {
  if (mebibytes < 0) return -1;
  std::lock_guard<std::mutex> lock(m_mu);
  m_queueMiB = mebibytes;
  return 0;
}

int Session::setKeepAlive(int seconds) {
  if (seconds < 0) return -1;
  std::lock_guard<std::mutex> lock(m_mu);
  m_keepAliveS = seconds;
  return 0;
}

int Session::setStreamPath(const char* path) {
  if (!path || (std::strcmp(path, YNC_PATH_MAIN) != 0 && std::strcmp(path, YNC_PATH_SUB) != 0)) return -1;
  std::lock_guard<std::mutex> lock(m_mu);
  m_path = path;
  return 0;
}

// The link is built in a local and moved to m_link once the stream is open; an earlier return
// destroys the local, which closes it. The previous stream is stopped even when this start fails.
// m_mu is held through connect and login, so stop() and the setters that lock it wait.
uint32_t Session::start() {
  std::lock_guard<std::mutex> lock(m_mu);
  stopLocked();
  if (!m_hasConnection) return YNC_ERR_ARGUMENT;
  devlink::LinkOptions options;
  if (m_connectTimeoutS > 0) options.connectTimeoutMs = m_connectTimeoutS * 1000;
  // The loss timeout grows with the interval, so a long keep-alive is not mistaken for a lost
  // link: 10 s gives a ping every 10,000 ms and a loss after 30,000 ms of silence.
  if (m_keepAliveS > 0) {
    options.keepAliveMs = m_keepAliveS * 1000;
    options.lossTimeoutMs = options.keepAliveMs * 3;
  }
  // Widened before multiplying, because 2048 MiB is 2,147,483,648 bytes, one more than a 32-bit
  // int can hold.
  if (m_queueMiB > 0) options.maxQueuedBytes = static_cast<size_t>(m_queueMiB) * 1024 * 1024;
  if (const int ms = Globals().requestTimeoutMs; ms > 0) options.requestTimeoutMs = ms;

  auto link = std::make_unique<devlink::DeviceLink>(options);
  devlink::LinkHandlers handlers;
  handlers.lost = [this] { onLost(); };
  link->setHandlers(std::move(handlers));
  const std::string address = FieldText(m_connection.address, sizeof(m_connection.address));
  // The range is tested before the cast to 16 bits, which would turn 65537 into port 1.
  if (m_connection.port <= 0 || m_connection.port > 65535 ||
      link->connect(address, static_cast<uint16_t>(m_connection.port)) != simproto::Status::kOk) {
    return YNC_ERR_CONNECT;
  }
  simproto::DeviceInfo info;
  const simproto::Status login = link->login(FieldText(m_connection.user, sizeof(m_connection.user)),
                                             FieldText(m_connection.password, sizeof(m_connection.password)), &info);
  if (login == simproto::Status::kBadPassword || login == simproto::Status::kLoginRefused) return YNC_ERR_REFUSED;
  if (login != simproto::Status::kOk) return YNC_ERR_CONNECT;

  devlink::StreamHandlers stream;
  stream.frame = [this](const devlink::Frame& frame) { onFrame(frame); };
  simproto::StreamStarted started;
  const simproto::StreamKind kind =
      m_path == YNC_PATH_MAIN ? simproto::StreamKind::kMain : simproto::StreamKind::kSub;
  // Frames may reach onFrame() on the link's thread once the stream opens; they are dropped until
  // setDelivery() turns delivery on.
  m_delivering = false;
  const simproto::Status s = link->startLive(m_channel, kind, std::move(stream), &started);
  if (s != simproto::Status::kOk) {
    link->close();
    return s == simproto::Status::kNotFound || s == simproto::Status::kUnsupported ? YNC_ERR_REFUSED
                                                                                    : YNC_ERR_CONNECT;
  }
  m_link = std::move(link);
  m_streamId = started.streamId;
  return YNC_OK;
}

int Session::setDelivery(bool on) {
  std::lock_guard<std::mutex> lock(m_mu);
  if (!m_link) return static_cast<int>(YNC_ERR_NOT_STARTED);
  // Set before the key frame is requested, otherwise onFrame() could drop the very frame asked
  // for.
  m_delivering = on;
  // A viewer that starts now wants a picture at once, not at the next key frame.
  if (on && keyFrameRequestOn) m_link->requestKeyFrame(m_streamId);
  return 0;
}

uint32_t Session::stop() {
  std::lock_guard<std::mutex> lock(m_mu);
  return stopLocked();
}

// The caller holds m_mu. Delivery goes off first, then the stream's handlers are removed, and
// closing comes last. A lost link stays in m_link until it is stopped here, so logout is tried
// only while the link is up.
uint32_t Session::stopLocked() {
  if (!m_link) return YNC_ERR_NOT_STARTED;
  m_delivering = false;
  m_link->stopStream(m_streamId);
  if (m_link->isUp()) m_link->logout();
  m_link->close();
  m_link.reset();
  m_streamId = 0;
  return YNC_OK;
}

// Runs on the link's dispatch thread and must not take m_mu: a stopping thread holds that mutex
// while it waits for this handler to finish.
void Session::onFrame(const devlink::Frame& frame) {
  if (!m_delivering) return;
  const simproto::MediaFrame& head = frame.head;
  if (head.audio()) {
    YNC_AudioCallback callback;
    void* user;
    {
      std::lock_guard<std::mutex> lock(m_callbackMu);
      callback = m_audio;
      user = m_audioUser;
    }
    // The record's length has 16 bits, so a block of 65,536 bytes would be reported as 0; larger
    // blocks are dropped instead.
    if (!audioOn || !callback || frame.size > 0xFFFF) return;
    YNC_AUDIO_RECORD record{};
    record.data = frame.data;
    record.length = static_cast<uint16_t>(frame.size);
    record.codec = head.codec == simproto::Codec::kG711U ? YNC_AUDIO_G711U : YNC_AUDIO_G711A;
    record.sampleRate = static_cast<int32_t>(head.sampleRate);
    record.bits = head.bits;
    callback(&record, user);
    return;
  }
  YNC_VideoCallback callback;
  void* user;
  {
    std::lock_guard<std::mutex> lock(m_callbackMu);
    callback = m_video;
    user = m_videoUser;
  }
  if (!videoOn || !callback || frame.size > 0x7FFFFFFF) return;
  YNC_FRAME_RECORD record{};
  record.data = frame.data;
  record.length = static_cast<int32_t>(frame.size);
  record.width = head.width;
  record.height = head.height;
  record.year = head.local.year;
  record.month = head.local.month;
  record.day = head.local.day;
  record.hour = head.local.hour;
  record.minute = head.local.minute;
  record.microseconds = head.local.second * 1000000u + head.local.micros;
  // The product is cut to 32 bits, so the clock wraps after about 13.3 hours: 47,721,859 ms gives
  // 4,294,967,310 ticks, stored as 14.
  record.timestamp = NinetyKilohertz(head.timestampMs);
  record.keyFrame = head.key() ? 1 : 0;
  callback(&record, user);
}

// Reports the loss whether or not delivery is on. It leaves m_link in place, because closing the
// link from its own dispatch thread is not allowed; the session counts as started until stop() or
// a new start().
void Session::onLost() {
  YNC_StatusCallback callback;
  void* user;
  {
    std::lock_guard<std::mutex> lock(m_callbackMu);
    callback = m_status;
    user = m_statusUser;
  }
  if (statusOn && callback) callback(m_handle, YNC_STATUS_CONNECTION_LOST, user);
}

}  // namespace ync
