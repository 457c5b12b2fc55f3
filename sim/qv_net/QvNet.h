#pragma once
// qv_net, the network library of KLW devices: logins, live streams delivered H.264 unit by unit,
// the alarm stream, talk, configuration blocks, record search, playback and clip download.
// Every call returns 0 on success unless it says otherwise; callbacks run on the library's own
// threads and never after the call that stops them (stream, talk, download, logout) returned.
#include <cstdint>

#define QV_NET_API extern "C" __attribute__((visibility("default")))

// Stream kinds of QV_NET_StartStream.
enum { QV_STREAM_VIDEO = 3, QV_STREAM_ALARM = 252 };

// Data types of the stream callback.
enum {
  QV_DATA_VIDEO_UNIT = 1,   // one H.264 unit with its 4-byte start code
  QV_DATA_STREAM_LOST = 256 // the device ended the stream on an error (buffer 0, length 3)
};
inline constexpr int kQvLostMarker = 3;

// Data types of the playback and file (download) callbacks.
enum {
  QV_PLAYBACK_DATA = 1,     // playback: one H.264 unit; download: bytes of the clip
  QV_PLAYBACK_POSITION = 2, // buffer: QV_POSITION
  QV_PLAYBACK_END = 3       // length 0: finished, 1: ended on an error
};

// Status values of the login's status callback.
enum { QV_STATUS_CONNECTION_LOST = 3 };

// Talk data type of the talk callback.
enum { QV_TALK_AUDIO = 2 };

// Vendor alarm types of the alarm callback.
enum {
  QV_ALARM_SENSOR = 1,
  QV_ALARM_MOTION = 4,
  QV_ALARM_COVER = 16,
  QV_ALARM_VIDEO_LOSS = 32,
  QV_ALARM_DISK_ERROR = 64,
  QV_ALARM_DISK_FULL = 128,
};

// Configuration commands.
enum : uint32_t {
  QV_CFG_DEVICE = 0x10000001,      // read, QV_DEVICE_CONFIG
  QV_CFG_NETWORK = 0x10000021,     // read, QV_NETWORK_CONFIG
  QV_CFG_TIME = 0x10000004,        // read, QV_TIME_CONFIG
  QV_CFG_SET_TIME = 264,           // write, QV_TIME_CONFIG
  QV_CFG_KEY_FRAME = 276,          // write, QV_COMMAND_BLOCK {16, channel, stream, 0}
  QV_CFG_SET_NETWORK = 296,        // write, QV_NETWORK_CONFIG
  // PTZ commands, written with a QV_COMMAND_BLOCK {16, channel, command, speed 0-4}.
  QV_PTZ_UP = 4097, QV_PTZ_DOWN = 4098, QV_PTZ_LEFT = 4099, QV_PTZ_RIGHT = 4100,
  QV_PTZ_FOCUS_FAR = 4101, QV_PTZ_FOCUS_NEAR = 4102, QV_PTZ_ZOOM_OUT = 4103, QV_PTZ_ZOOM_IN = 4104,
  QV_PTZ_IRIS_CLOSE = 4105, QV_PTZ_IRIS_OPEN = 4106, QV_PTZ_STOP = 4107, QV_PTZ_SET_PRESET = 4108,
  QV_PTZ_UP_LEFT = 4128, QV_PTZ_UP_RIGHT = 4129, QV_PTZ_DOWN_LEFT = 4130, QV_PTZ_DOWN_RIGHT = 4131,
};

// Result codes.
enum {
  QV_ERR_GENERIC = -1,
  QV_ERR_LOGIN = -2,        // wrong user or password, or the device refused
  QV_ERR_CONNECT = -3,      // unreachable
  QV_ERR_HANDLE = -4,       // unknown handle
  QV_ERR_DISCONNECTED = -5, // the connection dropped while the device applied a change
  QV_ERR_PARAMETER = -6,
  QV_ERR_BUFFER = -7,       // the caller's buffer is too small
  QV_ERR_BUSY = -8,
};

#pragma pack(push, 1)
// Frame information of a video unit.
struct QV_FRAME_INFO {
  int32_t frameType;   // 1 key frame unit, 0 other
  int32_t width;
  int32_t height;
  int32_t frameRate;
  uint32_t sequence;
};
static_assert(sizeof(QV_FRAME_INFO) == 20, "QV_FRAME_INFO is 20 bytes");

// Information of a talk audio block.
struct QV_TALK_INFO {
  int32_t codec;       // 2 G.711 A-law, 3 G.711 mu-law
  int32_t sampleRate;
  int32_t bits;
  int32_t complete;    // 1: a whole block
};
static_assert(sizeof(QV_TALK_INFO) == 16, "QV_TALK_INFO is 16 bytes");

struct QV_POSITION {
  int64_t total;  // bytes of a clip, seconds of a playback
  int64_t done;
};

// Time block of searches and playbacks.
struct QV_TIME_BLOCK {
  int32_t channel;
  uint8_t startYear, startMonth, startDay;  // year - 2000
  uint8_t reserved0;
  uint8_t startHour, startMinute, startSecond;
  uint8_t endYear, endMonth, endDay;
  uint8_t reserved1;
  uint8_t endHour, endMinute, endSecond;
  uint8_t recordType;   // 0 regular, 1 manual, 2 alarm, 3 all
  uint8_t reserved2;
  uint8_t pictureType;  // nonzero: a picture search (3 all, 2 alarm, 1 manual)
  uint8_t reserved3[3];
};
static_assert(sizeof(QV_TIME_BLOCK) == 24, "QV_TIME_BLOCK is 24 bytes");

