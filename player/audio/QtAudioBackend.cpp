/*
 * Plays and captures sound through Qt Multimedia, keeping all work on the Qt audio objects on one
 * private thread. Opening and closing use Run, which waits for the result, while sample writes use
 * Post, which only queues them. The sink and source wrappers hold raw pointers that are created
 * and deleted by jobs on that thread. Jobs run in the order they were queued, and destruction
 * relies on this.
 */
#include "player/audio/QtAudioBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QMediaDevices>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace playapi {

namespace {

// The one thread that creates, uses and deletes every Qt audio object of the library. Work
// reaches it through a queue of our own (no Qt cross-thread calls); between jobs it lets Qt
// handle its events. Joined when the library is unloaded.
class AudioThread {
 public:
  // The thread starts on the first call and lives until static destruction.
  static AudioThread& Instance() {
    static AudioThread thread;
    return thread;
  }

  ~AudioThread() {
    {
      // The flag is set under the mutex, so the loop cannot miss it between testing its condition
      // and going to sleep.
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Runs the job on the audio thread and waits for it.
  void Run(const std::function<void()>& job) {
    // A job that calls Run is already on the audio thread; queueing and waiting there would block
    // for ever, so the inner job runs directly.
    if (std::this_thread::get_id() == thread_.get_id()) {
      job();
      return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // Capturing by reference is sound because this call does not return until the job has
    // signalled that it is done.
    Post([&] {
      job();
      done.set_value();
    });
    finished.wait();
  }

  // Queues the job without waiting.
  void Post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
  }

 private:
  AudioThread() : thread_([this] { Loop(); }) {}

  void Loop() {
    // Created inside the loop function so that it belongs to the audio thread, whose events it
    // handles.
    QEventLoop events;
    for (;;) {
      std::deque<std::function<void()>> jobs;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // Qt's audio objects want their events now and then even when nothing is queued.
        wake_.wait_for(lock, std::chrono::milliseconds(10), [&] { return stop_ || !jobs_.empty(); });
        // Leaves only once the queue is empty, so jobs queued before the stop still run.
        if (stop_ && jobs_.empty()) return;
        // Taking the whole queue lets the jobs run without the mutex, so they can post further
        // work and other threads can queue meanwhile.
        jobs.swap(jobs_);
      }
      for (auto& job : jobs) job();
      events.processEvents();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  // Declared last: members are built in this order, so the mutex, queue and flag exist before Loop
  // starts using them.
  std::thread thread_;
};

QAudioFormat MonoFormat(int sampleRate, int bitsPerSample) {
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(1);
  // 8-bit samples are unsigned; any other width is taken as signed 16-bit.
  format.setSampleFormat(bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
  return format;
}

class QtSink : public AudioSink {
 public:
  QtSink(QAudioSink* sink, QIODevice* io) : sink_(sink), io_(io) {}
  ~QtSink() override {
    QAudioSink* sink = sink_;
    // Writes posted earlier are ahead of this job in the queue, so they finish before the sink is
    // deleted. The device returned by start() belongs to the sink and goes with it.
    AudioThread::Instance().Run([sink] {
      sink->stop();
      delete sink;
    });
  }
  void Write(const int16_t* samples, size_t count) override {
    // Copies the samples, since the caller may reuse its buffer before the queued write runs; 160
    // samples become 320 bytes.
    QByteArray bytes(reinterpret_cast<const char*>(samples), static_cast<qsizetype>(count * sizeof(int16_t)));
    QIODevice* io = io_;
    AudioThread::Instance().Post([io, bytes] { io->write(bytes); });
  }

 private:
  QAudioSink* sink_;
  QIODevice* io_;
};

// Receives what the microphone captured and hands it to the callback.
class CaptureDevice : public QIODevice {
 public:
  explicit CaptureDevice(AudioBackend::CaptureCallback callback) : callback_(std::move(callback)) {}

 protected:
  qint64 readData(char*, qint64) override { return 0; }
  qint64 writeData(const char* data, qint64 size) override {
    if (size > 0) callback_(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size));
    // Reports every byte as taken, so Qt does not treat the write as partial.
    return size;
  }

 private:
  AudioBackend::CaptureCallback callback_;
};

class QtSource : public AudioSource {
 public:
  QtSource(QAudioSource* source, CaptureDevice* device) : source_(source), device_(device) {}
  ~QtSource() override {
    QAudioSource* source = source_;
    CaptureDevice* device = device_;
    // The source goes first because it writes into the device. Waiting here means no callback from
    // this source follows once the destructor returns.
    AudioThread::Instance().Run([source, device] {
      source->stop();
      delete source;
      device->close();
      delete device;
    });
  }

 private:
  QAudioSource* source_;
  CaptureDevice* device_;
};

}  // namespace

std::unique_ptr<AudioSink> QtAudioBackend::OpenOutput(int sampleRate) {
  // Without a Qt application object no output is opened, and the audio thread is not started for
  // it.
  if (QCoreApplication::instance() == nullptr) return nullptr;
  QAudioSink* sink = nullptr;
  QIODevice* io = nullptr;
  AudioThread::Instance().Run([&] {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat format = MonoFormat(sampleRate, 16);
    // Returning from the job leaves sink null, which becomes the null result below.
    if (device.isNull() || !device.isFormatSupported(format)) return;
    sink = new QAudioSink(device, format);
    io = sink->start();
    // A null device means the output could not be started, so the sink is deleted on the thread
    // that made it.
    if (io == nullptr) {
      delete sink;
      sink = nullptr;
    }
  });
  if (sink == nullptr) return nullptr;
  return std::make_unique<QtSink>(sink, io);
}

std::unique_ptr<AudioSource> QtAudioBackend::OpenInput(int sampleRate, int bitsPerSample, CaptureCallback callback) {
  if (QCoreApplication::instance() == nullptr) return nullptr;
  QAudioSource* source = nullptr;
  CaptureDevice* device = nullptr;
  AudioThread::Instance().Run([&] {
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    const QAudioFormat format = MonoFormat(sampleRate, bitsPerSample);
    if (input.isNull() || !input.isFormatSupported(format)) return;
    device = new CaptureDevice(std::move(callback));
    // The device must be open for writing before the source starts to push data into it.
    device->open(QIODevice::WriteOnly);
    source = new QAudioSource(input, format);
    source->start(device);
  });
  if (source == nullptr) return nullptr;
  return std::make_unique<QtSource>(source, device);
}

}  // namespace playapi
