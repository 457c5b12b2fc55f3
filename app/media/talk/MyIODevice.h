#pragma once
// The sink of the Qt microphone capture: every block written into it goes to a callback with
// the capture's user pointer; nothing can be read back.
#include <QIODevice>

#include "player/PlayApi.h"

class QMyIODevice : public QIODevice {
  Q_OBJECT
 public:
  explicit QMyIODevice(QObject* parent = nullptr);

  // Both null: written blocks are dropped.
  void SetCallback(PlayApiAudioCaptureCallback callback, void* user);

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  PlayApiAudioCaptureCallback m_callback = nullptr;
  void* m_user = nullptr;
};
