#include "player/audio/QtAudioBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <mutex>

namespace playapi {

namespace {

// The thread that owns every Qt audio object of the library.
QObject* AudioThreadContext() {
  static std::mutex mutex;
  static QThread* thread = nullptr;
  static QObject* context = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (context == nullptr) {
    thread = new QThread();
    thread->setObjectName("PlayApiAudio");
    thread->start();
    context = new QObject();
    context->moveToThread(thread);
  }
  return context;
}

template <typename F>
void RunOnAudioThread(F&& f) {
  QObject* context = AudioThreadContext();
  if (QThread::currentThread() == context->thread()) {
    f();
  } else {
    QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::BlockingQueuedConnection);
  }
}

QAudioFormat MonoFormat(int sampleRate, int bitsPerSample) {
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
  return format;
}

class QtSink : public AudioSink {
 public:
  explicit QtSink(QAudioSink* sink, QIODevice* io) : sink_(sink), io_(io) {}
  ~QtSink() override {
    QAudioSink* sink = sink_;
    RunOnAudioThread([sink] {
      sink->stop();
      delete sink;
    });
  }
  void Write(const int16_t* samples, size_t count) override {
    QByteArray bytes(reinterpret_cast<const char*>(samples), static_cast<qsizetype>(count * sizeof(int16_t)));
    QIODevice* io = io_;
    QMetaObject::invokeMethod(AudioThreadContext(), [io, bytes] { io->write(bytes); }, Qt::QueuedConnection);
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
    RunOnAudioThread([source, device] {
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
  if (QCoreApplication::instance() == nullptr) return nullptr;
  QAudioSink* sink = nullptr;
  QIODevice* io = nullptr;
  RunOnAudioThread([&] {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat format = MonoFormat(sampleRate, 16);
    if (device.isNull() || !device.isFormatSupported(format)) return;
    sink = new QAudioSink(device, format);
    io = sink->start();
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
  RunOnAudioThread([&] {
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    const QAudioFormat format = MonoFormat(sampleRate, bitsPerSample);
    if (input.isNull() || !input.isFormatSupported(format)) return;
    device = new CaptureDevice(std::move(callback));
    device->open(QIODevice::WriteOnly);
    source = new QAudioSource(input, format);
    source->start(device);
  });
  if (source == nullptr) return nullptr;
  return std::make_unique<QtSource>(source, device);
}

}  // namespace playapi
