// The port's thread: takes frames from the stream queue or the file, records them, decodes,
// paces and hands the pictures to the display callback and the window.
#include <chrono>

#include "player/PlayerConstants.h"
#include "player/decode/AudioDecoder.h"
#include "player/decode/VideoDecoder.h"
#include "player/port/HeldPicture.h"
#include "player/port/Port.h"

namespace playapi {

namespace {
const VideoDecoder::PictureSink kDiscard = [](Picture&) {};
}  // namespace

// Present gives up its wait, and the picture, when this holds. A pending refresh is left out: it
// only redraws and need not cost a picture.
bool Port::Interrupted() const { return stop_ || seek_ >= 0.0f || stepBack_ || resync_; }

Port::Work Port::NextWork(Frame& frame, float& seekTo, bool& paced) {
  std::unique_lock<std::mutex> lock(state_);
  for (;;) {
    paced = Paced();
    // Requests are tested before the pause check, so a seek or a step back works while paused.
    // Each flag is cleared as it is taken, so repeated requests made before the worker gets here
    // collapse into one.
    if (stop_) return Work::kExit;
    if (seek_ >= 0.0f) {
      seekTo = seek_;
      seek_ = -1.0f;
      return Work::kSeek;
    }
    if (stepBack_) {
      stepBack_ = false;
      return Work::kStepBack;
    }
    if (refresh_) {
      refresh_ = false;
      return Work::kRefresh;
    }
    if (resync_) {
      resync_ = false;
      return Work::kResync;
    }
    // A pending step lets frames through while paused. The step is used up in Present, not here,
    // so audio and frames that give no picture do not consume it.
    if (!paused_ || steps_ > 0) {
      if (source_ == Source::kStream && !queue_.empty()) {
        frame = std::move(queue_.front());
        queue_.pop_front();
        if (frame.IsAudio()) {
          queuedAudioBytes_ -= frame.Bytes();
          --queuedAudioFrames_;
        } else {
          queuedVideoBytes_ -= frame.Bytes();
        }
        return Work::kFrame;
      }
      if (source_ == Source::kFile && !atEnd_) return Work::kReadFile;
    }
    wake_.wait(lock);
  }
}

void Port::Run() {
  VideoDecoder decoder;
  bool waitKey = true;
  FileSource* file = nullptr;
  PlayApiFileRefCallback fileRef = nullptr;
  void* user = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_);
    file = file_.get();
    fileRef = fileRef_;
    user = displayUser_;
  }
  if (file != nullptr) {
    const bool indexed = file->BuildIndex();
    {
      std::lock_guard<std::mutex> lock(state_);
      if (file->FrameRate() > 0) frameRate_ = file->FrameRate();
      // Without an index nothing is read: atEnd_ keeps NextWork from asking for a file frame, yet
      // the thread stays to serve requests until it is stopped.
      atEnd_ = !indexed;
      pacer_.Restart(Pacer::Clock::now());
    }
    if (fileRef != nullptr) fileRef(number_, user);
    if (!indexed) ReachedFileEnd(decoder);
  }
  for (;;) {
    Frame frame;
    float seekTo = 0.0f;
    bool paced = false;
    switch (NextWork(frame, seekTo, paced)) {
      case Work::kExit:
        return;
      case Work::kSeek:
        // A failed seek leaves the decoder and atEnd_ as they were. After a successful one the old
        // references no longer fit, so decoding waits for a key frame, and clearing atEnd_ lets
        // reading resume after the end.
        if (file->Seek(seekTo)) {
          decoder.Flush();
          waitKey = true;
          std::lock_guard<std::mutex> lock(state_);
          atEnd_ = false;
          pacer_.Restart(Pacer::Clock::now());
        }
        break;
      case Work::kStepBack:
        StepBackOnWorker(decoder, waitKey);
        break;
      case Work::kRefresh:
        if (!lastPicture_.Empty()) Deliver(lastPicture_);
        break;
      case Work::kResync:
        decoder.Flush();
        waitKey = true;
        break;
      case Work::kFrame:
        ProcessFrame(frame, decoder, waitKey, paced, -1);
        break;
      case Work::kReadFile:
        if (file->Next(frame)) {
          // Next has already moved the index past this frame, hence the minus one.
          ProcessFrame(frame, decoder, waitKey, true, frame.IsVideo() ? file->NextVideoIndex() - 1 : -1);
        } else {
          ReachedFileEnd(decoder);
        }
        break;
    }
  }
}

