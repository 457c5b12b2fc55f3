/*
 * Forwards the tests' SDK calls to functions in a plug-in loaded at run time. Load stores the
 * library handle, and Resolve turns an export's name into a typed function pointer through it. The
 * forwarding methods repeat that lookup on each call and keep no pointer, so the handle is the
 * only state. Without a loaded library, or when the name is not exported, a call gives the failure
 * value written in its method. Parameters that a wrapper's signature leaves out go to the export
 * as fixed values.
 */
#include "tests/SDK/AdapterLoader.h"

#include "platform/DynamicLibrary.h"

// Looks the export up now; a missing name yields `failure` without calling anything.
#define QELV_CALL(name, failure, ...)                                  \
  do {                                                                 \
    auto fn = Resolve<PFN_##name>(#name);                              \
    return fn ? fn(__VA_ARGS__) : failure;                             \
  } while (0)

// The handle takes the result of the load whether it worked or not, so after a failure IsLoaded is
// false and the calls give their failure values.
bool CAdapterLoader::Load(const std::string& absolutePath, std::string* error) {
  m_library = platform::LoadLibraryAbsolute(absolutePath, error);
  return m_library != nullptr;
}

// The handle is tested first, so with no library loaded the answer is false and no symbol is
// looked up.
bool CAdapterLoader::HasExport(const char* name) const {
  return m_library && platform::ResolveSymbol(m_library, name) != nullptr;
}

// The cast cannot check Fn against the symbol found. The macro keeps the two in step by building
// the PFN_ type and the name text from one token; calls written by hand must match them
// themselves.
template <typename Fn>
Fn CAdapterLoader::Resolve(const char* name) const {
  if (!m_library) return nullptr;
  return reinterpret_cast<Fn>(platform::ResolveSymbol(m_library, name));
}

// The return statement is inside the macro, which is why the bodies built on it have none of their
// own.
bool CAdapterLoader::InitSDK(int protocolId) { QELV_CALL(Qelv_InitSDK, false, protocolId); }

// A void export has no failure value for the macro to return, so the name is resolved by hand and
// a missing one is skipped.
void CAdapterLoader::UnInitSDK() {
  if (auto fn = Resolve<PFN_Qelv_UnInitSDK>("Qelv_UnInitSDK")) fn();
}

int CAdapterLoader::LoginDevice(const char* address, int port, const char* user, const char* password,
                                LOGIN_DEVICE_INFO* info, int mode) {
  QELV_CALL(Qelv_LoginDevice, 0, address, port, user, password, info, mode);
}

int CAdapterLoader::Logout(int login) { QELV_CALL(Qelv_Logout, 0, login); }

int CAdapterLoader::StartRealPlay(int login, int channel, int streamType, StreamDataCallback callback, void* user,
                                  int* error) {
  // The 0 after streamType fills a parameter that the wrapper does not offer. If the export is
  // missing, *error keeps the value the caller put there.
  QELV_CALL(Qelv_StartRealPlay, 0, login, channel, streamType, 0, callback, user, error);
}

int CAdapterLoader::StopRealPlay(int live, int login, int channel) {
  QELV_CALL(Qelv_StopRealPlay, 0, live, login, channel);
}

int CAdapterLoader::StartTalk(int login, const TALK_AUDIO_FORMAT* format, TalkDataCallback callback, void* user) {
  QELV_CALL(Qelv_StartTalk, 0, login, format, callback, user);
}

bool CAdapterLoader::StopTalk(int talk) { QELV_CALL(Qelv_StopTalk, false, talk, 0); }

int CAdapterLoader::SendTalkData(int talk, const char* frame, int length) {
  QELV_CALL(Qelv_SendTalkData, 0, talk, frame, length);
}

bool CAdapterLoader::GetDevConfig(int login, int command, int channel, void* buffer, int waitMs) {
  // The export takes eight arguments and the wrapper five: a null pointer goes in ahead of buffer,
  // and 0 and false follow waitMs.
  QELV_CALL(Qelv_GetDevConfig, false, login, command, channel, nullptr, buffer, waitMs, 0, false);
}

bool CAdapterLoader::SetDevConfig(int login, int command, int channel, const void* buffer, int flag) {
  QELV_CALL(Qelv_SetDevConfig, false, login, command, channel, buffer, flag, false);
}

