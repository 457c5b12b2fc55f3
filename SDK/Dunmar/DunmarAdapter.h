#pragma once
// The SK adapter object: one per process, created by the first export call. Every export goes
// to one of its operations; the operations are spread over files by concern (login and messages,
// configuration, PTZ and IO, talk, LAN search, live streams, records).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "SDK/Dunmar/DunmarStream.h"
#include "SDK/include/AdapterInterface.h"
#include "sim/netsdk/SkNetSdk.h"

class CMyThread;

class CDunmarAdapter {
 public:
  static CDunmarAdapter* GetInstance();
  static void ReleaseInstance();

  // Initialisation, login and callbacks (DunmarAdapter.cpp).
  bool InitSDK();
  void UnInitSDK();
  int LoginDevice(const char* address, int port, const char* user, const char* password, LOGIN_DEVICE_INFO* info);
  int Logout(int login);
  void SetMessageCallback(int kind, void* callback, void* user);
  bool MakeKeyFrame(int login, int channel, int stream);
  bool IoControl(int login, int type, void* value, int size);

  // Configuration (DunmarConfig.cpp).
  bool GetDevConfig(int login, int command, int channel, void* buffer);
  bool SetDevConfig(int login, int command, int channel, const void* buffer, int flag);

  // PTZ (DunmarPtz.cpp).
  bool SendPtzCtrl(int login, int channel, int command, const void* params);

  // Talk (DunmarTalk.cpp).
  int StartTalk(int login, const void* format, TalkDataCallback callback, void* user);
  bool StopTalk(int talk);
  int SendTalkData(int talk, const char* frame, int length);

  // LAN search (DunmarSearch.cpp).
  bool SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs);

  // Live streams (DunmarLive.cpp).
  int StartRealPlay(int login, int channel, int streamType, int reserved, StreamDataCallback callback, void* user,
                    int* error);
  int StopRealPlay(int live);

  // Records (DunmarRecords.cpp).
  int QueryRecordFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user);
  int PlaybackByRecordFile(int login, const KD_Record_Result_Info* record, PlaybackPosCallback pos,
                           StreamDataCallback data, void* user);
  int PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback pos, StreamDataCallback data,
                     void* user);
  int DownLoadByRecordFile(int login, const KD_Record_Result_Info* record, const char* localFile,
                           PlaybackPosCallback pos, void* user);
  bool PausePlayback(int handle, bool pause);
  bool SeekPlayBack(int handle, int time, int byteOffset);
  bool StopPlayback(int handle);

  // Library callbacks (public so tests can drive them as the library does).
  static void OnDisconnect(int login, const char* ip, int port, void* user);
  static int OnMessage(int code, int login, const char* buffer, int length, const char* ip, int port, void* user);
  static void OnSearchDevice(const SK_SEARCH_DEVICE* device, void* user);
  static int OnStreamData(int handle, int dataType, const uint8_t* buffer, int length, void* user);
  static void OnPlaybackPos(int handle, int total, int done, void* user);

 private:
  CDunmarAdapter();
  ~CDunmarAdapter();

  static int QueryWorkerMain(void* self);
  void RunQuery(const KD_Record_Query_Info& query);
  void AddStream(int handle, std::unique_ptr<CDunmarStream> stream);
  // Starts a library stream and enters its object under the returned handle, both under the
  // stream lock, so no data of the new stream arrives before its object is there; `ready` runs
  // under the lock once the stream has started and may refuse it (a download whose file does not
  // open), which stops the library playback. Returns the handle, 0 on failure.
  int StartStream(std::unique_ptr<CDunmarStream> stream, const std::function<int()>& start,
                  const std::function<bool()>& ready = nullptr);
  std::unique_ptr<CDunmarStream> TakeStream(int handle);
  std::unique_ptr<CDunmarStream> NewStream();

  // LAN search table.
  std::mutex m_searchLock;
  KD_SEARCH_DEVICE_INFO m_searchTable[kQelvMaxSearchEntries];
  int m_foundCount = 0;
  // Credentials offered for discovered devices: settings "Search/DefaultUser" and
  // "Search/DefaultPassword" of Dunmar.ini beside the adapter, else the built-in defaults.
  std::string m_defaultUser;
  std::string m_defaultPassword;

  // Registered callbacks.
  std::mutex m_callbackLock;
  MessageCallback m_messageCallback = nullptr;
  void* m_messageUser = nullptr;
  ConnectionCallback m_connectionCallback = nullptr;
  void* m_connectionUser = nullptr;

  // Streams by library handle; parsing and the caller's callbacks run under this lock.
  std::mutex m_streamLock;
  std::map<int, std::unique_ptr<CDunmarStream>> m_streams;

  // Record query worker.
  std::mutex m_queryLock;
  std::unique_ptr<CMyThread> m_queryWorker;
  bool m_queryBusy = false;
  KD_Record_Query_Info m_query{};
  RecordQueryCallback m_queryCallback = nullptr;
  void* m_queryUser = nullptr;
};
