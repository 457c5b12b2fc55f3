// The 27 exports of the adapter interface, each handed to the manager. Functions the KLW adapter
// does not offer answer with their failure values.
#include "SDK/Corvane/CorvaneManager.h"
#include "SDK/include/AdapterInterface.h"

// GetInstance creates the manager on first use, so the pointer needs no null check; InitSDK then
// starts both vendor libraries.
QELV_EXPORT bool Qelv_InitSDK(int protocolId) { return CCorvaneManager::GetInstance()->InitSDK(protocolId); }

// Deleting the manager stops the search, logs the devices out and shuts down qv_net. No other
// export may still be running, as it would hold a pointer to the deleted object. A later export
// builds a new manager, which needs Qelv_InitSDK again.
QELV_EXPORT void Qelv_UnInitSDK() { CCorvaneManager::ReleaseInstance(); }

QELV_EXPORT int Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                                 LOGIN_DEVICE_INFO* info, int) {
  return CCorvaneManager::GetInstance()->LoginDevice(address, port, user, password, info);
}

QELV_EXPORT int Qelv_Logout(int login) { return CCorvaneManager::GetInstance()->Logout(login); }

// The unnamed fourth argument is ignored, and an unknown login returns 0 without writing `error`.
QELV_EXPORT int Qelv_StartRealPlay(int login, int channel, int streamType, int, StreamDataCallback callback,
                                   void* user, int* error) {
  return CCorvaneManager::GetInstance()->StartRealPlay(login, channel, streamType, callback, user, error);
}

QELV_EXPORT int Qelv_StopRealPlay(int live, int login, int) {
  return CCorvaneManager::GetInstance()->StopRealPlay(live, login);
}

QELV_EXPORT int Qelv_StartTalk(int login, const void*, TalkDataCallback callback, void* user) {
  return CCorvaneManager::GetInstance()->StartTalk(login, callback, user);
}

QELV_EXPORT bool Qelv_StopTalk(int talk, int) { return CCorvaneManager::GetInstance()->StopTalk(talk); }

QELV_EXPORT int Qelv_SendTalkData(int talk, const char* frame, int length) {
  return CCorvaneManager::GetInstance()->SendTalkData(talk, frame, length);
}

QELV_EXPORT bool Qelv_GetDevConfig(int, int, int, void*, void*, int, int, bool) { return false; }

// The buffer length is not passed on, so the caller must supply the full structure that `command`
// calls for.
QELV_EXPORT bool Qelv_SetDevConfig(int login, int command, int, const void* buffer, int, bool) {
  return CCorvaneManager::GetInstance()->SetDevConfig(login, command, buffer);
}

QELV_EXPORT bool Qelv_MakeKeyFrame(int login, int channel, int stream) {
  return CCorvaneManager::GetInstance()->MakeKeyFrame(login, channel, stream);
}

QELV_EXPORT bool Qelv_SendPtzCtrl(int login, int channel, int command, void* params, int, int flag, bool) {
  return CCorvaneManager::GetInstance()->SendPtzCtrl(login, channel, command, params, flag);
}

// Returns 0 once the query is accepted and -1 when it is refused. The records come through the
// callback, on the device's worker thread, and are valid only until that callback returns.
QELV_EXPORT int Qelv_QueryRecrodFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user) {
  return CCorvaneManager::GetInstance()->QueryRecordFile(query, callback, user);
}

QELV_EXPORT int Qelv_PlaybackByRecordFile(int login, int, const KD_Record_Result_Info* record,
                                          PlaybackPosCallback posCallback, StreamDataCallback dataCallback,
                                          void* user) {
  return CCorvaneManager::GetInstance()->PlaybackByRecordFile(login, record, posCallback, dataCallback, user);
}

QELV_EXPORT int Qelv_DownLoadByRecordFile(int login, int, const KD_Record_Result_Info* record, const char* localFile,
                                          PlaybackPosCallback posCallback, void* user) {
  return CCorvaneManager::GetInstance()->DownLoadByRecordFile(login, record, localFile, posCallback, user);
}

QELV_EXPORT int Qelv_PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback posCallback,
                                    StreamDataCallback dataCallback, void* user, void*) {
  return CCorvaneManager::GetInstance()->PlaybackByTime(login, channel, start, end, posCallback, dataCallback, user);
}

QELV_EXPORT bool Qelv_PlaybackControl(int, int, int, int, int) { return false; }
QELV_EXPORT bool Qelv_PausePlayback(int, int, int, bool) { return false; }

// Answers true for any handle, even one no device knows, so the result does not tell whether a
// playback was running.
QELV_EXPORT bool Qelv_StopPlayback(int handle, int, int) {
  return CCorvaneManager::GetInstance()->StopPlayback(handle);
}

QELV_EXPORT bool Qelv_StopDownLoad(int handle, int, int) {
  return CCorvaneManager::GetInstance()->StopDownLoad(handle);
}

QELV_EXPORT bool Qelv_SeekPlayBack(int, int, int, int, int) { return false; }

// Blocks the calling thread for the fixed search time. `entries` needs room for kMaxSearchEntries
// records, since the incoming `count` is overwritten with 0 and not read as a capacity.
QELV_EXPORT bool Qelv_SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int) {
  return CCorvaneManager::GetInstance()->SearchDevice(entries, count);
}

// The pointer is untyped because `kind` decides its function type, and the two must match. Set the
// callbacks before logging in, as a device is handed those stored at its login.
QELV_EXPORT void Qelv_SetMessageCallback(int kind, void* callback, void* user) {
  CCorvaneManager::GetInstance()->SetMessageCallback(kind, callback, user);
}

QELV_EXPORT bool Qelv_SynDeviceTime(int login) { return CCorvaneManager::GetInstance()->SynDeviceTime(login); }

QELV_EXPORT bool Qelv_IoControl(int, int, void*, int) { return false; }

QELV_EXPORT bool QELV_InitP2PServerAddress(const char*, int, const char*, const char*, int) { return false; }
