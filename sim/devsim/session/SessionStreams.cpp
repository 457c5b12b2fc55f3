// The session's stream requests: live streams and their pictures, record search, playback and
// download.
#include "sim/devsim/device/Device.h"
#include "sim/devsim/record/RecordSchedule.h"
#include "sim/devsim/session/DeviceSession.h"
#include "sim/devsim/stream/LiveStream.h"
#include "sim/devsim/stream/PictureStream.h"
#include "sim/devsim/stream/PlaybackStream.h"

namespace devsim {

using simproto::ByteReader;
using simproto::ByteWriter;
using simproto::MsgType;
using simproto::Status;

// Registers and answers the stream before its picture exists, so the client does not wait for
// encoding. The loop is handed over later by the callback.
void DeviceSession::startLive(uint32_t seq, ByteReader& r) {
  simproto::StartLiveRequest req;
  if (!req.read(r)) return reply(seq, Status::kBadRequest);
  DeviceState& st = state();
  // Channels count from 0 here; the check has to come before the number is used to build a loop
  // request.
  if (req.channel < 0 || req.channel >= st.channelCount()) return reply(seq, Status::kNotFound);
  const LoopRequest lr = device_.loopRequest(req.channel, req.stream);
  LiveParams params;
  params.fps = lr.fps;
  params.framed = st.config().family == simproto::Family::kGt;
  // Sound goes with the main stream of the first audioChannels channels: with 2, channels 0 and 1
  // have it on their main stream, while channel 2 and the sub streams have none.
  params.audio = req.stream == simproto::StreamKind::kMain && req.channel < st.config().audioChannels;
  if (params.audio) params.toneSecond = device_.toneSecond();
  const uint32_t id = nextStreamId_++;
  auto stream = std::make_unique<LiveStream>(id, *this, std::move(params));
  // The map owns the stream. The callback may run after it was stopped, so it uses this pointer
  // only while the id is still in streams_; ids come from a rising counter, so a found id means
  // the same stream.
  LiveStream* raw = stream.get();
  streams_[id] = std::move(stream);
  live_[id] = LiveInfo{req.channel, req.stream};
  ++st.counters.liveStarts;
  simproto::StreamStarted started;
  started.streamId = id;
  // Clearing the lowest bit makes the announced size even: 705 becomes 704, and 704 stays.
  started.width = lr.look.width & ~1;
  started.height = lr.look.height & ~1;
  started.fps = lr.fps;
  // Must come before the loop request, whose callback can run at once.
  replyStarted(seq, started);
  // The picture follows when its loop is ready (at once when another viewer made it).
  device_.loops().get(lr, this, [this, id, raw](std::shared_ptr<const VideoLoop> loop) {
    if (streams_.count(id) && loop) raw->setLoop(std::move(loop));
  });
}

void DeviceSession::refreshPictures(int channel) {
  for (const auto& l : live_) {
    if (l.second.channel != channel) continue;
    const uint32_t id = l.first;
    auto it = streams_.find(id);
    if (it == streams_.end()) continue;
    // The cast holds because only startLive() adds ids to live_, and it stores a LiveStream under
    // the same id.
    auto* stream = static_cast<LiveStream*>(it->second.get());
    // The request is built anew for each stream, as main and sub of one channel need different
    // loops. If no loop comes, setLoop() is not called and the stream keeps what it has.
    device_.loops().get(device_.loopRequest(channel, l.second.kind), this,
                        [this, id, stream](std::shared_ptr<const VideoLoop> loop) {
                          if (streams_.count(id) && loop) stream->setLoop(std::move(loop));
                        });
  }
}

// Bad requests and unknown channels are answered directly, but the list itself is sent from the
// loop callback. The records are captured by value because this method may have returned by then.
void DeviceSession::searchRecords(uint32_t seq, ByteReader& r) {
  simproto::RecordQuery q;
  if (!q.read(r)) return reply(seq, Status::kBadRequest);
  DeviceState& st = state();
  if (q.channel < 0 || q.channel >= st.channelCount()) return reply(seq, Status::kNotFound);
  const std::vector<ScheduledRecord> found = SearchSchedule(st.config().record, q, device_.deviceNowSeconds());
  const bool framed = st.config().family == simproto::Family::kGt;
  // Sizes are those of the bytes a download delivers, so they need the channel's loop.
  device_.loops().get(device_.loopRequest(q.channel, simproto::StreamKind::kMain), this,
                      [this, seq, found, framed](std::shared_ptr<const VideoLoop> loop) {
                        if (!loop) return reply(seq, Status::kUnsupported);
                        ByteWriter w;
                        // The count goes ahead of the entries, so an empty result is a kOk answer
                        // with a count of 0.
                        w.u32(static_cast<uint32_t>(found.size()));
                        for (const ScheduledRecord& s : found) {
                          simproto::RecordEntry e;
                          e.channel = s.channel;
                          e.name = s.name;
                          e.start = s.start;
                          e.end = s.end;
                          e.type = s.type;
                          e.picture = s.picture;
                          // A picture's size is that of its actual bytes. A recording's is worked
                          // out from the loop and its length in seconds, for example 600 for a
                          // start of 1000 and an end of 1600.
                          e.size = s.picture ? device_.pictureBytes(s).size()
                                             : PlaybackStream::RecordBytes(*loop, s.end - s.start, framed);
                          e.write(w);
                        }
                        reply(seq, Status::kOk, w.data());
                      });
}

// Reduces three kinds of request to one set of playback parameters and a channel, then starts them
// all through the same loop callback. Pictures are the exception and are answered on the way.
void DeviceSession::startRecord(uint32_t seq, MsgType type, ByteReader& r) {
  DeviceState& st = state();
  const DeviceConfig& cfg = st.config();
  const int64_t now = device_.deviceNowSeconds();
  PlaybackParams params;
  params.framed = cfg.family == simproto::Family::kGt;
  int channel = 0;
  if (type == MsgType::kPlayTime) {
    simproto::PlayTimeRequest req;
    // Rejecting an end at or before the start keeps the duration below positive.
    if (!req.read(r) || req.end <= req.start) return reply(seq, Status::kBadRequest);
    if (req.channel < 0 || req.channel >= st.channelCount()) return reply(seq, Status::kNotFound);
    simproto::RecordQuery q;
    q.channel = req.channel;
    q.start = req.start;
    q.end = req.end;
    // One hit is enough, since the search only decides whether the range holds any recording.
    // Start and length are then taken from the request, not from the record: 1000 to 1600 gives a
    // start of 1000 and 600 seconds.
    q.maxCount = 1;
    if (SearchSchedule(cfg.record, q, now).empty()) return reply(seq, Status::kNotFound);
    params.mode = PlaybackMode::kTime;
    params.startEpoch = req.start;
    params.durationSeconds = req.end - req.start;
    channel = req.channel;
  } else {
    simproto::PlayFileRequest req;
    if (!req.read(r)) return reply(seq, Status::kBadRequest);
    ScheduledRecord rec;
    if (!FindRecord(cfg.record, st.channelCount(), req.name, now, &rec)) return reply(seq, Status::kNotFound);
    if (rec.picture) {
      // A still picture can be downloaded but not played.
      if (type != MsgType::kDownload) return reply(seq, Status::kUnsupported);
      const uint32_t id = nextStreamId_++;
      const std::vector<uint8_t>& jpeg = device_.pictureBytes(rec);
      // A picture needs no video loop, so its stream is created and answered at once, with the
      // byte count as total.
      streams_[id] = std::make_unique<PictureStream>(id, *this, jpeg, rec.start);
      simproto::StreamStarted started;
      started.streamId = id;
      started.total = jpeg.size();
      return replyStarted(seq, started);
    }
    params.mode = type == MsgType::kDownload ? PlaybackMode::kDownload : PlaybackMode::kFile;
    params.startEpoch = rec.start;
    params.durationSeconds = rec.end - rec.start;
    channel = rec.channel;
  }
  // Unlike a live start, this waits for the loop before creating the stream, because the size,
  // frame rate and total in the answer depend on it. If there is no loop, the client gets
  // kUnsupported and no id or stream is left behind.
  device_.loops().get(device_.loopRequest(channel, simproto::StreamKind::kMain), this,
                      [this, seq, params](std::shared_ptr<const VideoLoop> loop) {
                        if (!loop) return reply(seq, Status::kUnsupported);
                        const uint32_t id = nextStreamId_++;
                        auto stream = std::make_unique<PlaybackStream>(id, *this, loop, params);
                        simproto::StreamStarted started;
                        started.streamId = id;
                        started.width = loop->width;
                        started.height = loop->height;
                        started.fps = loop->fps;
                        // Read before the move on the next line, which leaves the local pointer
                        // empty.
                        started.total = stream->total();
                        streams_[id] = std::move(stream);
                        replyStarted(seq, started);
                      });
}

}  // namespace devsim
