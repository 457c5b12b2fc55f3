// The 27 exports of the adapter interface. Functions the GT adapter does not offer answer with
// their failure values.
#include "SDK/Brisel/BriselAdapter.h"
#include "SDK/include/AdapterInterface.h"

// The other forwarding exports also go through GetInstance, so whichever is called first creates
// the adapter, but only this one initialises the library.
QELV_EXPORT bool Qelv_InitSDK(int protocolId) { return CBriselAdapter::GetInstance()->InitSDK(protocolId); }

// Handles given out before this call mean nothing afterwards: the next forwarding export builds a
// new adapter with empty tables. Without an adapter this does nothing.
QELV_EXPORT void Qelv_UnInitSDK() { CBriselAdapter::ReleaseInstance(); }

QELV_EXPORT int Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                                 LOGIN_DEVICE_INFO* info, int) {
  // A result of 0 means the login failed; the trailing integer argument is not used.
  return CBriselAdapter::GetInstance()->LoginDevice(address, port, user, password, info);
}

QELV_EXPORT int Qelv_Logout(int login) { return CBriselAdapter::GetInstance()->Logout(login); }

QELV_EXPORT int Qelv_StartRealPlay(int login, int channel, int streamType, int reserved, StreamDataCallback callback,
                                   void* user, int* error) {
  return CBriselAdapter::GetInstance()->StartRealPlay(login, channel, streamType, reserved, callback, user, error);
}

QELV_EXPORT int Qelv_StopRealPlay(int live, int, int) {
  // The interface wants an integer here, so success becomes 1; an unknown handle or a refused stop
  // becomes 0.
  return CBriselAdapter::GetInstance()->StopRealPlay(live) ? 1 : 0;
}

// The program passes four arguments; the library's talk codec is fixed by the adapter.
QELV_EXPORT int Qelv_StartTalk(int login, const void*, TalkDataCallback callback, void* user) {
  return CBriselAdapter::GetInstance()->StartTalk(login, callback, user);
}

// The talk handle is the library's own value as returned by StartTalk, not one from the 3000
// range, so it goes back without a lookup.
QELV_EXPORT bool Qelv_StopTalk(int talk, int) { return CBriselAdapter::GetInstance()->StopTalk(talk); }

QELV_EXPORT int Qelv_QueryRecrodFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user) {
  return CBriselAdapter::GetInstance()->QueryRecordFile(query, callback, user);
}

// The position callback is dropped, so a playback delivers stream data but no position reports.
QELV_EXPORT int Qelv_PlaybackByRecordFile(int login, int, const KD_Record_Result_Info* record, PlaybackPosCallback,
                                          StreamDataCallback dataCallback, void* user) {
  return CBriselAdapter::GetInstance()->PlaybackByRecordFile(login, record, dataCallback, user);
}

// Downloads work the other way round from playbacks: the caller gets positions through posCallback
// and no stream data.
QELV_EXPORT int Qelv_DownLoadByRecordFile(int login, int, const KD_Record_Result_Info* record, const char* localFile,
                                          PlaybackPosCallback posCallback, void* user) {
  return CBriselAdapter::GetInstance()->DownLoadByRecordFile(login, record, localFile, posCallback, user);
}

// Start and end are in seconds. The position callback and the last pointer are not used.
QELV_EXPORT int Qelv_PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback,
                                    StreamDataCallback dataCallback, void* user, void*) {
  return CBriselAdapter::GetInstance()->PlaybackByTime(login, channel, start, end, dataCallback, user);
}

QELV_EXPORT bool Qelv_PlaybackControl(int handle, int direction, int level, int, int) {
  return CBriselAdapter::GetInstance()->PlaybackControl(handle, direction, level);
}

QELV_EXPORT bool Qelv_PausePlayback(int handle, int, int, bool pause) {
  return CBriselAdapter::GetInstance()->PausePlayback(handle, pause);
}

QELV_EXPORT bool Qelv_StopPlayback(int handle, int, int) { return CBriselAdapter::GetInstance()->StopPlayback(handle); }

QELV_EXPORT bool Qelv_StopDownLoad(int handle, int, int) { return CBriselAdapter::GetInstance()->StopDownLoad(handle); }

// Both positions are passed on, and the kind of session decides which one counts: byteOffset for a
// playback by file, time for a playback by time.
QELV_EXPORT bool Qelv_SeekPlayBack(int handle, int time, int byteOffset, int, int) {
  return CBriselAdapter::GetInstance()->SeekPlayBack(handle, time, byteOffset);
}

// The library's search ends by itself; the time-out is not needed.
QELV_EXPORT bool Qelv_SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int) {
  return CBriselAdapter::GetInstance()->SearchDevice(entries, count);
}

// The kind decides which function type the pointer is cast to, so the callback must have the
// signature that belongs to its kind. Kinds other than message and connection are ignored.
QELV_EXPORT void Qelv_SetMessageCallback(int kind, void* callback, void* user) {
  CBriselAdapter::GetInstance()->SetMessageCallback(kind, callback, user);
}

// This and the exports below it answer without GetInstance, so they never create the adapter.
QELV_EXPORT int Qelv_SendTalkData(int, const char*, int) { return 0; }
// The caller's buffers are left untouched, so their content must not be read after the false
// result.
QELV_EXPORT bool Qelv_GetDevConfig(int, int, int, void*, void*, int, int, bool) { return false; }
QELV_EXPORT bool Qelv_SetDevConfig(int, int, int, const void*, int, bool) { return false; }
QELV_EXPORT bool Qelv_SendPtzCtrl(int, int, int, void*, int, int, bool) { return false; }
QELV_EXPORT bool Qelv_MakeKeyFrame(int, int, int) { return false; }
QELV_EXPORT bool Qelv_SynDeviceTime(int) { return false; }
QELV_EXPORT bool Qelv_IoControl(int, int, void*, int) { return false; }
QELV_EXPORT bool QELV_InitP2PServerAddress(const char*, int, const char*, const char*, int) { return false; }
