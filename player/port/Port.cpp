// The caller-facing side of a port: opening, closing, starting, feeding and the settings.
#include "player/port/Port.h"

#include <cstring>

#include "player/PlayerConstants.h"
#include "player/output/PictureWriter.h"

namespace playapi {

Port::Port(int number) : number_(number) {}

// StopWorker and CloseLocked expect control_ to be held. The port must not be destroyed from one
// of its own callbacks, as the worker thread would then join itself.
Port::~Port() {
  std::lock_guard<std::mutex> control(control_);
  StopWorker();
  CloseLocked();
}

bool Port::OpenStream(uint32_t bufferLimit, int mode, PlayApiDisplayCallback display, void* user) {
  if (bufferLimit == 0 || bufferLimit > kMaxStreamBuffer || (mode != kModeLive && mode != kModePlayback)) {
    return false;
  }
  // Locks are taken in the order control_, input_, state_, with picture_ last; keep to it, since
  // another order can deadlock.
  std::lock_guard<std::mutex> control(control_);
  std::lock_guard<std::mutex> input(input_);
  std::lock_guard<std::mutex> lock(state_);
  if (source_ != Source::kNone) return false;
  parser_ = std::make_unique<FrameParser>(bufferLimit);
  source_ = Source::kStream;
  bufferLimit_ = bufferLimit;
  mode_ = mode;
  display_ = display;
  displayUser_ = user;
  displayBuffers_ = kDefaultDisplayBuffers;
  return true;
}

bool Port::SetStreamMode(int mode) {
  if (mode != kModeLive && mode != kModePlayback) return false;
  std::lock_guard<std::mutex> lock(state_);
  if (source_ != Source::kStream) return false;
  mode_ = mode;
  return true;
}

bool Port::SetDisplayBuffers(int count) {
  if (count < kMinDisplayBuffers || count > kMaxDisplayBuffers) return false;
  std::lock_guard<std::mutex> lock(state_);
  if (source_ != Source::kStream) return false;
  displayBuffers_ = count;
  return true;
}

bool Port::CloseStream() {
  // Checked before control_ is taken: another thread may hold control_ while it joins this one,
  // and waiting for it here would block both for good.
  if (OnWorkerThread()) return false;
  std::lock_guard<std::mutex> control(control_);
  {
    std::lock_guard<std::mutex> lock(state_);
    if (source_ != Source::kStream) return false;
  }
  StopWorker();
  CloseLocked();
  return true;
}

bool Port::OpenFile(const std::string& path, PlayApiFileRefCallback fileRef, PlayApiDisplayCallback display,
                    void* user) {
  std::lock_guard<std::mutex> control(control_);
  {
    std::lock_guard<std::mutex> lock(state_);
    if (source_ != Source::kNone) return false;
  }
  // The disk is read without state_, so calls that need only that lock are not held up; control_
  // still keeps a second open or close out.
  std::unique_ptr<FileSource> file = OpenFileSource(path);
  if (!file) return false;
  std::lock_guard<std::mutex> lock(state_);
  file_ = std::move(file);
  source_ = Source::kFile;
  mode_ = kModePlayback;
  fileRef_ = fileRef;
  display_ = display;
  displayUser_ = user;
  return true;
}

bool Port::CloseFile() {
  if (OnWorkerThread()) return false;
  std::lock_guard<std::mutex> control(control_);
  {
    std::lock_guard<std::mutex> lock(state_);
    if (source_ != Source::kFile) return false;
  }
  StopWorker();
  CloseLocked();
  return true;
}

// Needs control_ held and the worker stopped. Returns the port to the unopened state, but leaves
// the colour settings, the volume and the error callback as they are.
void Port::CloseLocked() {
  StopRecord();
  StopSound();
  std::lock_guard<std::mutex> input(input_);
  std::lock_guard<std::mutex> lock(state_);
  parser_.reset();
  parsed_.clear();
  // Also sets resync_, so it must come before the flags are cleared.
  DropQueued(true, true);
  file_.reset();
  source_ = Source::kNone;
  display_ = nullptr;
  displayUser_ = nullptr;
  fileRef_ = nullptr;
  fileEnd_ = nullptr;
  fileEndUser_ = nullptr;
  paused_ = false;
  steps_ = 0;
  stepBack_ = refresh_ = resync_ = atEnd_ = audioSeen_ = false;
  seek_ = -1.0f;
  pacer_.SetSpeedLevel(0);
  frameTime_.Clear();
  lastShownIndex_ = -1;
  shownCount_ = 0;
  std::lock_guard<std::mutex> picture(picture_);
  lastPicture_ = Picture();
}

bool Port::Start(uintptr_t window) {
  std::lock_guard<std::mutex> control(control_);
  std::unique_ptr<WindowPainter> painter;
  if (window != 0) {
    // Opened before state_ is taken because it waits for the X server; if the port turns out to be
    // unopened or already started, the painter is simply dropped.
    painter = OpenWindowPainter(window);
    if (!painter) return false;
  }
  std::lock_guard<std::mutex> lock(state_);
  if (source_ == Source::kNone || started_) return false;
  painter_ = std::move(painter);
  started_ = true;
  stop_ = false;
  pacer_.Restart(Pacer::Clock::now());
  // The thread starts while state_ is held, so a callback on it that asks OnWorkerThread waits
  // until workerId_ is set.
  worker_ = std::thread([this] { Run(); });
  workerId_ = worker_.get_id();
  return true;
}

bool Port::OnWorkerThread() const {
  std::lock_guard<std::mutex> lock(state_);
  return started_ && std::this_thread::get_id() == workerId_;
}

bool Port::Stop() {
  if (OnWorkerThread()) return false;  // from inside a callback: the thread cannot join itself
  std::lock_guard<std::mutex> control(control_);
  {
    std::lock_guard<std::mutex> lock(state_);
    if (!started_) return false;
  }
  StopWorker();
  return true;
}

// Needs control_ held. Does nothing when no worker runs.
void Port::StopWorker() {
  {
    std::lock_guard<std::mutex> lock(state_);
    if (!started_) return;
    stop_ = true;
  }
  wake_.notify_all();
  // Joined without state_, which the worker may need to finish, for instance in a callback that
  // calls back into the port. started_ stays true meanwhile, so OnWorkerThread still recognises
  // it.
  worker_.join();
  std::lock_guard<std::mutex> lock(state_);
  started_ = false;
  stop_ = false;
  workerId_ = std::thread::id();
  painter_.reset();
}

// Parses the bytes and queues the complete frames. input_ is held throughout, which keeps feeders
// in order and protects parser_ and parsed_, while state_ is taken only for short stretches, so
// parsing does not block calls that need just that lock.
bool Port::Input(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return false;
  std::lock_guard<std::mutex> input(input_);
  {
    std::lock_guard<std::mutex> lock(state_);
    if (source_ != Source::kStream) return false;
    const size_t held = queuedVideoBytes_ + queuedAudioBytes_ + parser_->PendingBytes();
    // A block is taken whole or refused whole: with a limit of 1000000 and 900000 held, 150000
    // more are refused and 100000 are accepted. The parser is told of a refusal.
    if (held + size > bufferLimit_) {
      parser_->NoteLoss();
      return false;
    }
  }
  parser_->Feed(data, size, parsed_);
  // The bytes were taken but completed no frame, which is still a success.
  if (parsed_.empty()) return true;
  {
    std::lock_guard<std::mutex> lock(state_);
    for (Frame& f : parsed_) {
      if (f.IsAudio()) {
        queuedAudioBytes_ += f.Bytes();
        ++queuedAudioFrames_;
        audioSeen_ = true;
      } else {
        queuedVideoBytes_ += f.Bytes();
      }
      queue_.push_back(std::move(f));
    }
    // A live port keeps its sound close to real time: beyond the display buffers the oldest
    // waiting audio goes.
    if (mode_ == kModeLive) {
      // With 6 display buffers and 8 audio frames waiting, the two nearest the front go; video in
      // between is stepped over and keeps its order.
      for (auto it = queue_.begin(); queuedAudioFrames_ > static_cast<size_t>(displayBuffers_) && it != queue_.end();) {
        if (it->IsAudio()) {
          queuedAudioBytes_ -= it->Bytes();
          --queuedAudioFrames_;
          ++droppedAudio_;
          it = queue_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
  parsed_.clear();
  wake_.notify_all();
  return true;
}

// Needs state_ held. The byte and frame counts are lowered before each erase, since Input measures
// the buffer limit by the bytes. Dropping video sets resync_ even if none was queued.
void Port::DropQueued(bool video, bool audio) {
  for (auto it = queue_.begin(); it != queue_.end();) {
    const bool drop = it->IsAudio() ? audio : video;
    if (!drop) {
      ++it;
      continue;
    }
    if (it->IsAudio()) {
      queuedAudioBytes_ -= it->Bytes();
      --queuedAudioFrames_;
    } else {
      queuedVideoBytes_ -= it->Bytes();
    }
    it = queue_.erase(it);
  }
  if (video) resync_ = true;
}

bool Port::Pause(bool pause) {
  std::lock_guard<std::mutex> lock(state_);
  if (source_ == Source::kNone) return false;
  paused_ = pause;
  steps_ = 0;
  // Without this the time spent paused would count as delay.
  if (!pause) pacer_.Restart(Pacer::Clock::now());
  wake_.notify_all();
  return true;
}

bool Port::Fast() {
  std::lock_guard<std::mutex> lock(state_);
  if (!Paced() || pacer_.SpeedLevel() >= kMaxSpeedLevel) return false;
  pacer_.SetSpeedLevel(pacer_.SpeedLevel() + 1);
  // The old due time was worked out with the old interval; the new speed applies from now.
  pacer_.Restart(Pacer::Clock::now());
  wake_.notify_all();
  return true;
}

bool Port::Slow() {
  std::lock_guard<std::mutex> lock(state_);
  if (!Paced() || pacer_.SpeedLevel() <= kMinSpeedLevel) return false;
  pacer_.SetSpeedLevel(pacer_.SpeedLevel() - 1);
  pacer_.Restart(Pacer::Clock::now());
  wake_.notify_all();
  return true;
}

// Needs state_ held. A live stream is not paced, so Fast and Slow refuse it.
bool Port::Paced() const { return source_ == Source::kFile || (source_ == Source::kStream && mode_ == kModePlayback); }

bool Port::StepForward() {
  std::lock_guard<std::mutex> lock(state_);
  if (source_ == Source::kNone) return false;
  paused_ = true;
  // Requests add up: three quick calls ask for three steps.
  ++steps_;
  wake_.notify_all();
  return true;
}

bool Port::StepBack() {
  std::lock_guard<std::mutex> lock(state_);
  // Index 0 has no picture before it, and -1 means none has been shown.
  if (source_ != Source::kFile || !started_ || lastShownIndex_ < 1) return false;
  paused_ = true;
  steps_ = 0;
  stepBack_ = true;
  wake_.notify_all();
  return true;
}

bool Port::Refresh() {
  std::lock_guard<std::mutex> lock(state_);
  if (!started_) return false;
  {
    std::lock_guard<std::mutex> picture(picture_);
    if (lastPicture_.Empty()) return false;
  }
  refresh_ = true;
  wake_.notify_all();
  return true;
}

float Port::Position() const {
  std::lock_guard<std::mutex> lock(state_);
  return source_ == Source::kFile ? file_->Position() : 0.0f;
}

bool Port::SetPosition(float position) {
  if (!(position >= 0.0f && position <= 1.0f)) return false;
  std::lock_guard<std::mutex> lock(state_);
  if (source_ != Source::kFile) return false;
  // Only the request is stored, so a later one overwrites it, and true does not mean that the seek
  // has succeeded. CloseLocked uses -1 for no request.
  seek_ = position;
  wake_.notify_all();
  return true;
}

bool Port::CurrentTime(CalendarTime* out) const {
  std::lock_guard<std::mutex> lock(state_);
  return frameTime_.Current(out);
}

bool Port::CatchPicture(const std::string& path, int type) {
  if (path.empty()) return false;
  Picture copy;
  {
    std::lock_guard<std::mutex> picture(picture_);
    if (lastPicture_.Empty()) return false;
    // Copied so that encoding and disk access run without holding picture_.
    copy = lastPicture_;
  }
  return type == kPictureJpeg ? WriteJpeg(path, copy) : WriteBmp(path, copy);
}

bool Port::StartRecord(const std::string& path, int type) {
  if (path.empty()) return false;
  bool withAudio = false;
  {
    std::lock_guard<std::mutex> lock(state_);
    if (source_ == Source::kNone) return false;
    // Settled once at the start: if no sound has arrived by now, an AVI recording stays without it
    // to its end.
    withAudio = audioSeen_;
  }
  std::lock_guard<std::mutex> record(record_);
  if (recorder_) return false;
  recorder_ = type == kRecordAvi ? OpenAviRecorder(path, withAudio) : OpenRawRecorder(path);
  return recorder_ != nullptr;
}

bool Port::StopRecord() {
  std::unique_ptr<StreamRecorder> closing;
  {
    std::lock_guard<std::mutex> record(record_);
    // Taken out under the lock and closed outside it, so finishing the file does not hold up
    // others that need record_. The result is also false if nothing was being recorded.
    closing = std::move(recorder_);
  }
  return closing && closing->Close();
}

bool Port::SetColor(const ColorSettings& s) {
  // All four values are checked before any is stored, so a refused call changes nothing.
  for (int v : {s.brightness, s.contrast, s.saturation, s.hue}) {
    if (v < kColorMin || v > kColorMax) return false;
  }
  std::lock_guard<std::mutex> lock(state_);
  if (source_ == Source::kNone) return false;
  color_ = s;
  ++colorVersion_;
  return true;
}

bool Port::GetColor(ColorSettings* settings) const {
  std::lock_guard<std::mutex> lock(state_);
  if (source_ == Source::kNone) return false;
  *settings = color_;
  return true;
}

bool Port::SetVolume(int volume) {
  if (volume < 0 || volume > kVolumeMax) return false;
  volume_ = volume;
  return true;
}

bool Port::PlaySound() {
  {
    std::lock_guard<std::mutex> lock(state_);
    if (source_ == Source::kNone) return false;
  }
  std::lock_guard<std::mutex> sound(sound_);
  if (sink_) return true;
  sink_ = CurrentAudioBackend().OpenOutput(kAudioSampleRate);
  return sink_ != nullptr;
}

bool Port::StopSound() {
  std::unique_ptr<AudioSink> closing;
  {
    std::lock_guard<std::mutex> sound(sound_);
    closing = std::move(sink_);
  }
  return closing != nullptr;
}

int Port::BufferValue(int type) const {
  std::lock_guard<std::mutex> input(input_);
  std::lock_guard<std::mutex> lock(state_);
  if (source_ != Source::kStream) return 0;
  switch (type) {
    // Unparsed bytes count as video: 3000 queued and 200 pending give 3200.
    case kBufferVideo: return static_cast<int>(queuedVideoBytes_ + parser_->PendingBytes());
    case kBufferAudio: return static_cast<int>(queuedAudioBytes_);
    case kBufferFrames: return static_cast<int>(queue_.size());
    default: return 0;
  }
}

bool Port::ResetBuffer(int type) {
  std::lock_guard<std::mutex> input(input_);
  std::lock_guard<std::mutex> lock(state_);
  if (source_ != Source::kStream) return false;
  switch (type) {
    case kBufferVideo:
      DropQueued(true, false);
      parser_->Reset();
      break;
    case kBufferAudio: DropQueued(false, true); break;
    // Unlike the video case, this leaves the parser's unfinished bytes in place.
    case kBufferFrames: DropQueued(true, true); break;
    default: return false;
  }
  wake_.notify_all();
  return true;
}

int Port::SourceRemain() const {
  std::lock_guard<std::mutex> input(input_);
  std::lock_guard<std::mutex> lock(state_);
  if (source_ != Source::kStream) return 0;
  return static_cast<int>(queuedVideoBytes_ + queuedAudioBytes_ + parser_->PendingBytes());
}

bool Port::ResetSource() {
  std::lock_guard<std::mutex> input(input_);
  std::lock_guard<std::mutex> lock(state_);
  if (source_ != Source::kStream) return false;
  DropQueued(true, true);
  parser_->Reset();
  wake_.notify_all();
  return true;
}

bool Port::SetFileEndCallback(PlayApiFileEndCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(state_);
  // Closing the source clears the callback, so it must be set again after each open.
  if (source_ == Source::kNone) return false;
  fileEnd_ = callback;
  fileEndUser_ = user;
  return true;
}

bool Port::SetErrorCallback(PlayApiDecodePasswordCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(state_);
  error_ = callback;
  errorUser_ = user;
  return true;
}

PortCounters Port::Counters() const {
  PortCounters c;
  {
    std::lock_guard<std::mutex> input(input_);
    // A port without a stream has no parser; the parser counters then stay at their defaults.
    if (parser_) c.parser = parser_->Counters();
  }
  c.pictures = pictures_;
  c.decodeErrors = decodeErrors_;
  c.skippedBeforeKey = skippedBeforeKey_;
  c.unsupportedCodec = unsupportedCodec_;
  c.droppedAudio = droppedAudio_;
  return c;
}

}  // namespace playapi
