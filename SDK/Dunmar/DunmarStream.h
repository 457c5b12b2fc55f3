#pragma once
// One open library stream (live, playback or download): parses the library's bytes, re-packs each
// frame behind the stream framing for the caller's data callback, writes it to a record file
// during a download and reports the download's progress, with a watchdog for stalled downloads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "SDK/Dunmar/DecodeConvert.h"
#include "SDK/include/AdapterInterface.h"

class CMyThread;

namespace dunmar {
// Seconds since 1970 of the current time; tests replace it.
using WallClock = std::function<uint32_t()>;
uint32_t RealWallClock();

// One step of the stall watchdog. Returns true when the stream is to be marked stalled.
bool StallCheck(uint32_t now, uint32_t lastData, uint32_t* lastCheck);
}  // namespace dunmar

class CDunmarStream {
 public:
  explicit CDunmarStream(dunmar::WallClock clock = dunmar::RealWallClock);
  ~CDunmarStream();
  CDunmarStream(const CDunmarStream&) = delete;
  CDunmarStream& operator=(const CDunmarStream&) = delete;

  void SetCallbacks(StreamDataCallback data, PlaybackPosCallback pos, void* user);
  void SetTotal(uint32_t total) { m_total = total; }
  void InputData(int handle, const uint8_t* buffer, int length);

  // Opens the record file (AVI when the name contains ".avi", else raw framed) and starts the
  // watchdog; the open result is returned for the caller to look at or not.
  int StartRecordFile(const char* fileName);
  void StopRecordFile();

  uint32_t Received() const { return m_received.load(); }
  bool IsWriting() const { return m_writing; }

 private:
  static int WatchdogMain(void* self);
  void Deliver(int handle, int dataType, const uint8_t* bytes, int length);

  void* m_parser = nullptr;
  StreamDataCallback m_data = nullptr;
  PlaybackPosCallback m_pos = nullptr;
  void* m_user = nullptr;
  bool m_writing = false;
  std::unique_ptr<CDecodeConvert> m_writer;
  std::atomic<bool> m_watchdogRunning{false};
  std::unique_ptr<CMyThread> m_watchdog;
  dunmar::WallClock m_clock;
  std::atomic<uint32_t> m_lastData{0};
  uint32_t m_lastCheck = 0;  // watchdog thread only
  uint32_t m_total = 0;
  std::atomic<uint32_t> m_received{0};
};
