/*
 * Plays or downloads a recording made by repeating a video loop for the recording's length. frame_
 * is the single cursor: pump sends from it, by the clock for playback or by queue space for a
 * download, and control moves it for seeks. sentBytes_ has to follow frame_, so sendFrame adds to
 * it and seekToFrame computes it afresh. Once the cursor reaches totalFrames_, the next pump sends
 * a last position and the end event.
 */
#include "sim/devsim/stream/PlaybackStream.h"

#include <algorithm>

#include "sim/devsim/device/DeviceState.h"
#include "sim/devsim/stream/FrameBuilder.h"
#include "sim/protocol/SimConstants.h"

namespace devsim {

using simproto::PlaybackOp;
using simproto::Status;

namespace {
constexpr int64_t kPositionIntervalMs = 500;
// A download sends at most this much per pump and only while the connection's queue is short.
constexpr size_t kDownloadBurstBytes = 512 * 1024;
constexpr size_t kDownloadBacklogLimit = 2u * 1024 * 1024;
}  // namespace

uint64_t PlaybackStream::RecordBytes(const VideoLoop& loop, int64_t durationSeconds, bool framed) {
  // A negative duration counts as empty; 10 seconds at 25 fps give 250 frames.
  const uint64_t frames = static_cast<uint64_t>(std::max<int64_t>(0, durationSeconds)) * loop.fps;
  return loop.bytesOf(frames, FramingSize(framed, true), FramingSize(framed, false));
}

PlaybackStream::PlaybackStream(uint32_t id, StreamSink& sink, std::shared_ptr<const VideoLoop> loop,
                               PlaybackParams params)
    : OutStream(id), sink_(sink), loop_(std::move(loop)), params_(params), speed_(simproto::kSpeedNormal) {
  // Reads loop_, since the loop parameter has been moved from by now.
  totalFrames_ = static_cast<uint64_t>(std::max<int64_t>(0, params_.durationSeconds)) * loop_->fps;
  totalBytes_ = RecordBytes(*loop_, params_.durationSeconds, params_.framed);
}

uint64_t PlaybackStream::total() const {
  return params_.mode == PlaybackMode::kTime ? static_cast<uint64_t>(params_.durationSeconds) : totalBytes_;
}

// Uses the same unit as total(). In time mode only full seconds count: frame 60 at 25 fps is
// second 2.
uint64_t PlaybackStream::done() const {
  return params_.mode == PlaybackMode::kTime ? frame_ / static_cast<uint64_t>(loop_->fps) : sentBytes_;
}

bool PlaybackStream::pump(int64_t steadyMs, int64_t) {
  const double now = static_cast<double>(steadyMs);
  if (!clockSet_) {
    clockSet_ = true;
    nextDue_ = now;
    lastPosition_ = steadyMs;
  }
  // Checked before the pause, so a paused stream that has been moved to its end still finishes. As
  // the check comes a pump after the last frame, a seek in between can still continue the stream.
  if (frame_ >= totalFrames_) {
    pushPosition();
    simproto::ByteWriter w;
    simproto::StreamEndEvent{id(), simproto::EndReason::kFinished}.write(w);
    sink_.sendPush(simproto::MsgType::kStreamEnd, w.data());
    return false;
  }
  const bool download = params_.mode == PlaybackMode::kDownload;
  if (paused_ || (!download && sink_.state().faults.stall)) {
    // Moves the due time along, so that resuming does not send the frames of the pause in a burst.
    nextDue_ = now;
    return true;
  }
  if (download) {
    size_t burst = 0;
    // Both limits are tested before each frame, so a burst can exceed its size by part of one
    // frame.
    while (frame_ < totalFrames_ && burst < kDownloadBurstBytes && sink_.backlog() < kDownloadBacklogLimit) {
      const uint64_t before = sentBytes_;
      sendFrame();
      burst += static_cast<size_t>(sentBytes_ - before);
    }
  } else {
    // The speed changes only the gap between frames, not their stamps: at 25 fps, twice normal
    // speed gives 20 ms instead of 40.
    const double period = 1000.0 / loop_->fps * simproto::kSpeedNormal / speed_;
    if (now - nextDue_ > 1000.0) nextDue_ = now;
    while (nextDue_ <= now && frame_ < totalFrames_) {
      sendFrame();
      nextDue_ += period;
    }
  }
  if (steadyMs - lastPosition_ >= kPositionIntervalMs) {
    lastPosition_ = steadyMs;
    pushPosition();
  }
  return true;
}

void PlaybackStream::sendFrame() {
  const EncodedFrame& f = loop_->frames[frame_ % loop_->frames.size()];
  DeviceState& st = sink_.state();
  simproto::MediaFrame head;
  head.streamId = id();
  head.flags = static_cast<uint8_t>((f.key ? simproto::kFlagKey : 0) | (params_.framed ? simproto::kFlagFramed : 0));
  head.codec = simproto::Codec::kH264;
  head.fps = static_cast<uint8_t>(loop_->fps);
  head.width = static_cast<uint16_t>(loop_->width);
  head.height = static_cast<uint16_t>(loop_->height);
  // The sequence is the position in the recording, so it jumps with a seek.
  head.sequence = frame_;
  // Multiplies before dividing to keep the milliseconds: frame 40 at 25 fps lies 1600 ms after the
  // start.
  StampFrame(&head, params_.startEpoch * 1000 + static_cast<int64_t>(frame_ * 1000 / loop_->fps));
  const bool corrupt = params_.mode != PlaybackMode::kDownload && st.faults.corrupt;
  sink_.sendPush(simproto::MsgType::kMediaFrame, BuildFrameBody(head, f.data.data(), f.data.size(), corrupt));
  // Counts framing and payload but not the message head, as RecordBytes does, so done() ends equal
  // to total().
  sentBytes_ += f.data.size() + FramingSize(params_.framed, f.key);
  ++frame_;
  ++st.counters.framesSent;
}

void PlaybackStream::pushPosition() {
  simproto::ByteWriter w;
  simproto::PositionEvent{id(), total(), done()}.write(w);
  sink_.sendPush(simproto::MsgType::kPosition, w.data());
}

void PlaybackStream::seekToFrame(uint64_t frame) {
  // Playing resumes at the key frame at or before the asked position.
  frame = std::min(frame, totalFrames_);
  const uint64_t n = loop_->frames.size();
  // With 50 frames per loop and keys at 0 and 25, frame 130 is 30 into the third loop and becomes
  // 125. A target equal to totalFrames_ is left alone, so the next pump ends the stream.
  if (frame < totalFrames_) frame = frame / n * n + loop_->keyAtOrBefore(static_cast<size_t>(frame % n));
  frame_ = frame;
  sentBytes_ = loop_->bytesOf(frame_, FramingSize(params_.framed, true), FramingSize(params_.framed, false));
}

Status PlaybackStream::control(PlaybackOp op, int64_t value) {
  switch (op) {
    case PlaybackOp::kPause:
      // One operation serves both ways: zero resumes, any other value pauses.
      paused_ = value != 0;
      return Status::kOk;
    case PlaybackOp::kSpeed:
      if (value < simproto::kSpeedMin || value > simproto::kSpeedMax) return Status::kBadRequest;
      speed_ = static_cast<int>(value);
      return Status::kOk;
    case PlaybackOp::kSeekSeconds:
      // The full duration is a valid target and leads straight to the end.
      if (value < 0 || value > params_.durationSeconds) return Status::kBadRequest;
      seekToFrame(static_cast<uint64_t>(value) * loop_->fps);
      return Status::kOk;
    case PlaybackOp::kSeekBytes: {
      if (params_.mode == PlaybackMode::kTime) return Status::kUnsupported;
      if (value < 0 || static_cast<uint64_t>(value) > totalBytes_) return Status::kBadRequest;
      // The frame whose bytes contain the offset: whole loops first, then frame by frame.
      const uint64_t keyExtra = FramingSize(params_.framed, true);
      const uint64_t otherExtra = FramingSize(params_.framed, false);
      const uint64_t n = loop_->frames.size();
      const uint64_t loopBytes = loop_->bytesOf(n, keyExtra, otherExtra);
      uint64_t left = static_cast<uint64_t>(value);
      // For two unframed frames of 100 and 40 bytes, offset 250 skips one loop (frame 2, 110
      // left), then the 100 byte frame (frame 3, 10 left) and stops, as 10 is below 40.
      // seekToFrame then goes back to the key frame.
      uint64_t frame = left / loopBytes * n;
      left %= loopBytes;
      for (uint64_t i = 0; i < n; ++i) {
        const EncodedFrame& f = loop_->frames[i];
        const uint64_t size = f.data.size() + (f.key ? keyExtra : otherExtra);
        if (left < size) break;
        left -= size;
        ++frame;
      }
      seekToFrame(frame);
      return Status::kOk;
    }
  }
  return Status::kBadRequest;
}

}  // namespace devsim
