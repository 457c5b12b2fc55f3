#pragma once
// A microphone source over the Qt audio input with the calling shape of the player library's
// capture: open with a block callback and a user pointer, close, ask whether it is open. The
// capture always runs at 8000 Hz, mono, signed 16-bit. Requests from other threads run on the
// object's (GUI) thread and wait for it; a request on the GUI thread runs directly, since a
// blocking queued call there would wait for itself.
#include <QObject>

#include <atomic>

#include "player/PlayApi.h"

class QAudioSource;
class QMyIODevice;

class CAudioCollection : public QObject {
  Q_OBJECT
 public:
  // Created on first use (on the GUI thread, at start-up); no lock.
  static CAudioCollection* GetInstance();
  static void ReleaseInstance();

  explicit CAudioCollection(QObject* parent = nullptr);
  ~CAudioCollection() override;

  bool OpenAudioRecord(PlayApiAudioCaptureCallback callback, long bitsPerSample, long sampleRate, long length,
                       long reserved, void* user);
  bool CloseAudioRecord();
  bool IsOpen() const { return m_open; }

 signals:
  void sig_OpenAudioRecord(void* callback, long bitsPerSample, long sampleRate, long length, long reserved,
                           long user, bool* result);
  void sig_CloseAudioRecord(bool* result);

 public slots:
  void slot_OpenAudioRecord(void* callback, long bitsPerSample, long sampleRate, long length, long reserved,
                            long user, bool* result);
  void slot_CloseAudioRecord(bool* result);
  void slot_ReadBuffer();

 private:
  bool OnOwnThread() const;

  QMyIODevice* m_device;
  QAudioSource* m_input = nullptr;
  std::atomic<bool> m_open{false};
};
