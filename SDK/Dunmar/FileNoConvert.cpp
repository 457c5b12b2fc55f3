/*
 * Appends downloaded data to a local file unchanged, either as a header and payload pair or as a
 * raw run of bytes. Both paths go through Write, which tells a full disk from other failures, and
 * then CountWrite, which flushes at intervals. Data is accepted only between a successful Open and
 * the next Close.
 */
#include "SDK/Dunmar/FileNoConvert.h"

#include <cerrno>

#include "SDK/Dunmar/DunmarConstants.h"

CFileNoConvert::~CFileNoConvert() { Close(); }

int CFileNoConvert::Open(const char* path, bool) {
  if (!path) return dunmar::kWriteRefused;
  m_file.close();
  m_file.setFileName(QString::fromUtf8(path));
  if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate)) return dunmar::kWriteRefused;
  m_state = kOpen;
  m_writeCount = 0;
  return 0;
}

int CFileNoConvert::Close() {
  // An object that was never opened stays kNew, so the destructor can call this in every state.
  if (m_state != kNew) m_state = kClosed;
  if (m_file.isOpen()) {
    m_file.flush();
    m_file.close();
  }
  return 0;
}

bool CFileNoConvert::Write(const uint8_t* bytes, int length, bool* diskFull) {
  if (length <= 0) return true;
  // Cleared first, so that an ENOSPC left by an earlier call is not taken for the cause of this
  // failure.
  errno = 0;
  const qint64 n = m_file.write(reinterpret_cast<const char*>(bytes), length);
  if (n > 0) return true;
  if (errno == ENOSPC) *diskFull = true;
  return false;
}

void CFileNoConvert::CountWrite() {
  ++m_writeCount;
  if (m_writeCount % dunmar::kRawFlushInterval == 0) m_file.flush();
}

int CFileNoConvert::WriteFrame(const uint8_t* header, int headerLength, int, int, int,
                               const StreamParserFrame* frame) {
  if (m_state != kOpen || !m_file.isOpen() || !frame) return dunmar::kWriteRefused;
  bool diskFull = false;
  int result = dunmar::kWriteOk;
  // A failed header skips the payload. A length of zero or less counts as written, so an empty
  // header does not fail the frame.
  if (!Write(header, headerLength, &diskFull) || !Write(frame->payload, frame->length, &diskFull)) {
    result = diskFull ? dunmar::kWriteDiskFull : dunmar::kWriteRefused;
  }
  CountWrite();
  return result;
}

int CFileNoConvert::WriteRaw(const uint8_t* bytes, int length, int* written) {
  if (written) *written = 0;
  if (m_state != kOpen || !m_file.isOpen()) return dunmar::kWriteRefused;
  bool diskFull = false;
  const bool ok = Write(bytes, length, &diskFull);
  const int result = ok ? dunmar::kWriteOk : diskFull ? dunmar::kWriteDiskFull : dunmar::kWriteRefused;
  CountWrite();
  if (written && ok) *written = length;
  return result;
}
