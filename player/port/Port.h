#pragma once
// One decode port: a stream fed through InputData or a local file, decoded on the port's own
// thread, with its callbacks, pause/speed/step state, sound, recording and snapshot.
//
// Threads: the calls come from the caller's threads; the worker thread (Start to Stop) parses
// nothing, it takes frames, records, decodes, paces and calls back. Lock order: control, then
// input, then state; the record, sound and picture locks are taken alone.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "player/PlayApi.h"
#include "player/audio/AudioBackend.h"
#include "player/decode/ColorAdjust.h"
#include "player/decode/FrameTime.h"
#include "player/decode/Picture.h"
#include "player/file/FileSource.h"
#include "player/output/StreamRecorder.h"
#include "player/output/WindowPainter.h"
#include "player/port/Pacer.h"
#include "player/stream/FrameParser.h"

namespace playapi {

struct PortCounters {
  ParserCounters parser;           // frames parsed, dropped headers and truncated frames, garbage
  uint64_t pictures = 0;           // pictures shown
  uint64_t decodeErrors = 0;       // access units libavcodec refused
  uint64_t skippedBeforeKey = 0;   // video frames dropped while waiting for a key frame
  uint64_t unsupportedCodec = 0;   // key frames of a codec other than H.264 (and what follows)
  uint64_t droppedAudio = 0;       // audio frames dropped to keep talk latency short
};

class VideoDecoder;

class Port {
 public:
  explicit Port(int number);
  ~Port();
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  bool OpenStream(uint32_t bufferLimit, int mode, PlayApiDisplayCallback display, void* user);
  bool SetStreamMode(int mode);
  bool SetDisplayBuffers(int count);
  bool CloseStream();
  bool OpenFile(const std::string& path, PlayApiFileRefCallback fileRef, PlayApiDisplayCallback display, void* user);
  bool CloseFile();
  bool Start(uintptr_t window);
  bool Stop();
  bool Input(const uint8_t* data, size_t size);

  bool Pause(bool pause);
  bool Fast();
  bool Slow();
  bool StepForward();
  bool StepBack();
  bool Refresh();
  float Position() const;
  bool SetPosition(float position);
  bool CurrentTime(CalendarTime* out) const;

  bool CatchPicture(const std::string& path, int type);
  bool StartRecord(const std::string& path, int type);
  bool StopRecord();

  bool SetColor(const ColorSettings& settings);
  bool GetColor(ColorSettings* settings) const;
  bool SetVolume(int volume);
  int Volume() const { return volume_.load(); }
  bool PlaySound();
  bool StopSound();

  int BufferValue(int type) const;
  bool ResetBuffer(int type);
  int SourceRemain() const;
  bool ResetSource();

  bool SetFileEndCallback(PlayApiFileEndCallback callback, void* user);
  bool SetErrorCallback(PlayApiDecodePasswordCallback callback, void* user);

  PortCounters Counters() const;

 private:
  enum class Source { kNone, kStream, kFile };
  enum class Work { kExit, kSeek, kStepBack, kRefresh, kResync, kFrame, kReadFile };

  // Worker thread.
  void Run();
  Work NextWork(Frame& frame, float& seekTo, bool& paced);
  void ProcessFrame(Frame& frame, VideoDecoder& decoder, bool& waitKey, bool paced, long videoIndex);
  void PlayAudio(const Frame& frame);
  void Present(Picture& picture, bool paced, long videoIndex);
  void Deliver(Picture& picture);
  void StepBackOnWorker(VideoDecoder& decoder, bool& waitKey);
  void ReachedFileEnd(VideoDecoder& decoder);
  void ReportError(int code);
  bool Paced() const;  // under the state lock
  bool Interrupted() const;  // under state lock

  bool OnWorkerThread() const;
  void StopWorker();
  void DropQueued(bool video, bool audio);  // under state lock
  void CloseLocked();

  const int number_;

  std::mutex control_;  // serialises open, close, start and stop

  mutable std::mutex input_;
  std::unique_ptr<FrameParser> parser_;
  std::vector<Frame> parsed_;

  mutable std::mutex state_;
  std::condition_variable wake_;
  Source source_ = Source::kNone;
  int mode_ = 0;
  uint32_t bufferLimit_ = 0;
  int displayBuffers_ = 0;
  PlayApiDisplayCallback display_ = nullptr;
  void* displayUser_ = nullptr;
  PlayApiFileRefCallback fileRef_ = nullptr;
  PlayApiFileEndCallback fileEnd_ = nullptr;
  void* fileEndUser_ = nullptr;
  PlayApiDecodePasswordCallback error_ = nullptr;
  void* errorUser_ = nullptr;
  std::deque<Frame> queue_;
  size_t queuedVideoBytes_ = 0;
  size_t queuedAudioBytes_ = 0;
  size_t queuedAudioFrames_ = 0;
  bool started_ = false;
  bool stop_ = false;
  bool paused_ = false;
  int steps_ = 0;
  bool stepBack_ = false;
  bool refresh_ = false;
  bool resync_ = false;
  float seek_ = -1.0f;
  bool atEnd_ = false;
  bool audioSeen_ = false;
  Pacer pacer_;
  FrameTime frameTime_;
  ColorSettings color_;
  uint64_t colorVersion_ = 0;
  long lastShownIndex_ = -1;
  uint64_t shownCount_ = 0;
  int frameRate_ = 25;
  std::thread worker_;
  std::thread::id workerId_;

  std::unique_ptr<FileSource> file_;  // set while a file is open; used by the worker
  std::unique_ptr<WindowPainter> painter_;  // worker only, set before it starts

  std::mutex record_;
  std::unique_ptr<StreamRecorder> recorder_;

  std::mutex sound_;
  std::unique_ptr<AudioSink> sink_;
  std::vector<int16_t> samples_;  // worker only
  std::atomic<int> volume_{kDefaultVolume};

  mutable std::mutex picture_;
  Picture lastPicture_;  // the shown picture: the worker swaps it under the picture lock

  ColorAdjust workerColor_;  // worker only
  uint64_t workerColorVersion_ = 0;

  std::atomic<uint64_t> pictures_{0};
  std::atomic<uint64_t> decodeErrors_{0};
  std::atomic<uint64_t> skippedBeforeKey_{0};
  std::atomic<uint64_t> unsupportedCodec_{0};
  std::atomic<uint64_t> droppedAudio_{0};

  static constexpr int kDefaultVolume = 65535;
};

}  // namespace playapi
