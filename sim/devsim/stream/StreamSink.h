#pragma once
// What a stream needs of the connection it runs on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/protocol/Messages.h"

namespace devsim {

class DeviceState;

class StreamSink {
 public:
  virtual ~StreamSink() = default;
  virtual void sendPush(simproto::MsgType type, const std::vector<uint8_t>& body) = 0;
  // Bytes queued on the connection and not yet taken by the peer.
  virtual size_t backlog() const = 0;
  virtual DeviceState& state() = 0;
};

// A stream of a session: live, playback or download.
class OutStream {
 public:
  explicit OutStream(uint32_t id) : id_(id) {}
  virtual ~OutStream() = default;
  uint32_t id() const { return id_; }
  // Sends what is due. steadyMs paces, epochMs stamps. false: the stream has ended.
  virtual bool pump(int64_t steadyMs, int64_t epochMs) = 0;
  virtual simproto::Status control(simproto::PlaybackOp, int64_t) { return simproto::Status::kUnsupported; }
  virtual void requestKeyFrame() {}

 private:
  uint32_t id_;
};

}  // namespace devsim
