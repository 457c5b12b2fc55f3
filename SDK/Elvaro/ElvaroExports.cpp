// The 27 exports of the adapter interface. Functions the YOKO adapter does not offer answer
// with their failure values.
#include "SDK/Elvaro/ElvaroAdapter.h"
#include "SDK/include/AdapterInterface.h"

// GetInstance creates the object on first use, so the other forwarding exports also work before
// this call; discovered devices then carry the default protocol id.
QELV_EXPORT bool Qelv_InitSDK(int protocolId) { return CElvaroAdapter::GetInstance()->InitSDK(protocolId); }

// Deletes the object with its sessions and streams. A later forwarding export builds a new one,
// with an empty login table and the settings file read afresh.
QELV_EXPORT void Qelv_UnInitSDK() { CElvaroAdapter::ReleaseInstance(); }

// The login mode is ignored: each mode creates the same kind of session.
QELV_EXPORT int Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                                 LOGIN_DEVICE_INFO* info, int) {
  return CElvaroAdapter::GetInstance()->LoginDevice(address, port, user, password, info);
}

QELV_EXPORT int Qelv_Logout(int login) { return CElvaroAdapter::GetInstance()->Logout(login); }

QELV_EXPORT int Qelv_StartRealPlay(int login, int channel, int streamType, int, StreamDataCallback callback,
                                   void* user, int* error) {
  return CElvaroAdapter::GetInstance()->StartRealPlay(login, channel, streamType, callback, user, error);
}

// The live handle alone identifies the stream; the login and channel arguments are not used.
QELV_EXPORT int Qelv_StopRealPlay(int live, int, int) { return CElvaroAdapter::GetInstance()->StopRealPlay(live); }

QELV_EXPORT bool Qelv_SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs) {
  return CElvaroAdapter::GetInstance()->SearchDevice(entries, count, timeoutMs);
}

// Kinds other than QELV_CALLBACK_CONNECTION are dropped by the adapter without an error.
QELV_EXPORT void Qelv_SetMessageCallback(int kind, void* callback, void* user) {
  CElvaroAdapter::GetInstance()->SetMessageCallback(kind, callback, user);
}

// 0 stands for no talk handle, and the callback is not kept.
QELV_EXPORT int Qelv_StartTalk(int, const void*, TalkDataCallback, void*) { return 0; }
QELV_EXPORT bool Qelv_StopTalk(int, int) { return false; }
QELV_EXPORT int Qelv_SendTalkData(int, const char*, int) { return 0; }
// The buffer is left as the caller passed it.
QELV_EXPORT bool Qelv_GetDevConfig(int, int, int, void*, void*, int, int, bool) { return false; }
QELV_EXPORT bool Qelv_SetDevConfig(int, int, int, const void*, int, bool) { return false; }
QELV_EXPORT bool Qelv_MakeKeyFrame(int, int, int) { return false; }
QELV_EXPORT bool Qelv_SendPtzCtrl(int, int, int, void*, int, int, bool) { return false; }
// The query is not accepted, so the callback is not called, not even with count -1. The failure
// value here is -1, while the playback and download starts below return 0.
QELV_EXPORT int Qelv_QueryRecrodFile(const KD_Record_Query_Info*, RecordQueryCallback, void*) { return -1; }
QELV_EXPORT int Qelv_PlaybackByRecordFile(int, int, const KD_Record_Result_Info*, PlaybackPosCallback,
                                          StreamDataCallback, void*) {
  return 0;
}
// Returns before touching localFile, so no empty file is left behind, and the position callback
// reports nothing.
QELV_EXPORT int Qelv_DownLoadByRecordFile(int, int, const KD_Record_Result_Info*, const char*, PlaybackPosCallback,
                                          void*) {
  return 0;
}
QELV_EXPORT int Qelv_PlaybackByTime(int, int, int, int, PlaybackPosCallback, StreamDataCallback, void*, void*) {
  return 0;
}
// No playback or download handle is ever given out, so the controls from here to the seek call
// have nothing to act on.
QELV_EXPORT bool Qelv_PlaybackControl(int, int, int, int, int) { return false; }
QELV_EXPORT bool Qelv_PausePlayback(int, int, int, bool) { return false; }
QELV_EXPORT bool Qelv_StopPlayback(int, int, int) { return false; }
QELV_EXPORT bool Qelv_StopDownLoad(int, int, int) { return false; }
QELV_EXPORT bool Qelv_SeekPlayBack(int, int, int, int, int) { return false; }
QELV_EXPORT bool Qelv_SynDeviceTime(int) { return false; }
// The live view asks for IO control on every device; YOKO devices have nothing to switch.
QELV_EXPORT bool Qelv_IoControl(int, int, void*, int) { return true; }
// Exports are looked up by name, so the upper-case prefix has to stay as it is.
QELV_EXPORT bool QELV_InitP2PServerAddress(const char*, int, const char*, const char*, int) { return false; }
