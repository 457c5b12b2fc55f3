// The adapter interface: every export goes to the one adapter object.
#include "SDK/Dunmar/DunmarAdapter.h"

namespace {
// GetInstance hands back the same object to each export, so a handle returned by one call can be
// looked up in the stream table by a later one.
CDunmarAdapter* Adapter() { return CDunmarAdapter::GetInstance(); }
}  // namespace

// The unnamed int is dropped here; the exports keep parameters the adapter has no use for, so that
// their signatures stay as the caller expects.
QELV_EXPORT bool Qelv_InitSDK(int) { return Adapter()->InitSDK(); }

QELV_EXPORT void Qelv_UnInitSDK() { Adapter()->UnInitSDK(); }

QELV_EXPORT int Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                                 LOGIN_DEVICE_INFO* info, int) {
  return Adapter()->LoginDevice(address, port, user, password, info);
}

QELV_EXPORT int Qelv_Logout(int login) { return Adapter()->Logout(login); }

// A positive result is the library's own handle and the key of the stream entry, so the caller
// must hand back the same number to stop it.
QELV_EXPORT int Qelv_StartRealPlay(int login, int channel, int streamType, int reserved, StreamDataCallback callback,
                                   void* user, int* error) {
  return Adapter()->StartRealPlay(login, channel, streamType, reserved, callback, user, error);
}

// The stream object is given up only when the library answers the stop with a non-zero result.
QELV_EXPORT int Qelv_StopRealPlay(int live, int, int) { return Adapter()->StopRealPlay(live); }

QELV_EXPORT int Qelv_StartTalk(int login, const void* talkFormat, TalkDataCallback callback, void* user) {
  return Adapter()->StartTalk(login, talkFormat, callback, user);
}

QELV_EXPORT bool Qelv_StopTalk(int talk, int) { return Adapter()->StopTalk(talk); }

QELV_EXPORT int Qelv_SendTalkData(int talk, const char* frame, int length) {
  return Adapter()->SendTalkData(talk, frame, length);
}

QELV_EXPORT bool Qelv_GetDevConfig(int login, int command, int channel, void*, void* buffer, int, int, bool) {
  return Adapter()->GetDevConfig(login, command, channel, buffer);
}

QELV_EXPORT bool Qelv_SetDevConfig(int login, int command, int channel, const void* buffer, int flag, bool) {
  return Adapter()->SetDevConfig(login, command, channel, buffer, flag);
}

QELV_EXPORT bool Qelv_MakeKeyFrame(int login, int channel, int stream) {
  return Adapter()->MakeKeyFrame(login, channel, stream);
}

// params may be null and then counts as all zeros; otherwise it must point to a full 24-byte
// block, since the flag is read at offset 20.
QELV_EXPORT bool Qelv_SendPtzCtrl(int login, int channel, int command, void* params, int, int, bool) {
  return Adapter()->SendPtzCtrl(login, channel, command, params);
}

// A result of 0 only means that the search has started. The records come later, on the worker
// thread, through the callback; -1 means a null query or a search still running.
QELV_EXPORT int Qelv_QueryRecrodFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user) {
  return Adapter()->QueryRecordFile(query, callback, user);
}

// The record should be one delivered by the record query: its name, times and vendor values are
// turned back into the library's file entry.
QELV_EXPORT int Qelv_PlaybackByRecordFile(int login, int, const KD_Record_Result_Info* record,
                                          PlaybackPosCallback posCallback, StreamDataCallback dataCallback,
                                          void* user) {
  return Adapter()->PlaybackByRecordFile(login, record, posCallback, dataCallback, user);
}

// A recording is fetched as a playback whose frames are written to localFile, while a picture goes
// to the library's own download call.
QELV_EXPORT int Qelv_DownLoadByRecordFile(int login, int, const KD_Record_Result_Info* record, const char* localFile,
                                          PlaybackPosCallback posCallback, void* user) {
  return Adapter()->DownLoadByRecordFile(login, record, localFile, posCallback, user);
}

QELV_EXPORT int Qelv_PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback posCallback,
                                    StreamDataCallback dataCallback, void* user, void*) {
  return Adapter()->PlaybackByTime(login, channel, start, end, posCallback, dataCallback, user);
}

// The answer is true whatever is passed, and no call reaches the adapter.
QELV_EXPORT bool Qelv_PlaybackControl(int, int, int, int, int) { return true; }

QELV_EXPORT bool Qelv_PausePlayback(int handle, int, int, bool pause) { return Adapter()->PausePlayback(handle, pause); }

QELV_EXPORT bool Qelv_StopPlayback(int handle, int, int) { return Adapter()->StopPlayback(handle); }

// A recording's download is a library playback with a stream entry, so it ends the same way:
// StopPlayback also closes the record file.
QELV_EXPORT bool Qelv_StopDownLoad(int handle, int, int) { return Adapter()->StopPlayback(handle); }

QELV_EXPORT bool Qelv_SeekPlayBack(int handle, int time, int byteOffset, int, int) {
  return Adapter()->SeekPlayBack(handle, time, byteOffset);
}

// Blocks the calling thread for timeoutMs. The incoming value of count is not read, so entries
// needs room for kQelvMaxSearchEntries elements.
QELV_EXPORT bool Qelv_SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs) {
  return Adapter()->SearchDevice(entries, count, timeoutMs);
}

QELV_EXPORT void Qelv_SetMessageCallback(int kind, void* callback, void* user) {
  Adapter()->SetMessageCallback(kind, callback, user);
}

QELV_EXPORT bool Qelv_SynDeviceTime(int) { return false; }

QELV_EXPORT bool Qelv_IoControl(int login, int type, void* value, int size) {
  return Adapter()->IoControl(login, type, value, size);
}

QELV_EXPORT bool QELV_InitP2PServerAddress(const char*, int, const char*, const char*, int) { return false; }