bool CAdapterLoader::MakeKeyFrame(int login, int channel, int stream) {
  QELV_CALL(Qelv_MakeKeyFrame, false, login, channel, stream);
}

bool CAdapterLoader::SendPtzCtrl(int login, int channel, int command, void* params, int extra, int flag) {
  QELV_CALL(Qelv_SendPtzCtrl, false, login, channel, command, params, extra, flag, false);
}

int CAdapterLoader::QueryRecordFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user) {
  // The spelling "Recrod" is part of the exported name, which is looked up as text, so changing it
  // here would make the lookup fail. The failure value is -1 because 0 is the answer for an
  // accepted query.
  QELV_CALL(Qelv_QueryRecrodFile, -1, query, callback, user);
}

int CAdapterLoader::PlaybackByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                         PlaybackPosCallback pos, StreamDataCallback data, void* user) {
  QELV_CALL(Qelv_PlaybackByRecordFile, 0, login, channel, record, pos, data, user);
}

int CAdapterLoader::DownLoadByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                         const char* localFile, PlaybackPosCallback pos, void* user) {
  QELV_CALL(Qelv_DownLoadByRecordFile, 0, login, channel, record, localFile, pos, user);
}

int CAdapterLoader::PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback pos,
                                   StreamDataCallback data, void* user) {
  QELV_CALL(Qelv_PlaybackByTime, 0, login, channel, start, end, pos, data, user, nullptr);
}

bool CAdapterLoader::PlaybackControl(int handle, int direction, int level) {
  QELV_CALL(Qelv_PlaybackControl, false, handle, direction, level, 0, 0);
}

// The pause flag comes last, after two fixed zeros: PausePlayback(7, true) calls the export with
// 7, 0, 0, true.
bool CAdapterLoader::PausePlayback(int handle, bool pause) { QELV_CALL(Qelv_PausePlayback, false, handle, 0, 0, pause); }

bool CAdapterLoader::StopPlayback(int handle) { QELV_CALL(Qelv_StopPlayback, false, handle, 0, 0); }

bool CAdapterLoader::StopDownLoad(int handle) { QELV_CALL(Qelv_StopDownLoad, false, handle, 0, 0); }

bool CAdapterLoader::SeekPlayBack(int handle, int time, int byteOffset) {
  QELV_CALL(Qelv_SeekPlayBack, false, handle, time, byteOffset, 0, 0);
}

bool CAdapterLoader::SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs) {
  QELV_CALL(Qelv_SearchDevice, false, entries, count, timeoutMs);
}

void CAdapterLoader::SetMessageCallback(int kind, void* callback, void* user) {
  // The callback travels as a plain pointer because its signature depends on kind; the caller must
  // pass a function that fits the kind.
  if (auto fn = Resolve<PFN_Qelv_SetMessageCallback>("Qelv_SetMessageCallback")) fn(kind, callback, user);
}

bool CAdapterLoader::SynDeviceTime(int login) { QELV_CALL(Qelv_SynDeviceTime, false, login); }

bool CAdapterLoader::IoControl(int login, int type, void* value, int size) {
  QELV_CALL(Qelv_IoControl, false, login, type, value, size);
}

bool CAdapterLoader::InitP2PServerAddress(const char* server, int port, const char* user, const char* password,
                                          int flag) {
  QELV_CALL(QELV_InitP2PServerAddress, false, server, port, user, password, flag);
}

// Its callers take 0 and 1 as success, so a missing export answers -1.
int CAdapterLoader::SetConfigOverNet(const KD_CONFIG_NET_COMMON* net, int timeoutMs) {
  // sizeof does not evaluate its operand, so a null net is not read here; the size passed is that
  // of the structure.
  QELV_CALL(QELV_SetConfigOverNet, -1, 1, -1, net, static_cast<int>(sizeof(*net)), timeoutMs);
}

int CAdapterLoader::AudioEnableSend(int live, bool enable) { QELV_CALL(QELV_AudioEnableSend, 0, live, enable); }

int CAdapterLoader::DownLoadByTime(int login, int channel, int start, int end, const char* localFile,
                                   PlaybackPosCallback pos, void* user) {
  // Three values are fixed: 0 ahead of localFile, false after it, and 0 at the end.
  QELV_CALL(QELV_DownLoadByTime, 0, login, channel, start, end, 0, localFile, false, pos, user, 0);
}
