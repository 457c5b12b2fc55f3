#pragma once
// gtnetsdk: the network library of GT devices (here over the simulated device world). Plain C
// calls bound by name. Login and live-stream handles come from one counter, so they never
// collide; playback and download sessions are small numbers of their own, record searches
// another range. Callbacks run on the library's threads and never after the call that ends
// their session (or the alarm listening of their login) returned. Stream data is passed on as
// the device framed it: each buffer one frame behind its stream-framing header.
#include <cstddef>
#include <cstdint>

#define GTNET_API extern "C" __attribute__((visibility("default")))

// ---- Records ----

// A local date and time.
struct GT_TIME {
  int32_t year, month, day, hour, minute, second;
};
static_assert(sizeof(GT_TIME) == 24, "GT_TIME is 24 bytes");

// What a login tells about the device.
struct GT_DEVICE_INFO {
  char name[64];
  char serial[48];
  int32_t videoChannels;
  int32_t alarmInputs;
  int32_t alarmOutputs;
  int32_t audioChannels;
  int32_t typeCode;
  uint8_t reserved[40];
};
static_assert(sizeof(GT_DEVICE_INFO) == 172, "GT_DEVICE_INFO is 172 bytes");

// One recording found by a record search.
struct GT_RECORD_ENTRY {
  int32_t channel;    // from 0
  char fileName[128];
  int32_t fileSize;   // bytes
  GT_TIME start;
  GT_TIME end;
  uint8_t reserved0[8];
  uint8_t type;       // GTNET_RECORD_*
  uint8_t reserved1[3];
};
static_assert(offsetof(GT_RECORD_ENTRY, fileSize) == 132 && offsetof(GT_RECORD_ENTRY, start) == 136 &&
                  offsetof(GT_RECORD_ENTRY, end) == 160 && offsetof(GT_RECORD_ENTRY, type) == 192,
              "GT_RECORD_ENTRY offsets");

// The recording a file playback or download names: the leading part of the caller's file record.
struct GT_FILE_INFO {
  uint8_t reserved[20];
  char fileName[256];
  int32_t fileSize;
};
static_assert(offsetof(GT_FILE_INFO, fileName) == 20 && offsetof(GT_FILE_INFO, fileSize) == 276,
              "GT_FILE_INFO offsets");

// An alarm of a login that listens for alarms.
struct GT_ALARM_RECORD {
  int32_t type;             // GTNET_ALARM_*
  int32_t channel;          // alarm input index (GTNET_ALARM_INPUT), from 0
  uint8_t reserved[80];
  int32_t channelStates[16];  // video loss, motion, video cover: 1 = active
  int32_t diskStates[16];     // disk full: 1 = full
};
static_assert(offsetof(GT_ALARM_RECORD, channelStates) == 88 && offsetof(GT_ALARM_RECORD, diskStates) == 152,
              "GT_ALARM_RECORD offsets");

// A device found by GTNET_SearchDevice.
struct GT_SEARCH_ENTRY {
  int32_t reserved0;
  int32_t port;
  char ip[16];
  char mac[40];
  char name[64];
  uint8_t reserved1[88];
};
static_assert(sizeof(GT_SEARCH_ENTRY) == 216 && offsetof(GT_SEARCH_ENTRY, mac) == 24, "GT_SEARCH_ENTRY layout");

// ---- Codes ----

enum {
  GTNET_ALARM_INPUT = 0,
  GTNET_ALARM_DISK_FULL = 1,
  GTNET_ALARM_VIDEO_LOSS = 2,
  GTNET_ALARM_MOTION = 3,
  GTNET_ALARM_DISK_ERROR = 4,
  GTNET_ALARM_VIDEO_COVER = 6,
};

// Record types; GTNET_RECORD_ALL in a search finds every kind.
enum {
  GTNET_RECORD_REGULAR = 0,
  GTNET_RECORD_MOTION = 1,
  GTNET_RECORD_ALARM = 3,
  GTNET_RECORD_MANUAL = 6,
  GTNET_RECORD_ALL = 255,
};

// Results of GTNET_FindNextFile.
enum { GTNET_FIND_ENTRY = 2000, GTNET_FIND_NO_MORE = 2001, GTNET_FIND_PENDING = 2002, GTNET_FIND_ERROR = 2003 };

// Data types of stream data: the kind of the framing header in front of the bytes.
enum { GTNET_DATA_KEY_FRAME = 1, GTNET_DATA_FRAME = 3, GTNET_DATA_AUDIO = 10 };

// Talk codecs (last argument of GTNET_StartTalk).
enum { GTNET_TALK_G711A = 0, GTNET_TALK_G711U = 1 };

