/*
 * Forwards typed calls to functions looked up by name in one adapter module. The constructor fills
 * the table of entry points, then initialises the adapter and passes on the P2P settings through
 * the same wrapper methods, so the table has to exist first. A call picks its slot by NetExport
 * index, casts it to the matching PFN type and names the value to return if the export is absent.
 * Integer results also pass through Printed, while bool and void calls leave no debug line.
 */
#include "app/sdk/NetSdkInterface.h"

#include "app/core/settings/ConfigInfo.h"
#include "app/core/util/DebugPrint.h"
#include "app/sdk/SdkProcAddress.h"

#include <cstdint>

namespace {

// The exports the wrapper calls, in the order of kNetExportNames.
enum NetExport {
    // Each enumerator is an index into kNetExportNames and m_exports: kLogout is 2, and entry 2 is
    // "Qelv_Logout". A new export goes at the same place in both lists, before kNetExportCount.
    kInitSDK, kLoginDevice, kLogout, kStartRealPlay, kStopRealPlay, kStartTalk, kStopTalk, kSendTalkData,
    kGetDevConfig, kSetDevConfig, kSendPtzCtrl, kQueryRecrodFile, kPlaybackByRecordFile, kDownLoadByRecordFile,
    kPlaybackByTime, kPlaybackControl, kPausePlayback, kStopPlayback, kStopDownLoad, kSeekPlayBack, kSearchDevice,
    kSetMessageCallback, kSynDeviceTime, kIoControl, kInitP2PServerAddress, kSetConfigOverNet, kAudioEnableSend,
    kDownLoadByTime, kNetExportCount
};

// These strings are what is looked up in the module, so the spelling "Recrod" and the two prefixes
// Qelv_ and QELV_ have to stay as the adapter exports them.
const char* const kNetExportNames[] = {
    "Qelv_InitSDK", "Qelv_LoginDevice", "Qelv_Logout", "Qelv_StartRealPlay", "Qelv_StopRealPlay",
    "Qelv_StartTalk", "Qelv_StopTalk", "Qelv_SendTalkData", "Qelv_GetDevConfig", "Qelv_SetDevConfig",
    "Qelv_SendPtzCtrl", "Qelv_QueryRecrodFile", "Qelv_PlaybackByRecordFile", "Qelv_DownLoadByRecordFile",
    "Qelv_PlaybackByTime", "Qelv_PlaybackControl", "Qelv_PausePlayback", "Qelv_StopPlayback", "Qelv_StopDownLoad",
    "Qelv_SeekPlayBack", "Qelv_SearchDevice", "Qelv_SetMessageCallback", "Qelv_SynDeviceTime", "Qelv_IoControl",
    "QELV_InitP2PServerAddress", "QELV_SetConfigOverNet", "QELV_AudioEnableSend", "QELV_DownLoadByTime",
};
// Catches a missing or extra name, but not two swapped ones. Those would still compile and call a
// function through the wrong signature.
static_assert(sizeof(kNetExportNames) / sizeof(kNetExportNames[0]) == kNetExportCount, "one name per export");

// The debug line the program writes after every int-valued adapter call.
int Printed(int result)
{
    // Returns the value unchanged, so it can wrap a call inside a return. A result of -1 prints as
    // nine dashes and a 1, since its minus sign joins the eight of the format.
    DebugPrint("--------%d\n", result);
    return result;
}

}  // namespace

// Looks nothing up now: the table was filled when the wrapper was built.
#define NET_EXPORT(name, index, failure, ...) \
    CallSdkExport<PFN_##name>(Export(index), failure, __VA_ARGS__)

CNetSdkInterface::CNetSdkInterface(int protocolId, void* module, const P2P_CONFIG& p2p)
    : m_module(module), m_protocolId(protocolId),
      m_exports(ResolveSdkExports(module, kNetExportNames, kNetExportCount))
{
    // Uses m_exports, which the initialiser list has already filled. Moving the lookup into the
    // body below this call would leave it an empty table.
    Qelv_InitSDK(protocolId);
    m_initialised = true;
    // The pointers passed below lead into these local arrays and end with the constructor. An
    // empty setting arrives as an empty C string, not as null.
    const QByteArray server = p2p.strServer.toUtf8();
    const QByteArray login = p2p.strLoginName.toUtf8();
    const QByteArray password = p2p.strPassword.toUtf8();
    QELV_InitP2PServerAddress(server.constData(), p2p.nPort, login.constData(), password.constData(), p2p.nType);
}

bool CNetSdkInterface::Qelv_InitSDK(int protocolId)
{
    return NET_EXPORT(Qelv_InitSDK, kInitSDK, false, protocolId);
}

