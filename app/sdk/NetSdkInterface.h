/*
 * Represents one loaded adapter under one protocol id. Construction resolves the entry points and
 * initialises the adapter, after which the call methods reach their functions through Export. The
 * object remembers no logins, streams or playbacks, so callers keep the numbers they get back and
 * hand them to later calls. It declares no destructor: ending logins and releasing the module
 * happen outside it.
 */
#pragma once
// The program's only road into a device adapter: one method per export, arguments passed on
// unchanged; an export the adapter lacks yields that call's failure value.
#include "SDK/include/AdapterInterface.h"

#include <QString>

#include <cstddef>
#include <vector>

// A forward declaration is enough for the reference in the constructor and keeps the settings
// header out of this one.
struct P2P_CONFIG;

class CNetSdkInterface {
public:
    // Initialises the adapter for `protocolId` and hands it the P2P service of the settings.
    CNetSdkInterface(int protocolId, void* module, const P2P_CONFIG& p2p);
    // A copy would stand for the same module with a table of its own, without having gone through
    // the initialisation.
    CNetSdkInterface(const CNetSdkInterface&) = delete;
    CNetSdkInterface& operator=(const CNetSdkInterface&) = delete;

    int ProtocolId() const { return m_protocolId; }
    // Hands out the raw module pointer without giving up or sharing ownership. The module must
    // stay loaded while this object is in use, since the table points into it.
    void* Module() const { return m_module; }
    bool IsInitialised() const { return m_initialised; }

    // The constructor has already made this call; calling it again reaches the adapter a second
    // time.
    bool Qelv_InitSDK(int protocolId);
    // Answers 0 when the adapter has no such export, so 0 cannot serve as a valid login.
    int Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                         LOGIN_DEVICE_INFO* info, int mode);
    void Qelv_Logout(int login);
    int Qelv_StartRealPlay(int login, int channel, int streamType, int reserved, StreamDataCallback callback,
                           void* user, int* error);
    int Qelv_StopRealPlay(int live, int login, int channel);
    int Qelv_StartTalk(int login, const void* audioFormat, TalkDataCallback callback, void* user);
    bool Qelv_StopTalk(int talk, int reserved);
    int Qelv_SendTalkData(int talk, const char* data, int length);
    // Returns false for an absent export, with the output buffer left as it was.
    bool Qelv_GetDevConfig(int login, int type, int channel, void* input, void* output, int waitMs, int reserved,
                           bool raw);
    bool Qelv_SetDevConfig(int login, int type, int channel, const void* buffer, int flag, bool raw);
    bool Qelv_SendPtzCtrl(int login, int channel, int command, void* params, int extra, int flag, bool raw);
    // 0 when the search started; -1 when the adapter has no search (0 would claim it started).
    int Qelv_QueryRecrodFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user);
    int Qelv_PlaybackByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                  PlaybackPosCallback posCallback, StreamDataCallback dataCallback, void* user);
    int Qelv_DownLoadByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                  const char* localFile, PlaybackPosCallback posCallback, void* user);
    int Qelv_PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback posCallback,
                            StreamDataCallback dataCallback, void* user, int window);
    bool Qelv_PlaybackControl(int handle, int code, int value, int reserved1, int reserved2);
    bool Qelv_PausePlayback(int handle, int reserved1, int reserved2, bool pause);
    bool Qelv_StopPlayback(int handle, int reserved1, int reserved2);
    bool Qelv_StopDownLoad(int handle, int reserved1, int reserved2);
    bool Qelv_SeekPlayBack(int handle, int time, int byteOffset, int reserved1, int reserved2);
    // Look at the result before the outputs, which an absent export leaves unwritten.
    bool Qelv_SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs);
    void Qelv_SetMessageCallback(int kind, void* callback, void* user);
    void Qelv_SynDeviceTime(int login);
    bool Qelv_IoControl(int login, int type, void* value, int size);
    bool QELV_InitP2PServerAddress(const char* server, int port, const char* user, const char* password, int type);
    // Callers take 0 and 1 as success, so a missing export answers -1.
    int QELV_SetConfigOverNet(int reserved1, int reserved2, const void* block, int size, int timeoutMs);
    bool QELV_AudioEnableSend(int live, bool enable);
    int QELV_DownLoadByTime(int login, int channel, int start, int end, int reserved, const char* localFile,
                            bool flag, PlaybackPosCallback posCallback, void* user, int reserved2);

private:
    // `index` must be a NetExport value below kNetExportCount, because the vector's operator[]
    // does no range check.
    void* Export(int index) const { return m_exports[static_cast<size_t>(index)]; }

    void* m_module;
    // Keeps the id given at construction; a later Qelv_InitSDK with another id does not change it.
    int m_protocolId;
    bool m_initialised = false;
    // One entry per NetExport value in the same order, filled during construction and only read
    // afterwards.
    std::vector<void*> m_exports;
};
