#pragma once
// netsdk: the network library of SK devices (here over the simulated device world). Plain C
// calls bound by name; handles are ints, 0 (or less) meaning failure. Callbacks run on the
// library's own threads and never after the call that ends their session has returned.
#include <cstddef>
#include <cstdint>

#define SKNET_API extern "C" __attribute__((visibility("default")))

// ---- Records ----

// A local date and time.
struct SK_TIME {
  int32_t year, month, day, hour, minute, second;
};
static_assert(sizeof(SK_TIME) == 24, "SK_TIME is 24 bytes");

// What a login tells about the device.
struct SK_DEVICE_BLOCK {
  char serial[48];
  uint8_t alarmInputs;
  uint8_t alarmOutputs;
  uint8_t disks;
  uint8_t deviceType;
  uint8_t videoChannels;
};
static_assert(sizeof(SK_DEVICE_BLOCK) == 53, "SK_DEVICE_BLOCK is 53 bytes");

// Configuration command 1 with a buffer of this size: device attributes.
struct SK_DEVICE_ATTRIBUTES {
  uint8_t reserved0[182];
  uint8_t audioChannels;  // channels below this number carry audio
  uint8_t talkChannels;   // above 0: the device talks
  uint8_t reserved1[28];
};
static_assert(sizeof(SK_DEVICE_ATTRIBUTES) == 212, "SK_DEVICE_ATTRIBUTES is 212 bytes");

// Configuration command 1 with a buffer of SK_CHANNEL_BLOCK size: the channels' settings.
inline constexpr int kSkChannelEntries = 32;
struct SK_CHANNEL_CONFIG {
  int32_t channel;
  char name[64];  // GB2312
  uint8_t reserved[272];
};
struct SK_CHANNEL_BLOCK {
  SK_CHANNEL_CONFIG channels[kSkChannelEntries];
};
static_assert(sizeof(SK_CHANNEL_CONFIG) == 340, "SK_CHANNEL_CONFIG is 340 bytes");
static_assert(sizeof(SK_CHANNEL_BLOCK) == 10880, "SK_CHANNEL_BLOCK is 10880 bytes");

// State query 9: the talk formats the device accepts. Types: 2 G.711 A-law, 4 G.711 mu-law.
inline constexpr int kSkMaxTalkFormats = 64;
struct SK_TALK_FORMAT {
  int32_t type;
  int32_t bitsPerSample;
  int32_t sampleRate;
  uint8_t reserved[64];
};
struct SK_TALK_FORMAT_LIST {
  int32_t count;
  SK_TALK_FORMAT formats[kSkMaxTalkFormats];
  uint8_t reserved[64];
};
static_assert(sizeof(SK_TALK_FORMAT) == 76, "SK_TALK_FORMAT is 76 bytes");
static_assert(sizeof(SK_TALK_FORMAT_LIST) == 4932, "SK_TALK_FORMAT_LIST is 4932 bytes");

// Configuration command 2 (channel 0): the network block.
#pragma pack(push, 1)
struct SK_NET_BLOCK {
  uint8_t reserved0[22];
  uint16_t port;
  uint16_t secondPort;
  uint8_t reserved1[6];
  char ip[16];
  char mask[16];
  char gateway[16];
  uint8_t reserved2[4];
  char extra[32];
  uint8_t reserved3[1736];
};
#pragma pack(pop)
static_assert(sizeof(SK_NET_BLOCK) == 1852, "SK_NET_BLOCK is 1852 bytes");
static_assert(offsetof(SK_NET_BLOCK, ip) == 32 && offsetof(SK_NET_BLOCK, extra) == 84, "SK_NET_BLOCK offsets");

// One recording of a record query; play and download calls take it back.
struct SK_RECORD_FILE {
  int32_t channel;
  char name[128];
  uint32_t sizeKb;
  SK_TIME start;
  SK_TIME end;
  int32_t valueA;  // file size in bytes (low 32 bits)
  int32_t valueB;  // position of the entry in its query's answer
  uint8_t type;    // 0 regular, 1 alarm, 2 motion, 3 manual, 4 picture
  uint8_t reserved0;
  uint8_t valueC;  // the type again
  uint8_t reserved1;
};
static_assert(sizeof(SK_RECORD_FILE) == 196, "SK_RECORD_FILE is 196 bytes");
static_assert(offsetof(SK_RECORD_FILE, start) == 136 && offsetof(SK_RECORD_FILE, valueA) == 184,
              "SK_RECORD_FILE offsets");

