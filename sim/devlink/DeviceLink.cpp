/*
 * Turns typed device calls into messages on one connection and turns the answers back into structs
 * or plain values. Most calls encode a body, block in request() until the answer or deadline, then
 * decode what came back. Calls that open a stream go to the implementation's call() directly,
 * because they must hand over their handlers as well. The connection, the handlers and the
 * counters live in the implementation object, and a device session runs in the order
 * setHandlers(), connect(), login(), then the rest.
 */
#include "sim/devlink/DeviceLink.h"

#include "sim/devlink/LinkImpl.h"

namespace devlink {

using namespace simproto;

DeviceLink::DeviceLink(LinkOptions options) : impl_(std::make_unique<Impl>(options)) {}

// Closes explicitly so that the link's threads are joined while the implementation object they use
// still exists.
DeviceLink::~DeviceLink() { close(); }

// The assignment takes no lock, which is why it has to happen before connect() starts the traffic
// that uses the handlers.
void DeviceLink::setHandlers(LinkHandlers handlers) { impl_->handlers = std::move(handlers); }

Status DeviceLink::connect(const std::string& ip, uint16_t port) { return impl_->connect(ip, port); }

void DeviceLink::close() { impl_->close(); }

bool DeviceLink::isUp() const { return impl_->up; }

// The last argument of call() is the stream handlers; null means that this request opens no
// stream.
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

// A failed request passes its status through and leaves out untouched. A null out skips parsing,
// so the result is then kOk whatever the answer holds. The answer must stay a reference: callers
// fill it within the same argument list, and a copy could be taken before the request has run.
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

// The handlers go along with the request because the stream id is known only from the answer, and
// frames may follow that answer closely. The 0 selects the link's default deadline.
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

// Sends the same body as playFile(); the message type alone makes it a download.
Status DeviceLink::download(const std::string& name, StreamHandlers handlers, StreamStarted* started) {
  PlayFileRequest req;
  req.name = name;
  std::vector<uint8_t> answer;
  return Decode(impl_->call(MsgType::kDownload, Encode(req), &answer, 0, &handlers), answer, started);
}

// The handlers are removed before the device is asked, so they stay silent even when the request
// fails, for instance on a lost link.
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

// The bytes are read into a local first, so the caller's block changes only on success. A null
// block is allowed and merely checks that the answer can be read.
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

// The body starts with the same type and channel that getConfig() sends, followed by the block.
Status DeviceLink::setConfig(uint32_t type, int channel, const std::vector<uint8_t>& block) {
  ByteWriter w;
  ConfigRef{type, channel}.write(w);
  w.bytes(block);
  return request(MsgType::kSetConfig, w.data(), nullptr);
}

// Unlike the block of getConfig(), settings must not be null. An answer that arrives but does not
// decode gives kBadRequest.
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

// The caller's value is written after the read has been checked, so a short answer leaves it
// unchanged.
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

// Talk data is sent without waiting for an answer: kOk means the message was handed to the
// connection, not that the device accepted it.
Status DeviceLink::sendTalk(uint32_t talkId, const uint8_t* data, size_t size) {
  if (!impl_->up) return Status::kDisconnected;
  ByteWriter w;
  w.u32(talkId);
  w.bytes(data, size);
  return impl_->send(static_cast<uint16_t>(MsgType::kTalkData), 0, w.data()) ? Status::kOk : Status::kDisconnected;
}

Status DeviceLink::stopTalk(uint32_t talkId) { return request(MsgType::kStopTalk, Encode(StreamRef{talkId}), nullptr); }

// A failed request leaves entries as they were; otherwise they are cleared and refilled. The loop
// stops once the reader fails, so a count larger than the body cannot keep it running: with a
// count of 5 and data for 3, three entries are stored and the result is kBadRequest.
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

// The copy is made under the mutex, so the three counters belong to the same moment.
LinkCounters DeviceLink::counters() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->counters;
}

}  // namespace devlink