int CNetSdkInterface::Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                                       LOGIN_DEVICE_INFO* info, int mode)
{
    // Without the export the result is 0 and `info` is left as the caller set it, so the result
    // has to be looked at before the structure.
    return Printed(NET_EXPORT(Qelv_LoginDevice, kLoginDevice, 0, address, port, user, password, info, mode));
}

void CNetSdkInterface::Qelv_Logout(int login)
{
    // With no result there is no failure value to name, hence CallSdkProcedure in place of
    // NET_EXPORT.
    CallSdkProcedure<PFN_Qelv_Logout>(Export(kLogout), login);
}

int CNetSdkInterface::Qelv_StartRealPlay(int login, int channel, int streamType, int reserved,
                                         StreamDataCallback callback, void* user, int* error)
{
    // The wrapper keeps no hold on `user`; the caller must keep what it points to alive for as
    // long as the adapter may call back. `error` stays unwritten when the export is absent.
    return Printed(NET_EXPORT(Qelv_StartRealPlay, kStartRealPlay, 0, login, channel, streamType, reserved, callback,
                              user, error));
}

int CNetSdkInterface::Qelv_StopRealPlay(int live, int login, int channel)
{
    // Unlike the other stop calls, this one returns an int, so its result is printed.
    return Printed(NET_EXPORT(Qelv_StopRealPlay, kStopRealPlay, 0, live, login, channel));
}

int CNetSdkInterface::Qelv_StartTalk(int login, const void* audioFormat, TalkDataCallback callback, void* user)
{
    // The format is untyped here, so the compiler cannot check that it has the layout the adapter
    // reads.
    return Printed(NET_EXPORT(Qelv_StartTalk, kStartTalk, 0, login, audioFormat, callback, user));
}

bool CNetSdkInterface::Qelv_StopTalk(int talk, int reserved)
{
    return NET_EXPORT(Qelv_StopTalk, kStopTalk, false, talk, reserved);
}

int CNetSdkInterface::Qelv_SendTalkData(int talk, const char* data, int length)
{
    return Printed(NET_EXPORT(Qelv_SendTalkData, kSendTalkData, 0, talk, data, length));
}

bool CNetSdkInterface::Qelv_GetDevConfig(int login, int type, int channel, void* input, void* output, int waitMs,
                                         int reserved, bool raw)
{
    // Both buffers cross as untyped pointers. Matching them to `type` is up to the caller, and
    // `output` is untouched when the export is absent.
    return NET_EXPORT(Qelv_GetDevConfig, kGetDevConfig, false, login, type, channel, input, output, waitMs, reserved,
                      raw);
}

bool CNetSdkInterface::Qelv_SetDevConfig(int login, int type, int channel, const void* buffer, int flag, bool raw)
{
    // Because false also stands for an absent export, it does not by itself tell that the adapter
    // was asked.
    return NET_EXPORT(Qelv_SetDevConfig, kSetDevConfig, false, login, type, channel, buffer, flag, raw);
}

bool CNetSdkInterface::Qelv_SendPtzCtrl(int login, int channel, int command, void* params, int extra, int flag,
                                        bool raw)
{
    return NET_EXPORT(Qelv_SendPtzCtrl, kSendPtzCtrl, false, login, channel, command, params, extra, flag, raw);
}

int CNetSdkInterface::Qelv_QueryRecrodFile(const KD_Record_Query_Info* query, RecordQueryCallback callback,
                                           void* user)
{
    return Printed(NET_EXPORT(Qelv_QueryRecrodFile, kQueryRecrodFile, -1, query, callback, user));
}

int CNetSdkInterface::Qelv_PlaybackByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                                PlaybackPosCallback posCallback, StreamDataCallback dataCallback,
                                                void* user)
{
    // One `user` value serves both callbacks, so the position and the data handler have to expect
    // the same object.
    return Printed(NET_EXPORT(Qelv_PlaybackByRecordFile, kPlaybackByRecordFile, 0, login, channel, record,
                              posCallback, dataCallback, user));
}

int CNetSdkInterface::Qelv_DownLoadByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                                const char* localFile, PlaybackPosCallback posCallback, void* user)
{
    // The path goes on as raw bytes with no conversion, so its encoding is settled by the caller.
    return Printed(NET_EXPORT(Qelv_DownLoadByRecordFile, kDownLoadByRecordFile, 0, login, channel, record,
                              localFile, posCallback, user));
}

