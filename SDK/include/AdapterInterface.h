#pragma once
// The contract between the program and every device adapter plug-in: the exports (plain C
// functions, looked up by name at every call), the callbacks adapters call from their own threads,
// the fixed-size records that cross the boundary, and the message, error and command codes.
// Records keep their documented sizes and offsets; none of them holds an address.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#define QELV_EXPORT extern "C" __attribute__((visibility("default")))

// ---- Callbacks (the caller's user pointer is always the last argument) ----

// Stream data: dataType 1 key-frame header, 3 other-frame header or video bytes, 10 audio header
// or audio bytes (see StreamFrame.h). The buffer is valid only during the call.
typedef int (*StreamDataCallback)(int handle, int dataType, const void* buffer, int length, void* user);
// Playback or download position; done -1 = finished or stalled, -2 = local file not writable.
typedef void (*PlaybackPosCallback)(int handle, int total, int done, void* user);
struct KD_Record_Result_Info;
// Record search result, called exactly once per accepted query; count -1 = the search failed.
typedef void (*RecordQueryCallback)(const KD_Record_Result_Info* records, int count, void* user);
// Device audio during a talk session; reserved is 0.
typedef void (*TalkDataCallback)(int talkHandle, const void* buffer, int length, int reserved, void* user);
// Device alarm or state message: buffer is a per-channel state block (byte i = channel i + 1).
typedef void (*MessageCallback)(int login, int code, const void* buffer, int length, void* user);
// The connection to a logged-in device was lost.
typedef void (*ConnectionCallback)(int login, const char* address, int port, void* user);

// ---- Codes ----

// Kinds of Qelv_SetMessageCallback.
enum QelvCallbackKind {
  QELV_CALLBACK_MESSAGE = 0,     // a MessageCallback
  QELV_CALLBACK_CONNECTION = 3,  // a ConnectionCallback
  QELV_CALLBACK_LIVE_EVENT = 10, // registered by the program, delivered by no adapter
};

// Codes of MessageCallback.
enum QelvMessageCode {
  QELV_MSG_ALARM_INPUT = 0,
  QELV_MSG_MOTION = 1,
  QELV_MSG_VIDEO_COVER = 2,
  QELV_MSG_VIDEO_LOSS = 3,
  QELV_MSG_DISK_FULL = 4,
  QELV_MSG_DISK_ERROR = 5,
  QELV_MSG_OTHER_ALARM = 10,
};
// Largest state block a MessageCallback receives.
inline constexpr int kQelvMessageBlockSize = 32;

// Errors written through the int* of Qelv_StartRealPlay.
inline constexpr int kQelvErrorStreamOpen = -10009;    // not opened or device unreachable (default)
inline constexpr int kQelvErrorStreamRefused = -11202; // the device refused the stream

// Position values of PlaybackPosCallback's done argument.
inline constexpr int kQelvPosFinished = -1;
inline constexpr int kQelvPosWriteFailed = -2;

// Stream types of Qelv_StartRealPlay.
inline constexpr int kQelvMainStream = 1;
inline constexpr int kQelvSubStream = 2;

// Configuration commands of Qelv_GetDevConfig / Qelv_SetDevConfig.
enum QelvConfigCommand {
  QELV_CFG_CHANNEL_NAME = 1,   // KD_CHANNELNAME_CFG
  QELV_CFG_TALK_CAPS = 2,      // TALK_AUDIO_CAPS
  QELV_CFG_DECODER_SCREEN = 5, // 2624-byte decoder screen-division block
  QELV_CFG_STREAM = 6,
  QELV_CFG_NET = 41,           // KD_NET_CONFIGURE
  QELV_CFG_DECODER_TOUR = 49,  // 678,660-byte decoder channel-tour block
  QELV_CFG_STREAM_EX = 51,
};

// Login modes (last argument of Qelv_LoginDevice).
inline constexpr int kQelvLoginByAddress = 0;
inline constexpr int kQelvLoginConfig = 65537;

// Entries of the array passed to Qelv_SearchDevice.
inline constexpr int kQelvMaxSearchEntries = 100;

// ---- Records ----

