/*
 * Sends a stored JPEG as a complete stream in a single pump. The frame goes first, then a position
 * with done equal to total, then the end event. The false result tells the caller to stop, as
 * another pump would send everything again.
 */
#include "sim/devsim/stream/PictureStream.h"

#include "sim/devsim/stream/FrameBuilder.h"

namespace devsim {

PictureStream::PictureStream(uint32_t id, StreamSink& sink, std::vector<uint8_t> jpeg, int64_t takenEpoch)
    : OutStream(id), sink_(sink), jpeg_(std::move(jpeg)), taken_(takenEpoch) {}

bool PictureStream::pump(int64_t, int64_t) {
  simproto::MediaFrame head;
  head.streamId = id();
  head.flags = simproto::kFlagKey;
  head.codec = simproto::Codec::kJpeg;
  // Stamped with the time the picture was taken, held in seconds, not with the current time.
  StampFrame(&head, taken_ * 1000);
  sink_.sendPush(simproto::MsgType::kMediaFrame, BuildFrameBody(head, jpeg_.data(), jpeg_.size(), false));
  simproto::ByteWriter pos;
  simproto::PositionEvent{id(), jpeg_.size(), jpeg_.size()}.write(pos);
  sink_.sendPush(simproto::MsgType::kPosition, pos.data());
  simproto::ByteWriter end;
  simproto::StreamEndEvent{id(), simproto::EndReason::kFinished}.write(end);
  sink_.sendPush(simproto::MsgType::kStreamEnd, end.data());
  return false;
}

}  // namespace devsim
