#pragma once
// Client side of the devsim wire protocol: one DeviceLink is one connection to one simulated
// device (or to devsim's dynamic-DNS service).
//
// How a vendor-library layer uses it:
//   1. Create a DeviceLink per vendor login, set LinkHandlers (alarms, loss, talk audio), then
//      connect() to the address and port the caller gave and login(). DeviceInfo fills the
//      vendor's login block. Map Status to the vendor's result codes.
//   2. Streams: startLive()/playFile()/playTime()/download() take StreamHandlers; frames arrive
//      as MediaFrame heads plus payload (an H.264 access unit in Annex B with SPS/PPS in key
//      frames, or a G.711 block). Re-pack them into the vendor's form in the handler.
//   3. stopStream() and close() return only when no handler of that stream (or of the link)
//      runs any more, so a layer can promise "no callback after Stop/Logout returned".
//   4. Loss: the link pings every keepAliveMs; nothing received for lossTimeoutMs (or the
//      socket closing) calls LinkHandlers::lost once. The layer reports it to its caller and
//      may later close() the link and connect() it again (connect() on a link that is still
//      open, up or lost, answers kBusy).
// Handlers run on the link's own dispatch thread, never on the caller's; a handler may call
// requests and stopStream() of the same link, but not close() or the destructor.
// Requests block the calling thread until the answer or their deadline.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/protocol/Messages.h"
#include "sim/protocol/SimConstants.h"

namespace devlink {

using simproto::Status;

struct LinkOptions {
  int connectTimeoutMs = 3000;
  int keepAliveMs = simproto::kKeepAliveIntervalMs;
  int lossTimeoutMs = simproto::kLossTimeoutMs;
  int requestTimeoutMs = simproto::kDefaultRequestTimeoutMs;
  // Pushed data waiting for the dispatch thread above this size makes the link drop media frames
  // (never alarms or stream ends) until the dispatcher catches up.
  size_t maxQueuedBytes = 64u * 1024 * 1024;
};

// One pushed frame; the payload is valid only during the handler call.
struct Frame {
  simproto::MediaFrame head;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

struct StreamHandlers {
  std::function<void(const Frame&)> frame;
  std::function<void(const simproto::PositionEvent&)> position;
  std::function<void(const simproto::StreamEndEvent&)> end;
};

struct LinkHandlers {
  std::function<void(const simproto::AlarmEvent&)> alarm;
  // Called once when an established link is lost; never after close().
  std::function<void()> lost;
  std::function<void(uint32_t talkId, simproto::Codec codec, const uint8_t* data, size_t size)> talkAudio;
};

struct LinkCounters {
  uint64_t framesDelivered = 0;
  uint64_t framesDropped = 0;   // dropped because the dispatcher fell behind
  uint64_t bytesReceived = 0;
};

class DeviceLink {
 public:
  explicit DeviceLink(LinkOptions options = LinkOptions());
  ~DeviceLink();  // close()
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Before connect().
  void setHandlers(LinkHandlers handlers);

  // Connects to a loopback address (127.0.0.0/8 only; anything else gives kBadRequest).
  Status connect(const std::string& ip, uint16_t port);
  Status login(const std::string& user, const std::string& password, simproto::DeviceInfo* info);
  Status logout();
  // Ends the connection and joins the link's threads; no handler runs after it returned.
  void close();
  bool isUp() const;

  Status deviceInfo(simproto::DeviceInfo* info);

  Status startLive(int channel, simproto::StreamKind stream, StreamHandlers handlers,
                   simproto::StreamStarted* started);
  Status playFile(const std::string& name, StreamHandlers handlers, simproto::StreamStarted* started);
  Status playTime(const simproto::PlayTimeRequest& request, StreamHandlers handlers,
                  simproto::StreamStarted* started);
  Status download(const std::string& name, StreamHandlers handlers, simproto::StreamStarted* started);
  // Stops any stream; its handlers are removed first, so none runs after this returned.
  Status stopStream(uint32_t streamId);
  Status requestKeyFrame(uint32_t streamId);
  Status playbackControl(uint32_t streamId, simproto::PlaybackOp op, int64_t value);

  Status ptz(const simproto::PtzRequest& request);
  Status ptzState(int channel, simproto::PtzState* state);

  Status getConfig(uint32_t type, int channel, std::vector<uint8_t>* block);
  Status setConfig(uint32_t type, int channel, const std::vector<uint8_t>& block);
  Status getNetwork(simproto::NetworkSettings* settings);
  Status setNetwork(const simproto::NetworkSettings& settings);

  Status setTime(int64_t epochSeconds);
  Status getTime(int64_t* epochSeconds);

  Status setAlarmOutput(int index, bool on);
  Status getAlarmOutputs(std::vector<uint8_t>* states);

  Status startTalk(const simproto::TalkFormat& format, uint32_t* talkId);
  Status sendTalk(uint32_t talkId, const uint8_t* data, size_t size);
  Status stopTalk(uint32_t talkId);

  // timeoutMs <= 0: the link's request deadline.
  Status searchRecords(const simproto::RecordQuery& query, std::vector<simproto::RecordEntry>* entries,
                       int timeoutMs = 0);

  // Dynamic-DNS service (a link connected to devsim's DDNS port; no login needed).
  Status ddnsQuery(const std::string& deviceId, simproto::DdnsAnswer* answer);

  LinkCounters counters() const;

  // A raw request, for what the typed calls above do not cover. timeoutMs <= 0: the default.
  Status request(simproto::MsgType type, const std::vector<uint8_t>& body, std::vector<uint8_t>* answer,
                 int timeoutMs = 0);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// LAN search: asks devsim's search port on 127.0.0.1 and collects the answers that arrive within
// timeoutMs. family kAny returns every device.
Status SearchDevices(uint16_t searchPort, simproto::Family family, int timeoutMs,
                     std::vector<simproto::SearchAnswer>* found);

// The search port the vendor layers ask: TAVREN_SIM_SEARCH_PORT when set (tests run their own
// simulator), else the simulator's default.
uint16_t SearchPortFromEnvironment();

}  // namespace devlink