// In/out argument of Qelv_LoginDevice.
struct LOGIN_DEVICE_INFO {
  int TotalChannel;     // video channels
  int AlarmChannel;     // alarm inputs
  int AlarmOutChannel;  // alarm outputs
  int AudioChannel;     // channels below this number have audio
  int DigitChannel;     // digital (network) channels
  int TalkChannel;      // above 0: the device offers talk
  int Reserved;
  int DevType;
  unsigned char CfgLoginFlag;
  unsigned char ExtFlag;
  unsigned char Padding[2];
};
static_assert(sizeof(LOGIN_DEVICE_INFO) == 36, "LOGIN_DEVICE_INFO is 36 bytes");
static_assert(offsetof(LOGIN_DEVICE_INFO, DevType) == 28, "DevType at 28");
static_assert(offsetof(LOGIN_DEVICE_INFO, CfgLoginFlag) == 32, "CfgLoginFlag at 32");

// A record search (the adapter copies it).
struct KD_Record_Query_Info {
  unsigned char bPicture;  // nonzero: search pictures instead of recordings
  unsigned char Padding[3];
  int Reserved0;
  int LoginHandle;
  int DeviceId;
  int Channel;
  int StartTime;  // time_t
  int EndTime;    // time_t
  int RecordType;
  int MaxCount;
  unsigned char Reserved1[260];
};
static_assert(sizeof(KD_Record_Query_Info) == 296, "KD_Record_Query_Info is 296 bytes");
static_assert(offsetof(KD_Record_Query_Info, LoginHandle) == 8, "LoginHandle at 8");
static_assert(offsetof(KD_Record_Query_Info, MaxCount) == 32, "MaxCount at 32");

// One found recording.
struct KD_Record_Result_Info {
  int DeviceId;
  unsigned char bLocal;      // 1 for entries of the local recording index; adapters write 0
  unsigned char bPicture;    // 1 for a picture
  unsigned char RecordType;  // program's numbering; 255 = unknown
  unsigned char Channel;
  int Reserved0;
  int StartTime;  // time_t
  int EndTime;    // time_t
  char FileName[256];
  int FileSize;
  char DeviceAddress[256];
  int VendorValueA;
  int VendorValueB;
  int Reserved1;
  int VendorValueC;
};
static_assert(sizeof(KD_Record_Result_Info) == 552, "KD_Record_Result_Info is 552 bytes");
static_assert(offsetof(KD_Record_Result_Info, StartTime) == 12, "StartTime at 12");
static_assert(offsetof(KD_Record_Result_Info, FileName) == 20, "FileName at 20");
static_assert(offsetof(KD_Record_Result_Info, FileSize) == 276, "FileSize at 276");
static_assert(offsetof(KD_Record_Result_Info, DeviceAddress) == 280, "DeviceAddress at 280");
static_assert(offsetof(KD_Record_Result_Info, VendorValueA) == 536, "VendorValueA at 536");
static_assert(offsetof(KD_Record_Result_Info, VendorValueC) == 548, "VendorValueC at 548");

// The network block of a found device.
struct KD_CONFIG_NET_COMMON {
  unsigned char Reserved0[68];
  unsigned char SubnetMask[4];
  unsigned char Gateway[4];
  unsigned char Reserved1[68];
};
static_assert(sizeof(KD_CONFIG_NET_COMMON) == 144, "KD_CONFIG_NET_COMMON is 144 bytes");
static_assert(offsetof(KD_CONFIG_NET_COMMON, SubnetMask) == 68, "SubnetMask at 68");

// One device found by Qelv_SearchDevice.
struct KD_SEARCH_DEVICE_INFO {
  char Name[64];
  char IpAddress[32];
  char UserName[64];
  char Password[64];
  int Port;
  char Mac[40];
  int DevType;
  int ProtocolId;
  KD_CONFIG_NET_COMMON Net;
};
static_assert(sizeof(KD_SEARCH_DEVICE_INFO) == 420, "KD_SEARCH_DEVICE_INFO is 420 bytes");
static_assert(offsetof(KD_SEARCH_DEVICE_INFO, Port) == 224, "Port at 224");
static_assert(offsetof(KD_SEARCH_DEVICE_INFO, Mac) == 228, "Mac at 228");
static_assert(offsetof(KD_SEARCH_DEVICE_INFO, Net) == 276, "Net at 276");

