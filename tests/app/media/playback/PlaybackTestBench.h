#pragma once
// A playback session's world for tests: the session bench, a clock the test moves, a listener
// that keeps every event and a recorder of opened files. Sessions made here run without their
// progress thread unless asked; the test calls ProgressPass.
#include <QDateTime>

#include <atomic>
#include <thread>
#include <mutex>
#include <vector>

#include "app/media/playback/PlaybackListener.h"
#include "app/media/playback/PlaybackSession.h"
#include "tests/app/media/SessionTestBench.h"

namespace mediatest {

struct PlaybackEvent {
  int event;
  CPlaybackSession* session;
  int value;
  bool operator==(const PlaybackEvent& o) const {
    return event == o.event && session == o.session && value == o.value;
  }
};

class RecordingListener : public IPlaybackListener {
 public:
  void OnPlaybackEvent(int event, CPlaybackSession* session, int value) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back({event, session, value});
  }
  // The events since the last call.
  std::vector<PlaybackEvent> Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<PlaybackEvent> taken;
    taken.swap(m_events);
    return taken;
  }

 private:
  std::mutex m_mutex;
  std::vector<PlaybackEvent> m_events;
};

// Seconds since 1970 of a local time on 2025-03-14.
inline int32_t At(int hour, int minute, int second) {
  return static_cast<int32_t>(QDateTime(QDate(2025, 3, 14), QTime(hour, minute, second)).toSecsSinceEpoch());
}

// The player's frame-time answer for a local time on 2025-03-14.
inline std::vector<int32_t> FrameAt(int hour, int minute, int second) { return {2025, 3, 14, hour, minute, second}; }

inline KD_Record_Result_Info Entry(int32_t start, int32_t end, int fileSize, int channel = 1) {
  KD_Record_Result_Info entry{};
  entry.DeviceId = 1;
  entry.Channel = static_cast<unsigned char>(channel);
  entry.StartTime = start;
  entry.EndTime = end;
  entry.FileSize = fileSize;
  return entry;
}

class PlaybackTestBench : public SessionTestBench {
 public:
  PlaybackTestBench() {
    penv.live = env;
    penv.clock.now = [this] { return now.load(); };
    penv.clock.sleep = [](unsigned long) { std::this_thread::yield(); };
    penv.window = [](int) -> void* { return nullptr; };
    penv.openFile = [this](const QString& path) {
      std::lock_guard<std::mutex> lock(openedMutex);
      opened.push_back(path);
    };
    penv.progressThread = false;
    control.ScriptResult("Qelv_PlaybackByRecordFile", kPlayHandle);
    control.ScriptResult("Qelv_PlaybackByTime", kPlayHandle);
    control.ScriptResult("Qelv_DownLoadByRecordFile", kPlayHandle);
    control.ScriptResult("QELV_DownLoadByTime", kPlayHandle);
  }

  // A record-file request of session 5 for device 1, channel 1, window 0 over one entry.
  static Series_Play_Info_t FileInfo(const KD_Record_Result_Info& entry) {
    Series_Play_Info_t info;
    info.nSessionId = 5;
    info.nDeviceId = 1;
    info.nChannel = 1;
    info.nWindow = 0;
    info.nWindowHandle = 0x4400001;
    info.files = {entry};
    return info;
  }
  static PLAYBACK_PARAM TimeParam(int32_t start, int32_t end) {
    PLAYBACK_PARAM param;
    param.nSessionId = 6;
    param.nRangeStart = start;
    param.nPlayStart = start;
    param.nRangeEnd = end;
    param.nDeviceId = 1;
    param.nChannel = 1;
    param.nWindow = 2;
    param.nWindowHandle = 0x4400002;
    return param;
  }

  static constexpr int kPlayHandle = 88;
  std::atomic<int64_t> now{At(10, 0, 0)};
  media::PlaybackSessionEnv penv;
  RecordingListener listener;
  std::mutex openedMutex;
  std::vector<QString> opened;
};

}  // namespace mediatest
