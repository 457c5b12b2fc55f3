#pragma once
// One client connection to a simulated device: reads requests, answers them (late when the
// device is told to delay), runs the connection's streams and talk sessions and pushes alarms.
#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include "sim/devsim/stream/StreamSink.h"
#include "sim/protocol/Messages.h"

namespace devsim {

class Device;

class DeviceSession : public QObject, public StreamSink {
 public:
  DeviceSession(Device& device, QTcpSocket* socket);
  ~DeviceSession() override;

  // Live streams open on this session now.
  size_t liveStreamCount() const { return live_.size(); }

  void pump(int64_t steadyMs, int64_t epochMs);
  void pushAlarm(const simproto::AlarmEvent& event);
  void close();
  // Live streams of a channel get the new picture after a PTZ move.
  void refreshPictures(int channel);

  // StreamSink
  void sendPush(simproto::MsgType type, const std::vector<uint8_t>& body) override;
  size_t backlog() const override;
  DeviceState& state() override;

 private:
  void onReadable();
  void handle(const simproto::MessageHeader& header, const std::vector<uint8_t>& body);
  void handleLoggedIn(simproto::MsgType type, uint32_t seq, simproto::ByteReader& r);
  void reply(uint32_t seq, simproto::Status status, const std::vector<uint8_t>& body = {});
  // A stream's frames may follow only after the answer that names the stream.
  void replyStarted(uint32_t seq, const simproto::StreamStarted& started);
  void write(const std::vector<uint8_t>& bytes);

  void startLive(uint32_t seq, simproto::ByteReader& r);
  void startRecord(uint32_t seq, simproto::MsgType type, simproto::ByteReader& r);
  void searchRecords(uint32_t seq, simproto::ByteReader& r);
  void ptz(uint32_t seq, simproto::ByteReader& r);
  void setConfig(uint32_t seq, simproto::ByteReader& r);
  void startTalk(uint32_t seq, simproto::ByteReader& r);
  void talkData(simproto::ByteReader& r);
  void pumpTalks(int64_t steadyMs);

  Device& device_;
  QTcpSocket* socket_;
  simproto::MessageAssembler assembler_;
  bool loggedIn_ = false;
  bool closing_ = false;
  QElapsedTimer idle_;  // since the last byte from the peer
  uint32_t nextStreamId_ = 1;
  std::map<uint32_t, std::unique_ptr<OutStream>> streams_;
  std::set<uint32_t> unanswered_;  // streams whose start answer has not gone out yet
  struct LiveInfo {
    int channel;
    simproto::StreamKind kind;
  };
  std::map<uint32_t, LiveInfo> live_;
  struct Talk {
    double nextDue = -1;
    size_t offset = 0;
  };
  std::map<uint32_t, Talk> talks_;
};

}  // namespace devsim
