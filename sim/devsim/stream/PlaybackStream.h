#pragma once
// Playback of a recording (by file or by time) and download of a record file. The recording's
// frames are the channel's loop over the recording's length, stamped with the recording's
// time. Playback is paced at the frame rate times the speed; a download goes as fast as the
// peer takes it. Positions are pushed twice a second and at the end.
#include <memory>

#include "sim/devsim/media/VideoLoop.h"
#include "sim/devsim/stream/StreamSink.h"

namespace devsim {

enum class PlaybackMode { kFile, kTime, kDownload };

struct PlaybackParams {
  PlaybackMode mode = PlaybackMode::kFile;
  int64_t startEpoch = 0;     // time of the first frame (seconds)
  int64_t durationSeconds = 0;
  bool framed = false;
};

class PlaybackStream : public OutStream {
 public:
  PlaybackStream(uint32_t id, StreamSink& sink, std::shared_ptr<const VideoLoop> loop, PlaybackParams params);

  // Bytes of the whole recording as this stream sends it (the size a record search reports).
  static uint64_t RecordBytes(const VideoLoop& loop, int64_t durationSeconds, bool framed);
  // What the start answer reports as total: bytes, or seconds for time playback.
  uint64_t total() const;

  bool pump(int64_t steadyMs, int64_t epochMs) override;
  simproto::Status control(simproto::PlaybackOp op, int64_t value) override;

 private:
  void sendFrame();
  void pushPosition();
  uint64_t done() const;
  void seekToFrame(uint64_t frame);

  StreamSink& sink_;
  std::shared_ptr<const VideoLoop> loop_;
  PlaybackParams params_;
  uint64_t totalFrames_ = 0;
  uint64_t totalBytes_ = 0;
  uint64_t frame_ = 0;      // next frame to send
  uint64_t sentBytes_ = 0;  // bytes of frames before frame_
  bool paused_ = false;
  int speed_;
  bool clockSet_ = false;
  double nextDue_ = 0;
  int64_t lastPosition_ = 0;
};

}  // namespace devsim
