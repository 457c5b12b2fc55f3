/*
 * Writes frames into an AVI file through libavformat. The container header waits for the first key
 * frame, because Begin takes the frame rate and picture size from it; until then frames are
 * accepted and dropped. After that video payloads go in unchanged, while audio is decoded to
 * 16-bit PCM first. Timestamps come from running counts of frames and samples, not from the input.
 * An error sets failed_ for good, and Close reports it.
 */
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "player/PlayerConstants.h"
#include "player/decode/AudioDecoder.h"
#include "player/decode/H264Size.h"
#include "player/output/StreamRecorder.h"

namespace playapi {

namespace {

// Owns the format context and its open output; Close releases both and nulls format_, so the
// destructor may call it again.
class AviRecorder : public StreamRecorder {
 public:
  AviRecorder(AVFormatContext* format, bool withAudio) : format_(format), withAudio_(withAudio) {}
  ~AviRecorder() override { Close(); }

  bool Write(const Frame& frame) override {
    if (format_ == nullptr || failed_) return false;
    if (!started_) {
      if (!frame.IsKey()) return true;
      if (!Begin(frame)) return false;
    }
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) return Fail();
    int r = 0;
    if (frame.IsVideo()) {
      r = av_new_packet(packet, static_cast<int>(frame.payload.size()));
      if (r >= 0) {
        std::copy(frame.payload.begin(), frame.payload.end(), packet->data);
        packet->stream_index = video_->index;
        // In the stream's time base of 1/rate a frame lasts one unit, so the frame count is the
        // timestamp: at 25 frames per second, frame 50 lies at two seconds.
        packet->pts = packet->dts = videoFrames_++;
        packet->duration = 1;
        if (frame.IsKey()) packet->flags |= AV_PKT_FLAG_KEY;
      }
    } else if (audio_ != nullptr) {
      samples_.clear();
      DecodeAudio(frame.header.audioCodec, frame.payload.data(), frame.payload.size(), samples_);
      r = av_new_packet(packet, static_cast<int>(samples_.size() * 2));
      if (r >= 0) {
        for (size_t i = 0; i < samples_.size(); ++i) {
          // Low byte first whatever the host's order: the sample 0x1234 is stored as 34 12.
          packet->data[2 * i] = static_cast<uint8_t>(samples_[i]);
          packet->data[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(samples_[i]) >> 8);
        }
        packet->stream_index = audio_->index;
        packet->pts = packet->dts = audioSamples_;
        packet->duration = static_cast<int64_t>(samples_.size());
        audioSamples_ += static_cast<int64_t>(samples_.size());
      }
    } else {
      // There is no audio stream, so the frame is skipped without counting as a failure.
      av_packet_free(&packet);
      return true;
    }
    if (r >= 0) r = av_interleaved_write_frame(format_, packet);
    // The write takes over the packet's data; the packet structure is still ours to free, on
    // success and failure alike.
    av_packet_free(&packet);
    return r >= 0 ? true : Fail();
  }

  bool Close() override {
    if (format_ == nullptr) return !failed_;
    // The trailer may only follow a header that was written, and it needs pb still open, so it
    // comes before avio_closep.
    if (started_ && !failed_ && av_write_trailer(format_) < 0) failed_ = true;
    if (avio_closep(&format_->pb) < 0) failed_ = true;
    avformat_free_context(format_);
    format_ = nullptr;
    return !failed_;
  }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }

  bool Begin(const Frame& key) {
    const int rate = (key.header.key.frameRate >= 1 && key.header.key.frameRate <= kMaxFrameRate)
                         ? key.header.key.frameRate
                         : kDefaultFrameRate;
    video_ = avformat_new_stream(format_, nullptr);
    if (video_ == nullptr) return Fail();
    video_->time_base = AVRational{1, rate};
    video_->avg_frame_rate = AVRational{rate, 1};
    AVCodecParameters* v = video_->codecpar;
    v->codec_type = AVMEDIA_TYPE_VIDEO;
    v->codec_id = AV_CODEC_ID_H264;
    v->codec_tag = MKTAG('h', '2', '6', '4');
    v->width = key.header.key.width;
    v->height = key.header.key.height;
    // The size in the frame header is the starting value, which the size from the H.264 data may
    // replace.
    H264PictureSize(key.payload.data(), key.payload.size(), &v->width, &v->height);
    if (withAudio_) {
      audio_ = avformat_new_stream(format_, nullptr);
      if (audio_ == nullptr) return Fail();
      audio_->time_base = AVRational{1, kAudioSampleRate};
      AVCodecParameters* a = audio_->codecpar;
      a->codec_type = AVMEDIA_TYPE_AUDIO;
      a->codec_id = AV_CODEC_ID_PCM_S16LE;
      a->sample_rate = kAudioSampleRate;
      av_channel_layout_default(&a->ch_layout, 1);
      a->bits_per_coded_sample = 16;
      a->block_align = 2;
    }
    if (avformat_write_header(format_, nullptr) < 0) return Fail();
    started_ = true;
    return true;
  }

  AVFormatContext* format_;
  bool withAudio_;
  AVStream* video_ = nullptr;
  AVStream* audio_ = nullptr;
  bool started_ = false;
  bool failed_ = false;
  int64_t videoFrames_ = 0;
  int64_t audioSamples_ = 0;
  std::vector<int16_t> samples_;
};

}  // namespace

std::unique_ptr<StreamRecorder> OpenAviRecorder(const std::string& path, bool withAudio) {
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str()) < 0 || format == nullptr) return nullptr;
  if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
    avformat_free_context(format);
    return nullptr;
  }
  return std::make_unique<AviRecorder>(format, withAudio);
}

}  // namespace playapi
