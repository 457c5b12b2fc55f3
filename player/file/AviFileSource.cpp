/*
 * Reads an AVI through libavformat and rebuilds each packet as a frame with a header of the input
 * framing. Open picks the streams, BuildIndex then lists the video frames and rewinds, and Next
 * hands out frames in file order. Seeking needs that list: it looks up a key frame there and moves
 * the demuxer to its timestamp. The number of the next video frame is kept in step by both reading
 * and seeking, and the position is derived from it.
 */
#include "player/file/AviFileSource.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
}

#include "player/PlayerConstants.h"

namespace playapi {

namespace {

// Audio headers carry a 16-bit length: longer PCM chunks become several frames.
constexpr size_t kMaxAudioFrame = 32768;

// Fills the parsed header and the raw header bytes from the same values, so both describe the same
// payload. Only key frames carry size and rate. The payload is copied, so the packet may be
// released afterwards.
Frame VideoFrame(const uint8_t* data, size_t size, bool key, int width, int height, int rate) {
  Frame f;
  f.header.kind = key ? kdframe::HeaderKind::kKeyFrame : kdframe::HeaderKind::kOtherFrame;
  f.header.headerSize = key ? kdframe::kKeyFrameHeaderSize : kdframe::kOtherFrameHeaderSize;
  f.header.payloadLength = static_cast<uint32_t>(size);
  if (key) {
    f.header.key.width = width;
    f.header.key.height = height;
    f.header.key.frameRate = rate;
    f.header.key.payloadLength = static_cast<uint32_t>(size);
    kdframe::WriteKeyFrameHeader(f.rawHeader.data(), f.header.key, kdframe::SizeStyle::kHighBits);
  } else {
    kdframe::WriteOtherFrameHeader(f.rawHeader.data(), static_cast<uint32_t>(size));
  }
  f.payload.assign(data, data + size);
  return f;
}

// The length is narrowed to 16 bits for the raw header, so callers must pass pieces that fit; Next
// cuts them to kMaxAudioFrame.
Frame AudioFrame(const uint8_t* data, size_t size) {
  Frame f;
  f.header.kind = kdframe::HeaderKind::kAudio;
  f.header.headerSize = kdframe::kAudioHeaderSize;
  f.header.payloadLength = static_cast<uint32_t>(size);
  f.header.audioCodec = kdframe::kTalkCodecPcm16;
  f.header.audioFormat = 16;
  kdframe::WriteAudioHeader(f.rawHeader.data(), f.header.audioCodec, f.header.audioFormat,
                            static_cast<uint16_t>(size));
  f.payload.assign(data, data + size);
  return f;
}

}  // namespace

// Both calls accept null pointers, so this also cleans up after an Open that failed halfway.
AviFileSource::~AviFileSource() {
  av_packet_free(&packet_);
  avformat_close_input(&format_);
}

bool AviFileSource::Open(const std::string& path) {
  const AVInputFormat* avi = av_find_input_format("avi");
  if (avi == nullptr || avformat_open_input(&format_, path.c_str(), avi, nullptr) < 0) return false;
  packet_ = av_packet_alloc();
  if (packet_ == nullptr) return false;
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    const AVCodecParameters* par = format_->streams[i]->codecpar;
    // The first matching stream of each type wins. Audio that is not mono 16-bit PCM leaves
    // audioStream_ at -1, and its packets are skipped in Next.
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->codec_id == AV_CODEC_ID_H264 && videoStream_ < 0) {
      videoStream_ = static_cast<int>(i);
      width_ = par->width;
      height_ = par->height;
      const AVRational rate = format_->streams[i]->avg_frame_rate.num ? format_->streams[i]->avg_frame_rate
                                                                       : format_->streams[i]->r_frame_rate;
      // Rounded to whole frames: 30000/1001 becomes 30. A zero denominator gives 0, which the
      // range check after the loop replaces with the default.
      frameRate_ = rate.den ? static_cast<int>(std::lround(av_q2d(rate))) : 0;
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->codec_id == AV_CODEC_ID_PCM_S16LE &&
               par->ch_layout.nb_channels == 1 && audioStream_ < 0) {
      audioStream_ = static_cast<int>(i);
    }
  }
  if (frameRate_ < 1 || frameRate_ > kMaxFrameRate) frameRate_ = kDefaultFrameRate;
  return videoStream_ >= 0;
}