// Configuration command 41: a device's network settings.
struct KD_NET_CONFIGURE {
  char IpAddress[16];
  unsigned char Reserved0[4];
  char SubnetMask[16];
  unsigned char Reserved1[4];
  char Gateway[16];
  unsigned char Reserved2[4];
  char Extra[32];
  int Port;
  int Reserved3;
  int Port2;
  int ReadOk;
  int Reserved4;
};
static_assert(sizeof(KD_NET_CONFIGURE) == 112, "KD_NET_CONFIGURE is 112 bytes");
static_assert(offsetof(KD_NET_CONFIGURE, SubnetMask) == 20, "SubnetMask at 20");
static_assert(offsetof(KD_NET_CONFIGURE, Gateway) == 40, "Gateway at 40");
static_assert(offsetof(KD_NET_CONFIGURE, Extra) == 60, "Extra at 60");
static_assert(offsetof(KD_NET_CONFIGURE, Port) == 92, "Port at 92");
static_assert(offsetof(KD_NET_CONFIGURE, Port2) == 100, "Port2 at 100");
static_assert(offsetof(KD_NET_CONFIGURE, ReadOk) == 104, "ReadOk at 104");

// Configuration command 1: the names of 32 channels (UTF-8).
inline constexpr int kQelvChannelNameEntries = 32;
inline constexpr int kQelvChannelNameBytes = 128;
struct KD_CHANNELNAME_ENTRY {
  int Index;
  char Name[kQelvChannelNameBytes];
};
struct KD_CHANNELNAME_CFG {
  KD_CHANNELNAME_ENTRY Channels[kQelvChannelNameEntries];
};
static_assert(sizeof(KD_CHANNELNAME_ENTRY) == 132, "KD_CHANNELNAME_ENTRY is 132 bytes");
static_assert(sizeof(KD_CHANNELNAME_CFG) == 4224, "KD_CHANNELNAME_CFG is 4224 bytes");

// Configuration command 2: the talk formats a device offers; one entry is the format that
// Qelv_StartTalk receives. Audio types: 0 and 1 PCM, 2 G.711 A-law, 4 G.711 mu-law.
inline constexpr int kQelvMaxTalkFormats = 68;
struct TALK_AUDIO_FORMAT {
  int AudioType;
  int BitsPerSample;
  int SampleRate;
  int Reserved;
};
struct TALK_AUDIO_CAPS {
  int Count;
  TALK_AUDIO_FORMAT Formats[kQelvMaxTalkFormats];
};
static_assert(sizeof(TALK_AUDIO_FORMAT) == 16, "TALK_AUDIO_FORMAT is 16 bytes");
static_assert(sizeof(TALK_AUDIO_CAPS) == 1092, "TALK_AUDIO_CAPS is 1092 bytes");

// ---- Exports (27; every adapter exports these names and no others are looked up) ----

QELV_EXPORT bool Qelv_InitSDK(int protocolId);
QELV_EXPORT void Qelv_UnInitSDK();
QELV_EXPORT int Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                                 LOGIN_DEVICE_INFO* info, int mode);
QELV_EXPORT int Qelv_Logout(int login);
QELV_EXPORT int Qelv_StartRealPlay(int login, int channel, int streamType, int reserved, StreamDataCallback callback,
                                   void* user, int* error);
QELV_EXPORT int Qelv_StopRealPlay(int live, int login, int channel);
QELV_EXPORT int Qelv_StartTalk(int login, const void* talkFormat, TalkDataCallback callback, void* user);
QELV_EXPORT bool Qelv_StopTalk(int talk, int reserved);
QELV_EXPORT int Qelv_SendTalkData(int talk, const char* frame, int length);
QELV_EXPORT bool Qelv_GetDevConfig(int login, int command, int channel, void* reserved, void* buffer, int waitMs,
                                   int reserved2, bool raw);
QELV_EXPORT bool Qelv_SetDevConfig(int login, int command, int channel, const void* buffer, int flag, bool raw);
QELV_EXPORT bool Qelv_MakeKeyFrame(int login, int channel, int stream);
QELV_EXPORT bool Qelv_SendPtzCtrl(int login, int channel, int command, void* params, int extra, int flag, bool raw);
QELV_EXPORT int Qelv_QueryRecrodFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user);
QELV_EXPORT int Qelv_PlaybackByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                          PlaybackPosCallback posCallback, StreamDataCallback dataCallback,
                                          void* user);
