/*
 * Turns open and close requests into slot calls on the object's thread, where the audio source is
 * created and destroyed. A request carries a pointer to the caller's local result, which stays
 * valid because the caller waits for the slot. While open, the source pushes blocks into m_device,
 * which passes them to the callback. m_open decides whether a slot has anything to do.
 */
#include "app/media/talk/AudioCollection.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>

#include "app/media/talk/MyIODevice.h"
#include "app/media/talk/TalkConstants.h"

namespace {
CAudioCollection* g_instance = nullptr;
}

CAudioCollection* CAudioCollection::GetInstance() {
  if (g_instance == nullptr) g_instance = new CAudioCollection;
  return g_instance;
}

// Pointers from an earlier GetInstance are dangling after this. A later GetInstance creates a new
// object, and releasing twice is harmless because deleting null does nothing.
void CAudioCollection::ReleaseInstance() {
  delete g_instance;
  g_instance = nullptr;
}

CAudioCollection::CAudioCollection(QObject* parent) : QObject(parent), m_device(new QMyIODevice(this)) {
  connect(this, &CAudioCollection::sig_OpenAudioRecord, this, &CAudioCollection::slot_OpenAudioRecord,
          Qt::BlockingQueuedConnection);
  connect(this, &CAudioCollection::sig_CloseAudioRecord, this, &CAudioCollection::slot_CloseAudioRecord,
          Qt::BlockingQueuedConnection);
}

// Calls the slot directly, without a thread switch, so the object must be destroyed on its own
// thread. The source is stopped here while m_device, a child that QObject deletes later, still
// exists.
CAudioCollection::~CAudioCollection() {
  bool unused = false;
  slot_CloseAudioRecord(&unused);
}

bool CAudioCollection::OnOwnThread() const { return QThread::currentThread() == thread(); }

bool CAudioCollection::OpenAudioRecord(PlayApiAudioCaptureCallback callback, long bitsPerSample, long sampleRate,
                                       long length, long reserved, void* user) {
  bool result = false;
  void* function = reinterpret_cast<void*>(callback);
  const long userValue = static_cast<long>(reinterpret_cast<intptr_t>(user));
  if (OnOwnThread())
    slot_OpenAudioRecord(function, bitsPerSample, sampleRate, length, reserved, userValue, &result);
  else
    emit sig_OpenAudioRecord(function, bitsPerSample, sampleRate, length, reserved, userValue, &result);
  return result;
}

bool CAudioCollection::CloseAudioRecord() {
  // The slot leaves the answer as it is: closing always succeeds.
  bool result = true;
  if (OnOwnThread())
    slot_CloseAudioRecord(&result);
  else
    emit sig_CloseAudioRecord(&result);
  return result;
}

void CAudioCollection::slot_OpenAudioRecord(void* callback, long, long, long, long, long user, bool* result) {
  *result = false;
  // A second open is refused with false, and the running capture keeps its callback.
  if (m_open) return;
  // The capture format is fixed; the bits, rate and length asked for do not change it.
  QAudioFormat format;
  format.setSampleRate(media::kCaptureSampleRate);
  format.setChannelCount(media::kCaptureChannels);
  format.setSampleFormat(QAudioFormat::Int16);
  const QAudioDevice input = QMediaDevices::defaultAudioInput();
  if (input.isNull() || !input.isFormatSupported(format)) return;
  // The source needs a device already open for writing, and the callback is set before the start
  // so that the first block has somewhere to go.
  m_device->open(QIODevice::ReadWrite | QIODevice::Truncate);
  m_device->SetCallback(reinterpret_cast<PlayApiAudioCaptureCallback>(callback),
                        reinterpret_cast<void*>(static_cast<intptr_t>(user)));
  m_input = new QAudioSource(input, format, this);
  m_input->start(m_device);
  m_open = true;
  *result = true;
}

void CAudioCollection::slot_CloseAudioRecord(bool*) {
  if (!m_open) return;
  // The callback goes first, so a block written while the source stops is dropped. The device is
  // closed last, once the source writing to it is gone.
  m_device->SetCallback(nullptr, nullptr);
  m_input->stop();
  delete m_input;
  m_input = nullptr;
  m_open = false;
  m_device->close();
}

void CAudioCollection::slot_ReadBuffer() {}
