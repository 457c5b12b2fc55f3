#pragma once
// The GT adapter object: one per process, created by the first export call. Logins and live
// streams get adapter handles 3000-3999 mapped to the library's handles; playbacks and
// downloads are reported as library session + 1. Operations are spread over files by concern
// (logins and alarms, live streams and talk, record queries, playback and downloads, search).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "SDK/Brisel/BriselHandles.h"
#include "SDK/include/AdapterInterface.h"
#include "sim/gtnetsdk/GtNetSdk.h"

struct BriselLiveEntry {
  StreamDataCallback callback;
  void* user;
  int handle;  // the adapter handle given to the caller
};

struct BriselPlaybackEntry {
  StreamDataCallback dataCallback;  // playbacks
  PlaybackPosCallback posCallback;  // downloads
  void* user;
  int mode;        // 0 playback by file, 1 playback by time or download
  int64_t length;  // file size in bytes (mode 0), seconds (time playback), 100 (download)
  int64_t start;   // first second of a time playback
  int handle;      // session + 1, as reported
  int lastSpeed;   // the last speed request, ordered by speed
};

class CBriselAdapter {
 public:
  static CBriselAdapter* GetInstance();
  static void ReleaseInstance();

  // Initialisation, logins and messages (BriselAdapter.cpp).
  bool InitSDK(int protocolId);
  int LoginDevice(const char* address, int port, const char* user, const char* password, LOGIN_DEVICE_INFO* info);
  int Logout(int login);
  void SetMessageCallback(int kind, void* callback, void* user);

  // Live streams and talk (BriselLive.cpp).
  int StartRealPlay(int login, int channel, int streamType, int reserved, StreamDataCallback callback, void* user,
                    int* error);
  bool StopRealPlay(int live);
  int StartTalk(int login, TalkDataCallback callback, void* user);
  bool StopTalk(int talk);

  // Record queries (BriselQuery.cpp).
  int QueryRecordFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user);

  // Playback and downloads (BriselPlayback.cpp).
  int PlaybackByRecordFile(int login, const KD_Record_Result_Info* record, StreamDataCallback data, void* user);
  int DownLoadByRecordFile(int login, const KD_Record_Result_Info* record, const char* localFile,
                           PlaybackPosCallback pos, void* user);
  int PlaybackByTime(int login, int channel, int start, int end, StreamDataCallback data, void* user);
  bool PausePlayback(int handle, bool pause);
  bool PlaybackControl(int handle, int direction, int level);
  bool StopPlayback(int handle);
  bool StopDownLoad(int handle);
  bool SeekPlayBack(int handle, int time, int byteOffset);

  // LAN search (BriselSearch.cpp).
  bool SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count);

  // Library callbacks (public so tests can drive them as the library does).
  static void OnAlarm(int command, int login, const GT_ALARM_RECORD* record, int length, void* user);
  static void OnDisconnect(int login, const char* ip, int port, void* user);
  static void OnStreamData(unsigned int stream, int dataType, const uint8_t* buffer, int length, void* user);
  static void OnPlaybackData(unsigned int session, int dataType, const uint8_t* buffer, int length, void* user);

  // The handle table (tests fill it to reach the exhaustion paths).
  CBriselHandles& Handles() { return m_handles; }

 private:
  CBriselAdapter();
  ~CBriselAdapter();

  void RunQuery(KD_Record_Query_Info query);
  void WatchDownload(int session);
  void PollDownloads();
  bool EndSession(int handle, int (*stop)(int));

  CBriselHandles m_handles;

  std::mutex m_callbackLock;  // the callbacks and protocol id below
  int m_protocolId;
  MessageCallback m_messageCallback = nullptr;
  void* m_messageUser = nullptr;
  ConnectionCallback m_connectionCallback = nullptr;
  void* m_connectionUser = nullptr;

  // Live-stream and playback tables, by library stream handle and session.
  std::mutex m_streamLock;
  std::map<unsigned int, BriselLiveEntry> m_lives;
  std::map<int, BriselPlaybackEntry> m_playbacks;

  // Record query worker: one query at a time.
  std::mutex m_queryLock;
  std::thread m_queryThread;
  std::atomic<bool> m_queryRunning{false};
  RecordQueryCallback m_queryCallback = nullptr;
  void* m_queryUser = nullptr;

  // Download-position poller: every watched download until it reported its end.
  std::mutex m_pollLock;  // the watched set and the thread
  std::set<int> m_watched;
  std::thread m_pollThread;
  bool m_polling = false;
  std::atomic<bool> m_stopPolling{false};
  // Held while a position is read and reported, and while a download's entry is removed, so
  // no report follows a stop.
  std::mutex m_positionLock;

  std::string m_defaultUser;
};