QELV_EXPORT int Qelv_DownLoadByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                          const char* localFile, PlaybackPosCallback posCallback, void* user);
QELV_EXPORT int Qelv_PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback posCallback,
                                    StreamDataCallback dataCallback, void* user, void* window);
QELV_EXPORT bool Qelv_PlaybackControl(int handle, int direction, int level, int reserved1, int reserved2);
QELV_EXPORT bool Qelv_PausePlayback(int handle, int reserved1, int reserved2, bool pause);
QELV_EXPORT bool Qelv_StopPlayback(int handle, int reserved1, int reserved2);
QELV_EXPORT bool Qelv_StopDownLoad(int handle, int reserved1, int reserved2);
QELV_EXPORT bool Qelv_SeekPlayBack(int handle, int time, int byteOffset, int reserved1, int reserved2);
QELV_EXPORT bool Qelv_SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs);
QELV_EXPORT void Qelv_SetMessageCallback(int kind, void* callback, void* user);
QELV_EXPORT bool Qelv_SynDeviceTime(int login);
QELV_EXPORT bool Qelv_IoControl(int login, int type, void* value, int size);
QELV_EXPORT bool QELV_InitP2PServerAddress(const char* server, int port, const char* user, const char* password,
                                           int flag);

// Pointer types of the exports as the program resolves them by name. The signatures carry the
// program's full argument lists; an adapter ignores the arguments it does not need.
typedef bool (*PFN_Qelv_InitSDK)(int);
typedef void (*PFN_Qelv_UnInitSDK)();
typedef int (*PFN_Qelv_LoginDevice)(const char*, int, const char*, const char*, LOGIN_DEVICE_INFO*, int);
typedef int (*PFN_Qelv_Logout)(int);
typedef int (*PFN_Qelv_StartRealPlay)(int, int, int, int, StreamDataCallback, void*, int*);
typedef int (*PFN_Qelv_StopRealPlay)(int, int, int);
typedef int (*PFN_Qelv_StartTalk)(int, const void*, TalkDataCallback, void*);
typedef bool (*PFN_Qelv_StopTalk)(int, int);
typedef int (*PFN_Qelv_SendTalkData)(int, const char*, int);
typedef bool (*PFN_Qelv_GetDevConfig)(int, int, int, void*, void*, int, int, bool);
typedef bool (*PFN_Qelv_SetDevConfig)(int, int, int, const void*, int, bool);
typedef bool (*PFN_Qelv_MakeKeyFrame)(int, int, int);
typedef bool (*PFN_Qelv_SendPtzCtrl)(int, int, int, void*, int, int, bool);
typedef int (*PFN_Qelv_QueryRecrodFile)(const KD_Record_Query_Info*, RecordQueryCallback, void*);
typedef int (*PFN_Qelv_PlaybackByRecordFile)(int, int, const KD_Record_Result_Info*, PlaybackPosCallback,
                                             StreamDataCallback, void*);
typedef int (*PFN_Qelv_DownLoadByRecordFile)(int, int, const KD_Record_Result_Info*, const char*,
                                             PlaybackPosCallback, void*);
typedef int (*PFN_Qelv_PlaybackByTime)(int, int, int, int, PlaybackPosCallback, StreamDataCallback, void*, void*);
typedef bool (*PFN_Qelv_PlaybackControl)(int, int, int, int, int);
typedef bool (*PFN_Qelv_PausePlayback)(int, int, int, bool);
typedef bool (*PFN_Qelv_StopPlayback)(int, int, int);
typedef bool (*PFN_Qelv_StopDownLoad)(int, int, int);
typedef bool (*PFN_Qelv_SeekPlayBack)(int, int, int, int, int);
typedef bool (*PFN_Qelv_SearchDevice)(KD_SEARCH_DEVICE_INFO*, int*, int);
typedef void (*PFN_Qelv_SetMessageCallback)(int, void*, void*);
typedef bool (*PFN_Qelv_SynDeviceTime)(int);
typedef bool (*PFN_Qelv_IoControl)(int, int, void*, int);
typedef bool (*PFN_QELV_InitP2PServerAddress)(const char*, int, const char*, const char*, int);

