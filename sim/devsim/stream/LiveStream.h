#pragma once
// A live stream: the channel's loop sent at its frame rate, stamped with the device clock, with
// G.711 audio blocks on channels that have audio.
#include <memory>
#include <vector>

#include "sim/devsim/media/VideoLoop.h"
#include "sim/devsim/stream/StreamSink.h"

namespace devsim {

struct LiveParams {
  int fps = 25;
  bool audio = false;
  bool framed = false;
  std::vector<uint8_t> toneSecond;  // one second of G.711 A-law when audio is on
};

class LiveStream : public OutStream {
 public:
  LiveStream(uint32_t id, StreamSink& sink, LiveParams params);

  // The picture to send; a new loop (after a PTZ move) starts at its first IDR.
  void setLoop(std::shared_ptr<const VideoLoop> loop);
  bool pump(int64_t steadyMs, int64_t epochMs) override;
  void requestKeyFrame() override { jumpToKey_ = true; }

 private:
  void sendVideo(int64_t epochMs);
  void sendAudio(int64_t epochMs);

  StreamSink& sink_;
  LiveParams params_;
  std::shared_ptr<const VideoLoop> loop_;
  size_t index_ = 0;
  uint64_t sequence_ = 0;
  bool started_ = false;
  double nextVideo_ = 0;
  double nextAudio_ = 0;
  size_t audioOffset_ = 0;
  bool jumpToKey_ = false;
  bool skipping_ = false;  // the peer fell behind: wait for the next key frame
};

// Bytes queued on a connection above which live video waits for the next key frame.
inline constexpr size_t kLiveBacklogLimit = 4u * 1024 * 1024;

}  // namespace devsim