// Needs a successful Open, since it uses the video stream's number unchecked. Entry n stands for
// video frame n in file order, which the seeks and the position rely on.
bool AviFileSource::BuildIndex() {
  entries_.clear();
  AVStream* video = format_->streams[videoStream_];
  const int count = avformat_index_get_entries_count(video);
  for (int i = 0; i < count; ++i) {
    const AVIndexEntry* e = avformat_index_get_entry(video, i);
    entries_.push_back(Entry{e->timestamp, (e->flags & AVINDEX_KEYFRAME) != 0});
  }
  if (entries_.empty()) {
    // No index in the file: read it through once.
    while (av_read_frame(format_, packet_) >= 0) {
      if (packet_->stream_index == videoStream_) {
        entries_.push_back(Entry{packet_->pts, (packet_->flags & AV_PKT_FLAG_KEY) != 0});
      }
      av_packet_unref(packet_);
    }
  }
  // Back to the start (the port may have played the file before).
  return !entries_.empty() && SeekToEntry(0);
}

bool AviFileSource::Next(Frame& frame) {
  // Remaining pieces of a split audio chunk go out before the next packet is read, which keeps the
  // file's order.
  if (!pendingAudio_.empty()) {
    frame = std::move(pendingAudio_.front());
    pendingAudio_.pop_front();
    return true;
  }
  for (;;) {
    if (av_read_frame(format_, packet_) < 0) {
      // A read error ends the file in the same way as its real end.
      position_ = 1.0f;
      return false;
    }
    if (packet_->stream_index == videoStream_ && packet_->size > 0) {
      frame = VideoFrame(packet_->data, static_cast<size_t>(packet_->size), (packet_->flags & AV_PKT_FLAG_KEY) != 0,
                         width_, height_, frameRate_);
      av_packet_unref(packet_);
      ++nextVideo_;
      UpdatePosition();
      return true;
    }
    if (packet_->stream_index == audioStream_ && packet_->size > 0) {
      const size_t size = static_cast<size_t>(packet_->size);
      // A chunk of 80000 bytes becomes frames of 32768, 32768 and 14464. The limit is even, so no
      // 16-bit sample is split.
      for (size_t at = 0; at < size; at += kMaxAudioFrame) {
        pendingAudio_.push_back(AudioFrame(packet_->data + at, std::min(kMaxAudioFrame, size - at)));
      }
      av_packet_unref(packet_);
      frame = std::move(pendingAudio_.front());
      pendingAudio_.pop_front();
      return true;
    }
    av_packet_unref(packet_);
  }
}

void AviFileSource::UpdatePosition() {
  position_ = entries_.empty() ? 0.0f
                               : static_cast<float>(static_cast<double>(nextVideo_) / static_cast<double>(entries_.size()));
}

// The caller must pass an index within entries_. Queued audio belongs to the old place and is
// dropped first; if the seek fails, the frame number and position stay as they were.
bool AviFileSource::SeekToEntry(long n) {
  pendingAudio_.clear();
  if (av_seek_frame(format_, videoStream_, entries_[static_cast<size_t>(n)].pts, AVSEEK_FLAG_BACKWARD) < 0) {
    return false;
  }
  nextVideo_ = n;
  UpdatePosition();
  return true;
}

bool AviFileSource::Seek(float position) {
  // Written as a negated range so that NaN is refused too.
  if (entries_.empty() || !(position >= 0.0f && position <= 1.0f)) return false;
  long target = static_cast<long>(static_cast<double>(position) * static_cast<double>(entries_.size()));
  // Position 1.0 with 100 entries gives 100, which is pulled back to the last frame, 99.
  target = std::min<long>(target, static_cast<long>(entries_.size()) - 1);
  long key = 0;
  // This is also false when the demuxer refuses the seek, in which case the first key frame is
  // tried as well.
  if (!SeekToVideoFrame(target, &key)) {
    // Before the first key frame: start at the first one.
    const auto first = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.key; });
    if (first == entries_.end()) return false;
    return SeekToEntry(static_cast<long>(first - entries_.begin()));
  }
  return true;
}

bool AviFileSource::SeekToVideoFrame(long n, long* keyIndex) {
  if (n < 0 || static_cast<size_t>(n) >= entries_.size()) return false;
  // Decoding can only start at a key frame, so the search goes backwards: with keys at 0, 25 and
  // 50, frame 37 leads to 25. The caller learns from keyIndex where reading resumes.
  for (long v = n; v >= 0; --v) {
    if (entries_[static_cast<size_t>(v)].key) {
      if (!SeekToEntry(v)) return false;
      *keyIndex = v;
      return true;
    }
  }
  return false;
}

}  // namespace playapi
