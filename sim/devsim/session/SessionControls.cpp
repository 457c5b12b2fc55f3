// The session's device controls: PTZ, configuration blocks and talk.
#include "sim/devsim/device/Device.h"
#include "sim/devsim/session/DeviceSession.h"
#include "sim/protocol/SimConstants.h"

namespace devsim {

using simproto::ByteReader;
using simproto::ByteWriter;
using simproto::MsgType;
using simproto::Status;

void DeviceSession::ptz(uint32_t seq, ByteReader& r) {
  simproto::PtzRequest req;
  if (!req.read(r)) return reply(seq, Status::kBadRequest);
  // Taken before the command runs, since state().ptz() may change it. New pictures are requested
  // only if the position differs afterwards, so an accepted command that moves nothing costs no
  // encoding.
  const simproto::PtzPosition before = state().position(req.channel);
  const Status s = state().ptz(req);
  reply(seq, s);
  if (s == Status::kOk && !(state().position(req.channel) == before)) device_.refreshPictures(req.channel);
}

void DeviceSession::setConfig(uint32_t seq, ByteReader& r) {
  simproto::ConfigRef ref;
  if (!ref.read(r)) return reply(seq, Status::kBadRequest);
  const std::vector<uint8_t> block = r.bytes();
  if (!r.ok()) return reply(seq, Status::kBadRequest);
  bool moved = false;
  const Status s = state().setConfig(ref.type, ref.channel, block, &moved);
  reply(seq, s);
  // Comes after reply(), so the answer has been written, or its delay timer started, before the
  // device is told to move.
  if (moved) device_.scheduleMove();
}

void DeviceSession::startTalk(uint32_t seq, ByteReader& r) {
  simproto::TalkFormat format;
  if (!format.read(r)) return reply(seq, Status::kBadRequest);
  // A device without talk refuses any readable format with kUnsupported; the codec is judged only
  // after that.
  if (!state().config().talk) return reply(seq, Status::kUnsupported);
  if (format.codec != simproto::Codec::kG711A && format.codec != simproto::Codec::kG711U) {
    return reply(seq, Status::kBadRequest);
  }
  const uint32_t id = nextStreamId_++;
  talks_[id] = Talk{};
  ByteWriter w;
  w.u32(id);
  reply(seq, Status::kOk, w.data());
}

void DeviceSession::talkData(ByteReader& r) {
  const uint32_t id = r.u32();
  const std::vector<uint8_t> audio = r.bytes();
  // The audio is counted and then discarded. Short bodies and unknown or stopped talk ids are
  // ignored without an answer.
  if (r.ok() && talks_.count(id)) state().counters.talkBytesReceived += audio.size();
}

void DeviceSession::pumpTalks(int64_t steadyMs) {
  if (talks_.empty()) return;
  const std::vector<uint8_t>& tone = device_.toneSecond();
  const double now = static_cast<double>(steadyMs);
  for (auto& t : talks_) {
    Talk& talk = t.second;
    // A negative nextDue marks a new talk, which starts now. One more than a second behind also
    // restarts now instead of sending a burst: due at 5000 with now at 6500, it continues from
    // 6500. Due at 5900 with now at 6000, it catches up block by block.
    if (talk.nextDue < 0 || now - talk.nextDue > 1000.0) talk.nextDue = now;
    while (talk.nextDue <= now) {
      // Only whole blocks are sent, so a remainder shorter than a block is skipped. With 8000
      // bytes and blocks of 160, the 50th block ends exactly at 8000 and the next starts at 0.
      if (talk.offset + simproto::kAudioBlockSamples > tone.size()) talk.offset = 0;
      ByteWriter w;
      w.u32(t.first);
      w.u8(static_cast<uint8_t>(simproto::Codec::kG711A));
      w.bytes(tone.data() + talk.offset, simproto::kAudioBlockSamples);
      talk.offset += simproto::kAudioBlockSamples;
      sendPush(MsgType::kTalkAudio, w.data());
      // Added to the due time and not to now, so a late tick does not slow the average rate.
      talk.nextDue += simproto::kAudioBlockIntervalMs;
    }
  }
}

}  // namespace devsim
