#pragma once
// The player library's exported calls (C linkage). Results are booleans; the first argument is
// the decode port (0-79 windows, 99 and 100 talk) except for the portless calls.
#include <cstdint>

#define PLAYAPI_EXPORT extern "C" __attribute__((visibility("default")))

// A decoded picture: I420 (width x height luma, then the U and the V plane of
// (width / 2) x (height / 2) bytes), size = width x height x 3 / 2; stamp counts the pictures
// shown since the port was opened, in milliseconds at the frame rate; type is 3 (I420).
typedef void (*PlayApiDisplayCallback)(int port, char* frame, int size, int width, int height, int stamp,
                                       int type, void* user);
// The file's frame index has been built (PlayApi_OpenFileEx).
typedef void (*PlayApiFileRefCallback)(int port, void* user);
// The file has been played to its end.
typedef void (*PlayApiFileEndCallback)(int port, void* user);
// A stream could not be decoded (code 1: a key frame was undecodable).
typedef void (*PlayApiDecodePasswordCallback)(int port, int errorCode, void* user);
// One captured microphone block.
typedef void (*PlayApiAudioCaptureCallback)(char* block, int length, void* user);

PLAYAPI_EXPORT bool PlayApi_OpenStreamEx(int port, int bufferSize, int mode, PlayApiDisplayCallback display,
                                         int reserved, void* user);
PLAYAPI_EXPORT bool PlayApi_OpenStream(int port, int headerPointer, int headerSize, int bufferSize);
PLAYAPI_EXPORT bool PlayApi_SetStreamOpenMode(int port, int mode);
PLAYAPI_EXPORT bool PlayApi_SetDisplayBuf(int port, int count);
PLAYAPI_EXPORT bool PlayApi_CloseStream(int port);
PLAYAPI_EXPORT bool PlayApi_OpenFileEx(int port, const char* path, PlayApiFileRefCallback fileRef,
                                       PlayApiDisplayCallback display, void* user);
PLAYAPI_EXPORT bool PlayApi_CloseFile(int port);
PLAYAPI_EXPORT bool PlayApi_StartPlay(int port, uintptr_t window);
PLAYAPI_EXPORT bool PlayApi_StopPlay(int port);
PLAYAPI_EXPORT bool PlayApi_InputData(int port, const unsigned char* data, int size, int dataType);
PLAYAPI_EXPORT bool PlayApi_PlayPause(int port, int pause);
PLAYAPI_EXPORT bool PlayApi_PlayFast(int port);
PLAYAPI_EXPORT bool PlayApi_PlaySlow(int port);
PLAYAPI_EXPORT bool PlayApi_PlayOneByOneForhead(int port);
PLAYAPI_EXPORT bool PlayApi_PlayOneByOneBack(int port);
PLAYAPI_EXPORT bool PlayApi_RefreshPlay(int port);
PLAYAPI_EXPORT float PlayApi_GetPlayPos(int port);
PLAYAPI_EXPORT bool PlayApi_SetPlayPos(int port, float position);
PLAYAPI_EXPORT bool PlayApi_QueryInfo(int port, int type, char* buffer, int size, int* returned);
PLAYAPI_EXPORT bool PlayApi_CatchPic(int port, const char* file, int type);
PLAYAPI_EXPORT bool PlayApi_StartDataRecord(int port, const char* file, int type);
PLAYAPI_EXPORT bool PlayApi_StopDataRecord(int port);
PLAYAPI_EXPORT bool PlayApi_SetColor(int port, int region, int brightness, int contrast, int saturation, int hue);
PLAYAPI_EXPORT bool PlayApi_GetColor(int port, int region, int* brightness, int* contrast, int* saturation,
                                     int* hue);
PLAYAPI_EXPORT bool PlayApi_SetVolume(int port, int volume);
PLAYAPI_EXPORT int PlayApi_GetVolume(int port);
PLAYAPI_EXPORT int PlayApi_GetBufferValue(int port, int type);
PLAYAPI_EXPORT bool PlayApi_ResetBuffer(int port, int type);
PLAYAPI_EXPORT int PlayApi_GetSourceBufferRemain(int port);
PLAYAPI_EXPORT bool PlayApi_ResetSourceBuffer(int port);
PLAYAPI_EXPORT bool PlayApi_PlaySound(int port);
PLAYAPI_EXPORT bool PlayApi_StopSoundShare(int port);
PLAYAPI_EXPORT bool PlayApi_StopSound();
PLAYAPI_EXPORT bool PlayApi_SetParam(int port, int id, intptr_t value);
PLAYAPI_EXPORT bool PlayApi_SetFileEndCallBack(int port, PlayApiFileEndCallback callback, void* user);
PLAYAPI_EXPORT bool PlayApi_SetNeedDecodePasswordCallbackFun(int port, PlayApiDecodePasswordCallback callback,
                                                              void* user);
PLAYAPI_EXPORT bool PlayApi_OpenAudioRecord(PlayApiAudioCaptureCallback callback, int bitsPerSample,
                                            int sampleRate, int blockBytes, int reserved, void* user);
PLAYAPI_EXPORT bool PlayApi_CloseAudioRecord();
// Keeps the picture a display callback is showing past the call (portless, called from inside
// the callback with its frame argument): the picture's bytes stay as they are, whatever its port
// decodes or is told meanwhile, until the handle is released. Null outside a display callback or
// for other bytes; the caller then copies what it keeps.
PLAYAPI_EXPORT void* PlayApi_HoldPicture(const char* frame);
PLAYAPI_EXPORT void PlayApi_ReleasePicture(void* held);
