#pragma once
// YNC_StreamSDK: the stream library of YOKO devices (here over the simulated device world).
// A session holds the connection parameters of one device; the device is contacted only when
// the session's stream starts. Frames arrive as frame records on the library's own thread; no
// callback of a session runs after YNC_StopStream or YNC_DestroySession returned.
#include <cstdint>

#define YNC_API extern "C" __attribute__((visibility("default")))

// ---- Records ----

// Connection parameters of a session, passed by value.
struct YNC_CONNECTION_BLOCK {
  char address[32];
  int32_t port;
  uint8_t reserved0[44];
  char user[128];
  char password[128];
  uint8_t reserved1[8];
};
static_assert(sizeof(YNC_CONNECTION_BLOCK) == 344, "YNC_CONNECTION_BLOCK is 344 bytes");
static_assert(__builtin_offsetof(YNC_CONNECTION_BLOCK, user) == 80 &&
                  __builtin_offsetof(YNC_CONNECTION_BLOCK, password) == 208,
              "YNC_CONNECTION_BLOCK offsets");

// One video frame: an H.264 access unit in Annex B (SPS and PPS in front of a key frame) with
// the device's local time and a 90 kHz timestamp. Valid only during the callback.
struct YNC_FRAME_RECORD {
  const uint8_t* data;
  int32_t length;
  int32_t width;
  int32_t height;
  int32_t year, month, day, hour, minute;
  uint32_t microseconds;  // the second with its fraction, in millionths (0-59,999,999)
  uint32_t timestamp;     // 90 kHz ticks, wrapping
  int32_t keyFrame;       // nonzero for a key frame
};

// One audio block (G.711). Valid only during the callback.
struct YNC_AUDIO_RECORD {
  const uint8_t* data;
  uint16_t length;
  int32_t codec;       // YNC_AUDIO_*
  int32_t sampleRate;  // Hz
  int32_t bits;        // bits per decoded sample
};

// ---- Codes ----

// Results of YNC_StartStream and YNC_StopStream.
inline constexpr uint32_t YNC_OK = 0;
inline constexpr uint32_t YNC_ERR_CONNECT = 0x80000001;   // the device could not be reached
inline constexpr uint32_t YNC_ERR_ARGUMENT = 0x80000002;  // unknown session, path or option value
inline constexpr uint32_t YNC_ERR_REFUSED = 0x80000003;   // the device refused the login or stream
inline constexpr uint32_t YNC_ERR_NOT_STARTED = 0x80000004;

// Kinds of YNC_RegisterCallback.
enum { YNC_CALLBACK_STATUS = 0, YNC_CALLBACK_VIDEO = 1, YNC_CALLBACK_AUDIO = 2 };
// Record layout version every callback registration names.
inline constexpr int YNC_RECORD_VERSION = 8;

// Statuses of the status callback.
enum { YNC_STATUS_CONNECTION_LOST = 1 };

// Audio codecs of YNC_AUDIO_RECORD.
enum { YNC_AUDIO_G711A = 0, YNC_AUDIO_G711U = 1 };

// Transports of YNC_SetTransport.
enum { YNC_TRANSPORT_TCP = 1 };

// Stream paths of YNC_SetStreamPath.
inline constexpr const char* YNC_PATH_MAIN = "stream.sdp1";
inline constexpr const char* YNC_PATH_SUB = "stream.sdp2";

// ---- Callbacks ----

typedef void (*YNC_StatusCallback)(int session, int status, void* user);
typedef void (*YNC_VideoCallback)(const YNC_FRAME_RECORD* frame, void* user);
typedef void (*YNC_AudioCallback)(const YNC_AUDIO_RECORD* audio, void* user);

// ---- Calls (0 is success for every int result unless told otherwise) ----

YNC_API int YNC_Initialize(int reserved);
YNC_API void YNC_Cleanup();
// Request deadline of every session in milliseconds; 0 restores the default.
YNC_API int YNC_SetRequestTimeout(int milliseconds);

// A new session handle (above 0), 0 when the library is not initialised.
YNC_API int YNC_CreateSession();
YNC_API int YNC_DestroySession(int session);

YNC_API int YNC_SetConnection(int session, YNC_CONNECTION_BLOCK block);
YNC_API int YNC_SetConnectTimeout(int session, int seconds);
YNC_API int YNC_SetTransport(int session, int transport);
// Channels count from 0.
YNC_API int YNC_SelectChannel(int session, int channel);
YNC_API int YNC_EnableVideo(int session, int on);
// On: the device is asked for a key frame as soon as the stream runs.
YNC_API int YNC_EnableKeyFrameRequest(int session, int on);
YNC_API int YNC_EnableAudio(int session, int on);
YNC_API int YNC_EnableStatusReport(int session, int on);
// callback may be null to remove; version must be YNC_RECORD_VERSION.
YNC_API int YNC_RegisterCallback(int session, int kind, void* callback, void* user, int version);
// Media waiting for delivery above this many MiB is dropped; 0 restores the default.
YNC_API int YNC_SetQueueLimit(int session, int mebibytes);
// Keep-alive interval in seconds; 0 restores the default.
YNC_API int YNC_SetKeepAlive(int session, int seconds);
YNC_API int YNC_SetStreamPath(int session, const char* path);

// Connects, logs in and opens the stream; a running stream of the session is stopped first.
YNC_API uint32_t YNC_StartStream(int session, int reserved);
// Frames of a started stream are handed to the callbacks only while delivery is on.
YNC_API int YNC_SetDelivery(int session, int on, int reserved);
YNC_API uint32_t YNC_StopStream(int session);
