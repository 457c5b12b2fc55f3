#pragma once
// Drives an adapter plug-in the way the program does: loaded once by absolute path, every export
// looked up by name at every call, a missing export giving that call's failure value.
#include <string>

#include "SDK/include/AdapterInterface.h"

class CAdapterLoader {
 public:
  // Loads the plug-in; false with `error` filled when it cannot be loaded.
  bool Load(const std::string& absolutePath, std::string* error = nullptr);
  bool IsLoaded() const { return m_library != nullptr; }
  // Whether the plug-in exports `name`.
  bool HasExport(const char* name) const;

  bool InitSDK(int protocolId);
  void UnInitSDK();
  int LoginDevice(const char* address, int port, const char* user, const char* password, LOGIN_DEVICE_INFO* info,
                  int mode);
  int Logout(int login);
  int StartRealPlay(int login, int channel, int streamType, StreamDataCallback callback, void* user, int* error);
  int StopRealPlay(int live, int login, int channel);
  int StartTalk(int login, const TALK_AUDIO_FORMAT* format, TalkDataCallback callback, void* user);
  bool StopTalk(int talk);
  int SendTalkData(int talk, const char* frame, int length);
  bool GetDevConfig(int login, int command, int channel, void* buffer, int waitMs);
  bool SetDevConfig(int login, int command, int channel, const void* buffer, int flag);
  bool MakeKeyFrame(int login, int channel, int stream);
  bool SendPtzCtrl(int login, int channel, int command, void* params, int extra, int flag);
  int QueryRecordFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user);
  int PlaybackByRecordFile(int login, int channel, const KD_Record_Result_Info* record, PlaybackPosCallback pos,
                           StreamDataCallback data, void* user);
  int DownLoadByRecordFile(int login, int channel, const KD_Record_Result_Info* record, const char* localFile,
                           PlaybackPosCallback pos, void* user);
  int PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback pos, StreamDataCallback data,
                     void* user);
  bool PlaybackControl(int handle, int direction, int level);
  bool PausePlayback(int handle, bool pause);
  bool StopPlayback(int handle);
  bool StopDownLoad(int handle);
  bool SeekPlayBack(int handle, int time, int byteOffset);
  bool SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs);
  void SetMessageCallback(int kind, void* callback, void* user);
  bool SynDeviceTime(int login);
  bool IoControl(int login, int type, void* value, int size);
  bool InitP2PServerAddress(const char* server, int port, const char* user, const char* password, int flag);
  // The three names the program asks for that no adapter of this system exports.
  int SetConfigOverNet(const KD_CONFIG_NET_COMMON* net, int timeoutMs);
  int AudioEnableSend(int live, bool enable);
  int DownLoadByTime(int login, int channel, int start, int end, const char* localFile, PlaybackPosCallback pos,
                     void* user);

 private:
  template <typename Fn>
  Fn Resolve(const char* name) const;

  void* m_library = nullptr;
};
