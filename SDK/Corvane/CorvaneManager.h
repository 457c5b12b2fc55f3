#pragma once
// The process-wide manager of the KLW adapter: initialises qv_net and qv_search, keeps the
// program's callbacks, owns one device object per login and forwards every export to it under
// its mutex, and runs the device search.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SDK/Corvane/CorvaneDevice.h"
#include "SDK/include/AdapterInterface.h"
#include "sim/qv_search/QvSearch.h"

class CCorvaneManager {
 public:
  static CCorvaneManager* GetInstance();
  static void ReleaseInstance();

  bool InitSDK(int protocolId);
  void SetMessageCallback(int kind, void* callback, void* user);

  int LoginDevice(const char* address, int port, const char* user, const char* password, LOGIN_DEVICE_INFO* info);
  int Logout(int login);

  int StartRealPlay(int login, int channel, int streamType, StreamDataCallback callback, void* user, int* error);
  int StopRealPlay(int live, int login);
  int StartTalk(int login, TalkDataCallback callback, void* user);
  bool StopTalk(int talk);
  int SendTalkData(int talk, const char* frame, int length);
  bool SetDevConfig(int login, int command, const void* buffer);
  bool MakeKeyFrame(int login, int channel, int stream);
  bool SendPtzCtrl(int login, int channel, int command, const void* params, int flag);
  bool SynDeviceTime(int login);
  int QueryRecordFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user);
  int PlaybackByRecordFile(int login, const KD_Record_Result_Info* record, PlaybackPosCallback position,
                           StreamDataCallback data, void* user);
  int PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback position,
                     StreamDataCallback data, void* user);
  bool StopPlayback(int playback);
  int DownLoadByRecordFile(int login, const KD_Record_Result_Info* record, const char* localFile,
                           PlaybackPosCallback position, void* user);
  bool StopDownLoad(int download);

  bool SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count);
  // qv_search's result callback (the manager is the user value).
  static void OnSearchResult(int reserved, int kind, const QV_SEARCH_RECORD* record, void* manager);

  const std::string& DefaultUser() const { return m_defaultUser; }
  const std::string& DefaultPassword() const { return m_defaultPassword; }

 private:
  CCorvaneManager();
  ~CCorvaneManager();
  // The device of a login; the caller holds m_lock.
  CCorvaneDevice* FindLocked(int login);
  void StoreSearchResult(const QV_SEARCH_RECORD& record);

  std::mutex m_lock;  // the device map and every device operation
  std::map<int, std::unique_ptr<CCorvaneDevice>> m_devices;

  std::mutex m_callbackLock;  // the program's callbacks and the protocol id
  CorvaneCallbacks m_callbacks;
  int m_protocolId;

  std::mutex m_searchLock;  // the search results
  std::vector<KD_SEARCH_DEVICE_INFO> m_found;
  std::atomic<bool> m_searchDone{true};

  std::string m_defaultUser;
  std::string m_defaultPassword;
};