struct QV_AV_FILE {
  int32_t fileSize;
  int32_t channel;
  int32_t type;
  int32_t reserved0;
  char fileName[128];
  int32_t startHour, startMinute, startSecond;
  int32_t endHour, endMinute, endSecond;
  int32_t reserved1[2];
};
static_assert(sizeof(QV_AV_FILE) == 176, "QV_AV_FILE is 176 bytes");

struct QV_AV_FILE_LIST {
  int32_t count;
  QV_AV_FILE* files;  // allocated by the library; QV_NET_FreeAVFileList releases it
};

struct QV_DEVICE_CONFIG {
  uint8_t reserved[368];
  int32_t channelCount;
};
static_assert(sizeof(QV_DEVICE_CONFIG) == 372, "QV_DEVICE_CONFIG is 372 bytes");

struct QV_NETWORK_CONFIG {
  int32_t size;        // 188
  int32_t mode;        // 2 on writes
  uint8_t ip[4];
  uint8_t reserved0[12];
  uint8_t mask[4];
  uint8_t reserved1[12];
  uint8_t gateway[4];
  uint8_t reserved2[112];
  int32_t port;
  uint8_t reserved3[24];
  int32_t apply;       // 1 on writes
};
static_assert(sizeof(QV_NETWORK_CONFIG) == 188, "QV_NETWORK_CONFIG is 188 bytes");

struct QV_TIME_CONFIG {
  int32_t size;
  int32_t year, month, day, hour, minute, second;
  uint8_t reserved0;
  uint8_t hour12;      // the device shows a 12-hour clock: hour is 0-11
  uint8_t afternoon;   // with hour12: the hour is after noon
  uint8_t reserved1[45];
};
static_assert(sizeof(QV_TIME_CONFIG) == 76, "QV_TIME_CONFIG is 76 bytes");

struct QV_COMMAND_BLOCK {
  int32_t size;  // 16
  int32_t channel;
  int32_t command;
  int32_t value;
};

// Block of QV_NET_VodDownloadClipVMS.
struct QV_CLIP_BLOCK {
  char fileName[128];
  int32_t reserved[3];
  int32_t packetSize;
};
static_assert(sizeof(QV_CLIP_BLOCK) == 144, "QV_CLIP_BLOCK is 144 bytes");
#pragma pack(pop)

// Callbacks (cdecl; the caller's user value comes where each type says).
typedef void (*QV_StatusCallback)(int login, int status, void* user);
typedef void (*QV_StreamCallback)(int stream, int type, const uint8_t* buffer, int length, uint32_t timeLow,
                                  uint32_t timeHigh, const QV_FRAME_INFO* info, void* reserved, void* user);
typedef void (*QV_AlarmCallback)(int stream, int alarmType, int channel, void* reserved, void* user);
typedef void (*QV_TalkCallback)(int login, int type, const uint8_t* buffer, int length, int reserved1,
                                int reserved2, int reserved3, const QV_TALK_INFO* info, void* user);
typedef void (*QV_PlaybackCallback)(int playback, int type, const uint8_t* buffer, int length, void* user);
typedef void (*QV_FileCallback)(int login, int type, const uint8_t* buffer, int length, void* user);

QV_NET_API int QV_NET_Init();
QV_NET_API int QV_NET_DeInit();

// option: 16 bytes {0, 2, 0, 0}; outBlock: 372 bytes (QV_DEVICE_CONFIG) or null.
QV_NET_API int QV_NET_Login(int* handle, const char* userName, const char* password, const char* address, uint16_t port,
                            const int32_t* option, int timeoutMs, QV_StatusCallback status, void* outBlock,
                            void* user);
QV_NET_API int QV_NET_Logout(int handle);

QV_NET_API int QV_NET_GetServerConfig(int handle, uint32_t command, void* buffer, int* length);
QV_NET_API int QV_NET_SetServerConfig(int handle, uint32_t command, const void* buffer, int length);

QV_NET_API int QV_NET_StartStream(int* stream, int handle, int channel, int kind, int subStream, int reserved,
                                  QV_StreamCallback streamCallback, QV_AlarmCallback alarmCallback, void* user);
QV_NET_API int QV_NET_StopStream(int stream);

QV_NET_API int QV_NET_StartTalk(int handle, QV_TalkCallback callback, void* user);
QV_NET_API int QV_NET_StopTalk(int handle);
QV_NET_API int QV_NET_SendTalkData(int handle, const char* buffer, int length, int reserved1, int reserved2);

QV_NET_API int QV_NET_SearchAVFileList(int handle, const QV_TIME_BLOCK* block, QV_AV_FILE_LIST* list);
QV_NET_API int QV_NET_FreeAVFileList(int handle, QV_AV_FILE_LIST* list);

QV_NET_API int QV_NET_PlayBackByTime(int* playback, int handle, const QV_TIME_BLOCK* block);
// Data flows from this call on; until then the playback holds its data back.
QV_NET_API int QV_NET_SetPlayBackDataCallBack(int playback, void* user, QV_PlaybackCallback callback);
QV_NET_API int QV_NET_StopPlayBack(int playback);

QV_NET_API int QV_NET_SetFileDataCallBackVMS(int handle, void* user, QV_FileCallback callback);
// Nonzero when the clip download started.
QV_NET_API int QV_NET_VodDownloadClipVMS(int handle, const QV_CLIP_BLOCK* block);
QV_NET_API int QV_NET_StopDownLoadVideoFile(int handle);
