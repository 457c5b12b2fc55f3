#pragma once
// One logged-in KLW device: its vendor login, live streams with their re-assembly, the alarm
// stream, talk, configuration writes, the record query worker, playbacks and the clip download.
// The manager calls every operation under its own mutex; the static callbacks run on qv_net's
// threads with the device as their user value.
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "SDK/Corvane/CorvaneStream.h"
#include "SDK/include/AdapterInterface.h"
#include "sim/qv_net/QvNet.h"

struct CorvaneCallbacks {
  ConnectionCallback connection = nullptr;
  void* connectionUser = nullptr;
  MessageCallback message = nullptr;
  void* messageUser = nullptr;
};

class CCorvaneDevice {
 public:
  explicit CCorvaneDevice(const CorvaneCallbacks& callbacks);
  ~CCorvaneDevice();
  CCorvaneDevice(const CCorvaneDevice&) = delete;
  CCorvaneDevice& operator=(const CCorvaneDevice&) = delete;

  int Login(const char* address, int port, const char* user, const char* password, LOGIN_DEVICE_INFO* info);
  int Logout();
  int Handle() const { return m_handle; }

  int StartRealPlay(int channel, int streamType, StreamDataCallback callback, void* user, int* error);
  int StopRealPlay(int live);

  int StartTalk(TalkDataCallback callback, void* user);
  bool StopTalk();
  int SendTalkData(const char* frame, int length);

  bool SetDevConfig(int command, const void* buffer);
  bool MakeKeyFrame(int channel, int stream);
  bool SendPtzCtrl(int channel, int command, const void* params, int flag);
  bool SynDeviceTime();

  int QueryRecordFile(const KD_Record_Query_Info& query, RecordQueryCallback callback, void* user);

  int PlaybackByRecordFile(const KD_Record_Result_Info& record, PlaybackPosCallback position,
                           StreamDataCallback data, void* user);
  int PlaybackByTime(int channel, int start, int end, PlaybackPosCallback position, StreamDataCallback data,
                     void* user);
  // Forgets a playback the manager stopped; false when it is not one of this device's.
  bool ForgetPlayback(int playback);
  int DownLoadByRecordFile(const KD_Record_Result_Info& record, const char* localFile, PlaybackPosCallback position,
                           void* user);
  bool StopDownLoad();

  // Vendor callbacks (the device is the user value).
  static void OnStatus(int login, int status, void* device);
  static void OnStream(int stream, int type, const uint8_t* buffer, int length, uint32_t timeLow, uint32_t timeHigh,
                       const QV_FRAME_INFO* info, void* reserved, void* device);
  static void OnAlarm(int stream, int alarmType, int channel, void* reserved, void* device);
  static void OnTalk(int login, int type, const uint8_t* buffer, int length, int, int, int, const QV_TALK_INFO* info,
                     void* device);
  static void OnPlayback(int playback, int type, const uint8_t* buffer, int length, void* device);
  static void OnFileData(int login, int type, const uint8_t* buffer, int length, void* device);

 private:
  void RunQuery();
  int StartPlayback(const QV_TIME_BLOCK& block, PlaybackPosCallback position, StreamDataCallback data, void* user);
  void CloseDownload();
  void ReportLost();

  const CorvaneCallbacks m_callbacks;
  std::string m_address;
  int m_port = 0;
  std::atomic<int> m_handle{0};

  // The alarm stream, open while any live stream of the device runs.
  int m_alarmStream = 0;
  int m_liveCount = 0;

  std::mutex m_streamLock;  // live streams and playbacks by vendor handle
  std::map<int, std::unique_ptr<CCorvaneStream>> m_streams;

  std::mutex m_talkLock;  // the talk callback
  TalkDataCallback m_talkCallback = nullptr;
  void* m_talkUser = nullptr;

  // Record query: the copy and callback belong to the worker while m_queryBusy is set.
  std::thread m_queryWorker;
  std::atomic<bool> m_queryBusy{false};
  KD_Record_Query_Info m_query{};
  RecordQueryCallback m_queryCallback = nullptr;
  void* m_queryUser = nullptr;

  std::mutex m_downloadLock;  // the clip download's file and progress
  FILE* m_downloadFile = nullptr;
  PlaybackPosCallback m_downloadPosition = nullptr;
  void* m_downloadUser = nullptr;
  int64_t m_downloadTotal = 0;
};