int CNetSdkInterface::Qelv_PlaybackByTime(int login, int channel, int start, int end,
                                          PlaybackPosCallback posCallback, StreamDataCallback dataCallback,
                                          void* user, int window)
{
    // The window travels as the adapter's pointer-sized argument; no adapter reads it.
    void* windowArg = reinterpret_cast<void*>(static_cast<intptr_t>(window));
    return Printed(NET_EXPORT(Qelv_PlaybackByTime, kPlaybackByTime, 0, login, channel, start, end, posCallback,
                              dataCallback, user, windowArg));
}

bool CNetSdkInterface::Qelv_PlaybackControl(int handle, int code, int value, int reserved1, int reserved2)
{
    return NET_EXPORT(Qelv_PlaybackControl, kPlaybackControl, false, handle, code, value, reserved1, reserved2);
}

bool CNetSdkInterface::Qelv_PausePlayback(int handle, int reserved1, int reserved2, bool pause)
{
    return NET_EXPORT(Qelv_PausePlayback, kPausePlayback, false, handle, reserved1, reserved2, pause);
}

bool CNetSdkInterface::Qelv_StopPlayback(int handle, int reserved1, int reserved2)
{
    // Takes only the handle that starting returned; the wrapper keeps no list of running playbacks
    // that it could check it against.
    return NET_EXPORT(Qelv_StopPlayback, kStopPlayback, false, handle, reserved1, reserved2);
}

bool CNetSdkInterface::Qelv_StopDownLoad(int handle, int reserved1, int reserved2)
{
    return NET_EXPORT(Qelv_StopDownLoad, kStopDownLoad, false, handle, reserved1, reserved2);
}

bool CNetSdkInterface::Qelv_SeekPlayBack(int handle, int time, int byteOffset, int reserved1, int reserved2)
{
    // Both a time and a byte offset are passed on; the wrapper does not choose between them.
    return NET_EXPORT(Qelv_SeekPlayBack, kSeekPlayBack, false, handle, time, byteOffset, reserved1, reserved2);
}

bool CNetSdkInterface::Qelv_SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs)
{
    // If the export is absent, neither `entries` nor `count` is written. A caller that reads the
    // count regardless must have set it beforehand.
    return NET_EXPORT(Qelv_SearchDevice, kSearchDevice, false, entries, count, timeoutMs);
}

void CNetSdkInterface::Qelv_SetMessageCallback(int kind, void* callback, void* user)
{
    // The callback travels as void*, so a function whose signature does not fit `kind` still
    // compiles.
    CallSdkProcedure<PFN_Qelv_SetMessageCallback>(Export(kSetMessageCallback), kind, callback, user);
}

void CNetSdkInterface::Qelv_SynDeviceTime(int login)
{
    CallSdkProcedure<PFN_Qelv_SynDeviceTime>(Export(kSynDeviceTime), login);
}

bool CNetSdkInterface::Qelv_IoControl(int login, int type, void* value, int size)
{
    // `size` must describe the buffer behind `value`, as nothing here compares the two.
    return NET_EXPORT(Qelv_IoControl, kIoControl, false, login, type, value, size);
}

bool CNetSdkInterface::QELV_InitP2PServerAddress(const char* server, int port, const char* user,
                                                 const char* password, int type)
{
    // Also called from the constructor, after Qelv_InitSDK.
    return NET_EXPORT(QELV_InitP2PServerAddress, kInitP2PServerAddress, false, server, port, user, password, type);
}

int CNetSdkInterface::QELV_SetConfigOverNet(int reserved1, int reserved2, const void* block, int size,
                                            int timeoutMs)
{
    // The cast is needed because C++ does not turn a void pointer into a typed one by itself. It
    // checks nothing, so the block must really be a KD_CONFIG_NET_COMMON.
    return Printed(NET_EXPORT(QELV_SetConfigOverNet, kSetConfigOverNet, -1, reserved1, reserved2,
                              static_cast<const KD_CONFIG_NET_COMMON*>(block), size, timeoutMs));
}

bool CNetSdkInterface::QELV_AudioEnableSend(int live, bool enable)
{
    // The export's result is compared with 0 to make a bool: any nonzero value, negative ones
    // included, becomes true, and the failure value 0 becomes false.
    return NET_EXPORT(QELV_AudioEnableSend, kAudioEnableSend, 0, live, enable) != 0;
}

int CNetSdkInterface::QELV_DownLoadByTime(int login, int channel, int start, int end, int reserved,
                                          const char* localFile, bool flag, PlaybackPosCallback posCallback,
                                          void* user, int reserved2)
{
    // Answers 0 when the export is absent, as Qelv_DownLoadByRecordFile does, so callers can test
    // both kinds of download alike.
    return Printed(NET_EXPORT(QELV_DownLoadByTime, kDownLoadByTime, 0, login, channel, start, end, reserved,
                              localFile, flag, posCallback, user, reserved2));
}