#define QELV_CHECK_EXPORT_TYPE(name) \
  static_assert(std::is_same_v<decltype(&name), PFN_##name>, #name " matches its pointer type")
QELV_CHECK_EXPORT_TYPE(Qelv_InitSDK);
QELV_CHECK_EXPORT_TYPE(Qelv_UnInitSDK);
QELV_CHECK_EXPORT_TYPE(Qelv_LoginDevice);
QELV_CHECK_EXPORT_TYPE(Qelv_Logout);
QELV_CHECK_EXPORT_TYPE(Qelv_StartRealPlay);
QELV_CHECK_EXPORT_TYPE(Qelv_StopRealPlay);
QELV_CHECK_EXPORT_TYPE(Qelv_StartTalk);
QELV_CHECK_EXPORT_TYPE(Qelv_StopTalk);
QELV_CHECK_EXPORT_TYPE(Qelv_SendTalkData);
QELV_CHECK_EXPORT_TYPE(Qelv_GetDevConfig);
QELV_CHECK_EXPORT_TYPE(Qelv_SetDevConfig);
QELV_CHECK_EXPORT_TYPE(Qelv_MakeKeyFrame);
QELV_CHECK_EXPORT_TYPE(Qelv_SendPtzCtrl);
QELV_CHECK_EXPORT_TYPE(Qelv_QueryRecrodFile);
QELV_CHECK_EXPORT_TYPE(Qelv_PlaybackByRecordFile);
QELV_CHECK_EXPORT_TYPE(Qelv_DownLoadByRecordFile);
QELV_CHECK_EXPORT_TYPE(Qelv_PlaybackByTime);
QELV_CHECK_EXPORT_TYPE(Qelv_PlaybackControl);
QELV_CHECK_EXPORT_TYPE(Qelv_PausePlayback);
QELV_CHECK_EXPORT_TYPE(Qelv_StopPlayback);
QELV_CHECK_EXPORT_TYPE(Qelv_StopDownLoad);
QELV_CHECK_EXPORT_TYPE(Qelv_SeekPlayBack);
QELV_CHECK_EXPORT_TYPE(Qelv_SearchDevice);
QELV_CHECK_EXPORT_TYPE(Qelv_SetMessageCallback);
QELV_CHECK_EXPORT_TYPE(Qelv_SynDeviceTime);
QELV_CHECK_EXPORT_TYPE(Qelv_IoControl);
QELV_CHECK_EXPORT_TYPE(QELV_InitP2PServerAddress);
#undef QELV_CHECK_EXPORT_TYPE

// The names of the 27 exports, in the order above.
inline constexpr const char* kQelvExportNames[] = {
    "Qelv_InitSDK",          "Qelv_UnInitSDK",        "Qelv_LoginDevice",          "Qelv_Logout",
    "Qelv_StartRealPlay",    "Qelv_StopRealPlay",     "Qelv_StartTalk",            "Qelv_StopTalk",
    "Qelv_SendTalkData",     "Qelv_GetDevConfig",     "Qelv_SetDevConfig",         "Qelv_MakeKeyFrame",
    "Qelv_SendPtzCtrl",      "Qelv_QueryRecrodFile",  "Qelv_PlaybackByRecordFile", "Qelv_DownLoadByRecordFile",
    "Qelv_PlaybackByTime",   "Qelv_PlaybackControl",  "Qelv_PausePlayback",        "Qelv_StopPlayback",
    "Qelv_StopDownLoad",     "Qelv_SeekPlayBack",     "Qelv_SearchDevice",         "Qelv_SetMessageCallback",
    "Qelv_SynDeviceTime",    "Qelv_IoControl",        "QELV_InitP2PServerAddress",
};
static_assert(sizeof(kQelvExportNames) / sizeof(kQelvExportNames[0]) == 27, "27 exports");

// Asked for by the program, exported by none of the adapters of this system.
typedef int (*PFN_QELV_SetConfigOverNet)(int, int, const KD_CONFIG_NET_COMMON*, int, int);
typedef int (*PFN_QELV_AudioEnableSend)(int, bool);
typedef int (*PFN_QELV_DownLoadByTime)(int, int, int, int, int, const char*, bool, PlaybackPosCallback, void*, int);