// A device that answered a LAN search.
struct SK_SEARCH_DEVICE {
  int32_t reserved0;
  char ip[64];
  int32_t port;
  uint8_t reserved1[128];
  char mac[40];
  char deviceType[64];  // "IPC", "NVR", "DVR", "HVR", "NVS"
  uint8_t reserved2[396];
  char name[64];
};
static_assert(offsetof(SK_SEARCH_DEVICE, port) == 68 && offsetof(SK_SEARCH_DEVICE, mac) == 200 &&
                  offsetof(SK_SEARCH_DEVICE, deviceType) == 240 && offsetof(SK_SEARCH_DEVICE, name) == 700,
              "SK_SEARCH_DEVICE offsets");

// Network parameters: word 0 connect time-out (ms), word 4 request time-out (ms); others unused.
struct SK_NET_PARAMS {
  int32_t words[12];
};
static_assert(sizeof(SK_NET_PARAMS) == 48, "SK_NET_PARAMS is 48 bytes");

// ---- Codes ----

// Message codes of the message callback (the buffer is a 32-byte per-channel state block).
enum {
  SKNET_MSG_ALARM_INPUT = 8449,
  SKNET_MSG_MOTION = 8450,
  SKNET_MSG_VIDEO_LOSS = 8451,
  SKNET_MSG_VIDEO_COVER = 8452,
  SKNET_MSG_DISK_FULL = 8454,
  SKNET_MSG_DISK_ERROR = 8455,
  SKNET_MSG_LISTEN_LOST = 8472,  // alarm listening ended; SKNET_RestartListen resumes it
};

// Configuration commands.
enum { SKNET_CFG_DEVICE = 1, SKNET_CFG_NETWORK = 2 };
// State queries.
enum { SKNET_STATE_TALK_FORMATS = 9 };
// IO control types; value points to {16-bit output index, 16-bit state}.
enum { SKNET_IO_ALARM_OUTPUT = 2 };
// Talk modes.
enum { SKNET_TALK_CLIENT = 1, SKNET_TALK_ENCODING = 2 };

// PTZ commands (p2 is the speed 1-8 of moves, or the preset number; the flag byte 1 stops a move).
// The cruise commands take the cruise number in p1 and the point's preset number in p2.
enum {
  SKNET_PTZ_UP = 0, SKNET_PTZ_DOWN = 1, SKNET_PTZ_LEFT = 2, SKNET_PTZ_RIGHT = 3,
  SKNET_PTZ_ZOOM_IN = 4, SKNET_PTZ_ZOOM_OUT = 5, SKNET_PTZ_FOCUS_NEAR = 6, SKNET_PTZ_FOCUS_FAR = 7,
  SKNET_PTZ_IRIS_OPEN = 8, SKNET_PTZ_IRIS_CLOSE = 9,
  SKNET_PTZ_GOTO_PRESET = 10, SKNET_PTZ_SET_PRESET = 11, SKNET_PTZ_CLEAR_PRESET = 12,
  SKNET_PTZ_UP_LEFT = 32, SKNET_PTZ_UP_RIGHT = 33, SKNET_PTZ_DOWN_LEFT = 34, SKNET_PTZ_DOWN_RIGHT = 35,
  SKNET_PTZ_CRUISE_ADD_POINT = 36, SKNET_PTZ_CRUISE_DELETE_POINT = 37, SKNET_PTZ_CRUISE_CLEAR = 38,
};

// Errors of SKNET_GetLastError.
enum {
  SKNET_OK = 0,
  SKNET_ERR_NOT_INITIALISED = 1,
  SKNET_ERR_BAD_ARGUMENT = 2,
  SKNET_ERR_PASSWORD = 3,
  SKNET_ERR_LOGIN_REFUSED = 4,
  SKNET_ERR_NO_SUCH_HANDLE = 5,
  SKNET_ERR_NETWORK = 6,
  SKNET_ERR_TIMEOUT = 7,
  SKNET_ERR_UNSUPPORTED = 8,
  SKNET_ERR_DEVICE = 9,
  SKNET_ERR_FILE = 10,
};

// ---- Callbacks ----

typedef void (*SKNET_DisconnectCallback)(int login, const char* ip, int port, void* user);
typedef int (*SKNET_MessageCallback)(int code, int login, const char* buffer, int length, const char* ip, int port,
                                     void* user);