void Port::ReachedFileEnd(VideoDecoder& decoder) {
  // Pictures still held in the decoder are shown before the end is announced.
  decoder.Drain([this](Picture& p) { Present(p, true, -1); });
  PlayApiFileEndCallback callback = nullptr;
  void* user = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_);
    atEnd_ = true;
    callback = fileEnd_;
    user = fileEndUser_;
  }
  // Called with the state lock released, so the callback can call port functions that take it.
  if (callback != nullptr) callback(number_, user);
}

void Port::ProcessFrame(Frame& frame, VideoDecoder& decoder, bool& waitKey, bool paced, long videoIndex) {
  {
    // Recording comes before the key frame checks, so the recorder also gets frames the decoder
    // skips.
    std::lock_guard<std::mutex> record(record_);
    if (recorder_) recorder_->Write(frame);
  }
  if (frame.IsAudio()) {
    PlayAudio(frame);
    return;
  }
  if (frame.IsKey()) {
    const kdframe::KeyFrameInfo& key = frame.header.key;
    if (key.codec != kdframe::kCodecH264) {
      ++unsupportedCodec_;
      waitKey = true;
      return;
    }
    waitKey = false;
    std::lock_guard<std::mutex> lock(state_);
    frameTime_.OnKeyFrame(key.time, key.frameRate);
    // A rate supplied by the file wins. Otherwise the key frame's rate counts if it lies in 1 to
    // kMaxFrameRate; a rate of 0 gives kDefaultFrameRate. The source is tested first because a
    // stream has no file_.
    if (source_ == Source::kStream || file_->FrameRate() == 0) {
      frameRate_ = (key.frameRate >= 1 && key.frameRate <= kMaxFrameRate) ? key.frameRate : kDefaultFrameRate;
    }
    pacer_.SetRate(frameRate_);
  } else {
    // After a lost frame the next pictures would be drawn from a missing reference.
    if (frame.afterLoss) waitKey = true;
    std::lock_guard<std::mutex> lock(state_);
    frameTime_.OnOtherFrame();
  }
  if (waitKey) {
    ++skippedBeforeKey_;
    return;
  }
  const bool decoded = decoder.Decode(frame.payload.data(), frame.payload.size(),
                                      [&](Picture& p) { Present(p, paced, videoIndex); });
  // After a failure the following frames are skipped until a key frame arrives; only an
  // undecodable key frame is reported to the error callback.
  if (!decoded) {
    ++decodeErrors_;
    if (frame.IsKey()) ReportError(kErrorKeyFrameUndecodable);
    waitKey = true;
  }
}

void Port::ReportError(int code) {
  PlayApiDecodePasswordCallback callback = nullptr;
  void* user = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_);
    callback = error_;
    user = errorUser_;
  }
  if (callback != nullptr) callback(number_, code, user);
}

void Port::PlayAudio(const Frame& frame) {
  std::lock_guard<std::mutex> sound(sound_);
  if (!sink_) return;
  samples_.clear();
  DecodeAudio(frame.header.audioCodec, frame.payload.data(), frame.payload.size(), samples_);
  const int volume = volume_.load();
  if (volume != kVolumeMax) {
    // At half of kVolumeMax a sample of 1000 becomes about 500.
    for (int16_t& s : samples_) s = static_cast<int16_t>(s * volume / kVolumeMax);
  }
  sink_->Write(samples_.data(), samples_.size());
}

