/*
 * Sends a looped video and an optional tone as a paced live stream. Each pump compares the steady
 * clock with the next due times and sends what has come due, while the epoch clock serves only for
 * the stamps. Video and audio share one sequence counter, which counts only what is really sent.
 * When the connection's queue grows too long, video pauses until a key frame and audio blocks are
 * left out.
 */
#include "sim/devsim/stream/LiveStream.h"

#include "sim/devsim/device/DeviceState.h"
#include "sim/devsim/stream/FrameBuilder.h"
#include "sim/protocol/SimConstants.h"

namespace devsim {

using simproto::MediaFrame;

LiveStream::LiveStream(uint32_t id, StreamSink& sink, LiveParams params)
    : OutStream(id), sink_(sink), params_(std::move(params)) {}

void LiveStream::setLoop(std::shared_ptr<const VideoLoop> loop) {
  loop_ = std::move(loop);
  // The old index could lie beyond the end of a shorter loop.
  index_ = 0;
}

bool LiveStream::pump(int64_t steadyMs, int64_t epochMs) {
  if (!loop_ || loop_->frames.empty()) return true;
  const double now = static_cast<double>(steadyMs);
  if (!started_) {
    started_ = true;
    nextVideo_ = now;
    nextAudio_ = now;
  }
  // Kept as a double so that rates such as 30 fps (33.33 ms) do not drift.
  const double period = 1000.0 / params_.fps;
  // After a long pause of the process (or a stall fault) the stream continues from now instead
  // of sending a burst of old frames.
  if (now - nextVideo_ > 1000.0) nextVideo_ = now;
  if (now - nextAudio_ > 1000.0) nextAudio_ = now;
  const bool stalled = sink_.state().faults.stall;
  // Catches up on short delays: at 25 fps, a pump 100 ms after the due time sends the frames due
  // at 0, 40 and 80 ms. During a stall the due times still advance but index_ stays, so nothing
  // piles up.
  while (nextVideo_ <= now) {
    if (!stalled) sendVideo(epochMs);
    nextVideo_ += period;
  }
  if (params_.audio) {
    while (nextAudio_ <= now) {
      if (!stalled) sendAudio(epochMs);
      nextAudio_ += simproto::kAudioBlockIntervalMs;
    }
  }
  return true;
}

void LiveStream::sendVideo(int64_t epochMs) {
  if (jumpToKey_) {
    index_ = 0;
    jumpToKey_ = false;
  }
  const EncodedFrame& f = loop_->frames[index_];
  // Advances even when the frame is then dropped, so the picture keeps its pace.
  index_ = (index_ + 1) % loop_->frames.size();
  if (sink_.backlog() > kLiveBacklogLimit) {
    skipping_ = true;
    return;
  }
  // Frames between key frames need their predecessors to decode, so after a drop sending starts
  // again only at a key frame.
  if (skipping_ && !f.key) return;
  skipping_ = false;
  DeviceState& st = sink_.state();
  MediaFrame head;
  head.streamId = id();
  head.flags = static_cast<uint8_t>((f.key ? simproto::kFlagKey : 0) | (params_.framed ? simproto::kFlagFramed : 0));
  head.codec = simproto::Codec::kH264;
  head.fps = static_cast<uint8_t>(params_.fps);
  head.width = static_cast<uint16_t>(loop_->width);
  head.height = static_cast<uint16_t>(loop_->height);
  head.sequence = sequence_++;
  StampFrame(&head, st.clockMs(epochMs));
  const std::vector<uint8_t> body = BuildFrameBody(head, f.data.data(), f.data.size(), st.faults.corrupt);
  sink_.sendPush(simproto::MsgType::kMediaFrame, body);
  ++st.counters.framesSent;
}

void LiveStream::sendAudio(int64_t epochMs) {
  if (params_.toneSecond.empty() || sink_.backlog() > kLiveBacklogLimit) return;
  DeviceState& st = sink_.state();
  MediaFrame head;
  head.streamId = id();
  head.flags = static_cast<uint8_t>(simproto::kFlagAudio | (params_.framed ? simproto::kFlagFramed : 0));
  head.codec = simproto::Codec::kG711A;
  head.sampleRate = simproto::kAudioSampleRate;
  head.bits = simproto::kAudioBitsPerSample;
  head.sequence = sequence_++;
  StampFrame(&head, st.clockMs(epochMs));
  const size_t n = simproto::kAudioBlockSamples;
  // Only whole blocks are sent; a remainder too short for one is passed over and the tone starts
  // again.
  if (audioOffset_ + n > params_.toneSecond.size()) audioOffset_ = 0;
  const std::vector<uint8_t> body = BuildFrameBody(head, params_.toneSecond.data() + audioOffset_, n, false);
  audioOffset_ += n;
  sink_.sendPush(simproto::MsgType::kMediaFrame, body);
}

}  // namespace devsim