typedef void (*SKNET_SearchCallback)(const SK_SEARCH_DEVICE* device, void* user);
// Stream bytes in the parser's container, cut anywhere; dataType is 1.
typedef int (*SKNET_DataCallback)(int handle, int dataType, const uint8_t* buffer, int length, void* user);
// Byte position of a file playback or download; done -1 when it finished.
typedef void (*SKNET_PosCallback)(int handle, int total, int done, void* user);
// Device audio of a talk session (G.711 bytes); reserved is 0.
typedef void (*SKNET_TalkDataCallback)(int talk, const void* buffer, int length, int reserved, void* user);

// ---- Calls ----

SKNET_API int SKNET_Init(SKNET_DisconnectCallback callback, void* user);
SKNET_API void SKNET_Cleanup();
SKNET_API void SKNET_SetMessageCallback(SKNET_MessageCallback callback, void* user);
SKNET_API void SKNET_SetNetworkParams(const SK_NET_PARAMS* params);
SKNET_API int SKNET_GetLastError();

SKNET_API int SKNET_Login(const char* ip, uint16_t port, const char* user, const char* password,
                          SK_DEVICE_BLOCK* device, int* error);
SKNET_API int SKNET_Logout(int login);
// Alarm messages of a login are delivered between these two calls.
SKNET_API int SKNET_StartListen(int login);
SKNET_API int SKNET_StopListen(int login);
SKNET_API int SKNET_RestartListen(int login);

SKNET_API int SKNET_GetDevConfig(int login, int command, int channel, void* buffer, int size, int* returned,
                                 int waitMs);
SKNET_API int SKNET_SetDevConfig(int login, int command, int channel, const void* buffer, int size, int waitMs);
SKNET_API int SKNET_QueryDevState(int login, int type, void* buffer, int size, int* returned, int waitMs);
SKNET_API int SKNET_PTZControl(int login, int channel, int command, int p1, int p2, int p3, uint8_t flag);
SKNET_API int SKNET_IOControl(int login, int type, void* value, int size);
SKNET_API int SKNET_MakeKeyFrame(int login, int channel, int stream);

SKNET_API int SKNET_SetTalkMode(int login, int mode, const void* block);
SKNET_API int SKNET_StartTalk(int login, SKNET_TalkDataCallback callback, void* user);
SKNET_API int SKNET_StopTalk(int talk);
// Sends one talk frame (an 8-byte audio header and its payload, or bare audio bytes); returns the
// number of bytes taken, -1 on failure.
SKNET_API int SKNET_SendTalkData(int talk, const char* buffer, int length);

SKNET_API int SKNET_StartSearch(SKNET_SearchCallback callback, void* user, int reserved);
SKNET_API int SKNET_StopSearch(int search);

// Stream types: 0 and 2 the main stream, 3 to 5 the sub stream. Channels count from 0.
SKNET_API int SKNET_RealPlay(int login, int channel, int reserved, int streamType);
SKNET_API int SKNET_SetRealDataCallback(int handle, SKNET_DataCallback callback, void* user);
SKNET_API int SKNET_StopRealPlay(int handle);

// Fills at most bytes / 196 entries; returns 1 with *count set, 0 on failure. Types as
// SK_RECORD_FILE; any other type value finds every kind of recording.
SKNET_API int SKNET_QueryRecordFile(int login, int channel, int type, const SK_TIME* start, const SK_TIME* end,
                                    const char* cardNo, SK_RECORD_FILE* entries, int bytes, int* count, int waitMs,
                                    int flag);
SKNET_API int SKNET_PlayBackByFile(int login, const SK_RECORD_FILE* file, void* window, SKNET_PosCallback pos,
                                   void* posUser, SKNET_DataCallback data, void* dataUser);
SKNET_API int SKNET_PlayBackByTime(int login, int channel, const SK_TIME* start, const SK_TIME* end, void* window,
                                   SKNET_PosCallback pos, void* posUser, SKNET_DataCallback data, void* dataUser);
// The library writes the file's bytes to localPath itself.
SKNET_API int SKNET_DownloadByFile(int login, const SK_RECORD_FILE* file, const char* localPath,
                                   SKNET_PosCallback pos, void* user);
SKNET_API int SKNET_PausePlayBack(int handle, int pause);
// Seeks to a time (time playback: a local time_t within the played span) or to an offset in KB
// (file playback); the value 0xFFFFFFFF marks the one not used.
SKNET_API int SKNET_SeekPlayBack(int handle, unsigned int time, unsigned int offsetKb);
SKNET_API int SKNET_StopPlayBack(int handle);