// Errors of GTNET_GetLastError.
enum {
  GTNET_OK = 0,
  GTNET_ERR_NOT_INITIALISED = 1,
  GTNET_ERR_ARGUMENT = 2,
  GTNET_ERR_PASSWORD = 3,
  GTNET_ERR_REFUSED = 4,
  GTNET_ERR_NO_SUCH_HANDLE = 5,
  GTNET_ERR_NETWORK = 6,
  GTNET_ERR_TIMEOUT = 7,
  GTNET_ERR_UNSUPPORTED = 8,
  GTNET_ERR_NOT_FOUND = 9,
  GTNET_ERR_FILE = 10,
};

// ---- Callbacks ----

// command is 1 for an alarm; length is sizeof(GT_ALARM_RECORD).
typedef void (*GTNET_AlarmCallback)(int command, int login, const GT_ALARM_RECORD* record, int length, void* user);
// handle: the live stream or the playback session the data belongs to.
typedef void (*GTNET_DataCallback)(unsigned int handle, int dataType, const uint8_t* buffer, int length, void* user);
// The connection of a login was lost; ip and port are those the login used. Called once per login.
typedef void (*GTNET_DisconnectCallback)(int login, const char* ip, int port, void* user);
// Device audio of a talk session (G.711 bytes); reserved is 0.
typedef void (*GTNET_TalkCallback)(int talk, const void* buffer, int length, int reserved, void* user);

// ---- Calls ----

// Nonzero: ready.
GTNET_API int GTNET_Init();
GTNET_API void GTNET_Cleanup();
GTNET_API void GTNET_SetAlarmCallback(GTNET_AlarmCallback callback, void* user);
GTNET_API void GTNET_SetDisconnectCallback(GTNET_DisconnectCallback callback, void* user);
GTNET_API int GTNET_GetLastError();

// A login handle above 0; 0 with *error (and the last error) set on failure.
GTNET_API int GTNET_Login(const char* ip, uint16_t port, const char* user, const char* password, GT_DEVICE_INFO* info,
                          int* error);
GTNET_API int GTNET_Logout(int login);
// Alarms of a login reach the alarm callback between these two calls.
GTNET_API int GTNET_StartAlarmListen(int login);
GTNET_API int GTNET_StopAlarmListen(int login);

// A stream handle, nonzero on success. Channels count from 0.
GTNET_API unsigned int GTNET_RealPlay(int login, int channel, int reserved, int subStream);
// Setting a callback asks the device for a key frame, so the receiver starts with a picture.
GTNET_API int GTNET_SetRealDataCallback(unsigned int stream, GTNET_DataCallback callback, void* user, int reserved);
GTNET_API int GTNET_StopRealPlay(unsigned int stream);

// A talk handle, 0 on failure.
GTNET_API int GTNET_StartTalk(int login, GTNET_TalkCallback callback, void* user, int reserved, int codec);
GTNET_API int GTNET_StopTalk(int talk);

// A search handle (0 or more), negative on failure; the search runs at once, with waitMs as its
// deadline. Entries are then read with GTNET_FindNextFile and the handle closed with GTNET_Close.
GTNET_API int GTNET_FindFile(int login, int channel, int type, int reserved, const GT_TIME* start, const GT_TIME* end,
                             int reserved2, int waitMs);
GTNET_API int GTNET_FindNextFile(int find, GT_RECORD_ENTRY* entry);
// Closes a record search or a download session; nonzero on success.
GTNET_API int GTNET_Close(int handle);

// Sessions (0 or more for file playback and download, 1 or more for time playback; negative on
// failure) open paused: nothing is delivered or written before GTNET_StartSession.
GTNET_API int GTNET_PlayBackByFile(int login, const GT_FILE_INFO* file, int reserved);
// The library writes the recording to localPath itself.
GTNET_API int GTNET_DownloadByFile(int login, const GT_FILE_INFO* file, const char* localPath);
GTNET_API int GTNET_PlayBackByTime(int login, int channel, const GT_TIME* start, const GT_TIME* end, int reserved);
GTNET_API int GTNET_SetPlayDataCallback(int session, GTNET_DataCallback callback, void* user);
GTNET_API void GTNET_StartSession(int session);
GTNET_API int GTNET_StopPlayBack(int session);
// Progress in per cent of *total (pass 100); nonzero when *done is valid. 100 only once the whole
// recording was received.
GTNET_API int GTNET_GetProgress(int session, int* total, int* done);
GTNET_API int GTNET_PausePlayBack(int session, int pause);
// One step along the speeds 1/4, 1/2, 1, 2, 4, 8 and 16 times; 0 at either end.
GTNET_API int GTNET_PlayFaster(int session);
GTNET_API int GTNET_PlaySlower(int session);
// Position in ten-thousandths of the session's length (bytes of a file, seconds of a time span).
GTNET_API int GTNET_SetPlayPosition(int session, int position);

// Fills at most size / 216 entries; returns their number. The search lasts about a second.
GTNET_API int GTNET_SearchDevice(void* buffer, int size, const char* localAddress);
