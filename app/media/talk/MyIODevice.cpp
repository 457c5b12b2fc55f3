/*
 * Passes written audio straight to a callback, on the thread that writes and before the write
 * returns.
 */
#include "app/media/talk/MyIODevice.h"

#include <climits>

QMyIODevice::QMyIODevice(QObject* parent) : QIODevice(parent) {}

void QMyIODevice::SetCallback(PlayApiAudioCaptureCallback callback, void* user) {
  m_callback = callback;
  m_user = user;
}

qint64 QMyIODevice::readData(char*, qint64) { return 0; }

// The full size is returned even when the block is dropped, so the writer sees no short write. A
// null user drops blocks too.
qint64 QMyIODevice::writeData(const char* data, qint64 size) {
  if (m_callback != nullptr && m_user != nullptr && size > 0) {
    // The callback takes an int length: a larger write goes in int-sized pieces.
    for (qint64 done = 0; done < size;) {
      const int piece = static_cast<int>(qMin<qint64>(size - done, INT_MAX));
      m_callback(const_cast<char*>(data + done), piece, m_user);
      done += piece;
    }
  }
  return size;
}