void Port::Present(Picture& picture, bool paced, long videoIndex) {
  {
    std::unique_lock<std::mutex> lock(state_);
    // The settings are copied under the lock so Apply can run without it. A change made while this
    // picture waits below is picked up by the next one.
    if (colorVersion_ != workerColorVersion_) {
      workerColor_.Set(color_);
      workerColorVersion_ = colorVersion_;
    }
    // Each wake-up checks everything again, since a request, a pause or a new due time may have
    // come meanwhile. A pending step skips pacing; an interrupted picture is dropped uncounted.
    for (;;) {
      if (Interrupted()) return;
      if (paused_ && steps_ == 0) {
        wake_.wait(lock);
        continue;
      }
      if (!paced || steps_ > 0 || Pacer::Clock::now() >= pacer_.Due()) break;
      wake_.wait_until(lock, pacer_.Due());
    }
    if (steps_ > 0) --steps_;
    pacer_.Shown(Pacer::Clock::now());
    if (videoIndex >= 0) lastShownIndex_ = videoIndex;
    ++shownCount_;
  }
  workerColor_.Apply(picture);
  // The shown picture becomes the snapshot source before any callback sees it; the decoder
  // gets the previous buffer back to decode into.
  {
    std::lock_guard<std::mutex> lock(picture_);
    std::swap(lastPicture_, picture);
  }
  Deliver(lastPicture_);
  ++pictures_;
}

void Port::Deliver(Picture& picture) {
  PlayApiDisplayCallback display = nullptr;
  void* user = nullptr;
  int stamp = 0;
  {
    std::lock_guard<std::mutex> lock(state_);
    display = display_;
    user = displayUser_;
    // Milliseconds from the count of shown pictures: at 25 per second the third gets 2 * 1000 / 25
    // = 80. A refresh does not raise the count, so at an unchanged rate it repeats the stamp.
    stamp = static_cast<int>((shownCount_ - 1) * 1000 / static_cast<uint64_t>(frameRate_));
  }
  if (painter_) painter_->Draw(picture);
  if (display != nullptr) {
    // The callback only reads the picture (it may be the decoder's own buffer); it may keep it
    // past the call, so the picture's bytes are shared where they lie.
    {
      std::lock_guard<std::mutex> lock(picture_);
      picture.Share();
    }
    const ShowingPicture showing(picture);
    display(number_, reinterpret_cast<char*>(const_cast<uint8_t*>(picture.Bytes())), static_cast<int>(picture.Size()),
            picture.width, picture.height, stamp, kPictureFormatI420, user);
  }
}

// Goes back by rereading from an earlier key frame. With frame 10 shown and the key frame at 5,
// frames 5 to 8 are decoded and discarded and 9 is shown. These frames bypass ProcessFrame, so
// they are neither recorded nor played as sound.
void Port::StepBackOnWorker(VideoDecoder& decoder, bool& waitKey) {
  long target = 0;
  {
    std::lock_guard<std::mutex> lock(state_);
    target = lastShownIndex_ - 1;
  }
  long index = 0;
  // With frame 0 shown, or nothing yet, target is negative and the position stays as it is.
  if (target < 0 || !file_->SeekToVideoFrame(target, &index)) return;
  decoder.Flush();
  waitKey = false;
  {
    std::lock_guard<std::mutex> lock(state_);
    atEnd_ = false;
  }
  // Decode silently from the key frame up to the frame before the shown one, show that one.
  Frame frame;
  while (index <= target && file_->Next(frame)) {
    // index counts video frames, so audio is passed over without raising it.
    if (!frame.IsVideo()) continue;
    if (frame.IsKey()) {
      std::lock_guard<std::mutex> lock(state_);
      frameTime_.OnKeyFrame(frame.header.key.time, frame.header.key.frameRate);
    } else {
      std::lock_guard<std::mutex> lock(state_);
      frameTime_.OnOtherFrame();
    }
    if (index == target) {
      {
        std::lock_guard<std::mutex> lock(state_);
        // Gives Present one step, so it can show the picture even while paused.
        ++steps_;
      }
      decoder.Decode(frame.payload.data(), frame.payload.size(), [&](Picture& p) { Present(p, false, target); });
    } else {
      decoder.Decode(frame.payload.data(), frame.payload.size(), kDiscard);
    }
    ++index;
  }
}

}  // namespace playapi
