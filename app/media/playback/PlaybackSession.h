#pragma once
// One remote playback or one download of a recording on a device, by record file or by time
// range. A playback feeds the adapter's data into the decode channel of its playback window
// (port = window index + 64); a download lets the adapter write a local file. A progress thread
// reports progress and the end through the listener.
//
// Operations run on the playback module's thread; the position and data callbacks run on the
// adapter's threads and the progress loop on its own thread, so every field they share is
// atomic.
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "app/core/BusClock.h"
#include "app/core/playbackstore/PlaybackRecords.h"
#include "app/media/RealPlaySession.h"

class CDecodeChannel;
class CMyThread;
class CNetSdkInterface;
class IPlaybackListener;

namespace media {

// What a playback session works with; the program's by default.
struct PlaybackSessionEnv {
  LiveSessionEnv live;
  BusClock clock;
  // The same time as clock.now in milliseconds: the progress loop works out from it how long to
  // wait for the next second.
  std::function<int64_t()> nowMs = SystemMs;
  // The render surface behind a record's window key.
  std::function<void*(int key)> window;
  // Opens a local file with the desktop's program.
  std::function<void(const QString& path)> openFile;
  // False: no progress thread; a test runs ProgressPass itself.
  bool progressThread = true;

  static PlaybackSessionEnv Program();
  static int64_t SystemMs();
};

}  // namespace media

class CPlaybackSession {
 public:
  explicit CPlaybackSession(IPlaybackListener* listener,
                            media::PlaybackSessionEnv env = media::PlaybackSessionEnv::Program());
  ~CPlaybackSession();
  CPlaybackSession(const CPlaybackSession&) = delete;
  CPlaybackSession& operator=(const CPlaybackSession&) = delete;

  void Reset();
  bool SetDownloadFileName(const QString& localFile, bool unused);
  void SetOpenAfterStop(bool open) { m_openAfterStop = open; }

  // The adapter's handle; 0 on failure, -1 for an unknown device.
  int StartByRecordFile(bool download, const Series_Play_Info_t& info, bool playByTime, int permille);
  int StartByTime(bool download, const PLAYBACK_PARAM& param);
  bool SeekByRecordFile(int permille, const Series_Play_Info_t& info, bool restart);
  bool SeekByTime(int unused, const PLAYBACK_PARAM& param, bool restart);
  bool PausePlayback();
  bool PlaybackControl(int code, int value);
  bool StopPlayback();
  bool SetDecodePassword(int mode, const char* password, void* window, uintptr_t nativeWindow);

  static void PosCallback(int handle, int total, int done, void* user);
  static int DataCallback(int handle, int dataType, const void* data, int length, void* user);
  void OnDownloadPos(int total, int done);
  int OnPlaybackData(int dataType, const unsigned char* data, int length);

  // One pass of the progress loop at the clock's time: true when it reported a progress value
  // (the loop then goes on without sleeping).
  bool ProgressPass();
  // The progress of a playback now, when there is one to report.
  bool GetProgress(int* value, uint32_t now);

  int Handle() const { return m_handle.load(); }
  int Mode() const { return m_mode.load(); }
  int PlayId() const { return m_playId.load(); }
  int WindowIndex() const { return m_window.load(); }
  bool IsPaused() const { return m_paused.load(); }

 private:
  static int RunProgress(void* user);
  void StartProgressThread();
  void StopProgressThread();
  // The loop's pause between passes: `ms`, or until a start, pause or stop wakes it; with no
  // playback (`ms` < 0) only a wake ends it.
  void WaitForProgress(int64_t ms);
  void WakeProgress();
  void Report(int event, int value);
  CNetSdkInterface* Adapter() const;
  CDecodeChannel* WindowChannel() const;
  // Opens the window's channel for a remote stream; false when any step fails.
  bool OpenWindowStream(int window, int surfaceKey, int nativeWindow);
  void CloseWindowStream(CDecodeChannel* channel);
  // Takes the device: its protocol and login handle; false when unknown.
  bool TakeDevice(int deviceId);
  int StartDownloadFile(const KD_Record_Result_Info& entry);
  int StartPlayFile(const KD_Record_Result_Info& entry, const Series_Play_Info_t& info, int permille);
  // The record list entry at the info's file index, or null.
  static const KD_Record_Result_Info* CurrentEntry(const Series_Play_Info_t& info);

  std::atomic<int> m_mode{0};
  IPlaybackListener* const m_listener;
  std::atomic<int> m_playId{0};
  std::atomic<int> m_handle{0};
  bool m_download = false;
  int m_deviceId = 0;
  int m_channel = 0;
  std::atomic<int> m_window{-1};
  std::atomic<bool> m_paused{false};
  QString m_downloadFile;
  std::atomic<uint32_t> m_total{0};
  std::atomic<uint32_t> m_done{0};
  std::atomic<int> m_protocolId{2};
  int m_loginHandle = 0;
  bool m_playByTime = false;
  std::atomic<int> m_lastPermille{0};
  std::unique_ptr<CMyThread> m_thread;
  std::atomic<int64_t> m_lastReport{0};
  std::atomic<bool> m_stop{false};
  std::mutex m_wakeMutex;
  std::condition_variable m_wakeCondition;
  bool m_woken = false;
  std::atomic<uint32_t> m_rangeStart{0};
  std::atomic<uint32_t> m_rangeEnd{0};
  std::atomic<uint32_t> m_lastDataTime{0};
  std::atomic<bool> m_endReported{false};
  bool m_openAfterStop = false;
  // A download whose local file cannot be written is reported stalled once.
  std::atomic<bool> m_writeFailReported{false};
  media::PlaybackSessionEnv m_env;
};
