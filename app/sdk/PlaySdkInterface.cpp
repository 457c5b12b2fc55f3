/*
 * Passes playback calls on to functions looked up by name in one player module. Construction only
 * fills the table and calls nothing in the library. After that a method names its export, and
 * PLAY_EXPORT finds the slot and the function type from that name and supplies a failure value of
 * false or zero. Ports are handed through as given and no state is kept for them, so the order of
 * opening, starting, stopping and closing is up to the caller. The picture pair differs: it
 * returns the function pointers themselves.
 */
#include "app/sdk/PlaySdkInterface.h"

#include "app/sdk/SdkProcAddress.h"

namespace {

// The exports the wrapper calls, in the order of kPlayExportNames.
enum PlayExport {
    // Names matter as well as order: PLAY_EXPORT pastes its first argument onto both `k` and
    // `PlayApi_`. PlayFast thus becomes kPlayFast, which is 9, and entry 9 of the name list is
    // "PlayApi_PlayFast".
    kSetStreamOpenMode, kOpenStream, kOpenStreamEx, kCloseStream, kOpenFileEx, kCloseFile, kStartPlay, kStopPlay,
    kInputData, kPlayFast, kPlaySlow, kPlayPause, kPlayOneByOneForhead, kPlayOneByOneBack, kGetPlayPos, kSetPlayPos,
    kPlaySound, kStopSoundShare, kStopSound, kSetVolume, kGetVolume, kSetColor, kGetColor, kCatchPic,
    kStartDataRecord, kStopDataRecord, kGetBufferValue, kGetSourceBufferRemain, kResetBuffer, kResetSourceBuffer,
    kRefreshPlay, kQueryInfo, kSetDisplayBuf, kSetParam, kSetFileEndCallBack, kSetNeedDecodePasswordCallbackFun,
    kOpenAudioRecord, kCloseAudioRecord, kHoldPicture, kReleasePicture, kPlayExportCount
};

// Looked up as written, so a changed spelling here asks the module for a different export.
const char* const kPlayExportNames[] = {
    "PlayApi_SetStreamOpenMode",
    "PlayApi_OpenStream",
    "PlayApi_OpenStreamEx",
    "PlayApi_CloseStream",
    "PlayApi_OpenFileEx",
    "PlayApi_CloseFile",
    "PlayApi_StartPlay",
    "PlayApi_StopPlay",
    "PlayApi_InputData",
    "PlayApi_PlayFast",
    "PlayApi_PlaySlow",
    "PlayApi_PlayPause",
    "PlayApi_PlayOneByOneForhead",
    "PlayApi_PlayOneByOneBack",
    "PlayApi_GetPlayPos",
    "PlayApi_SetPlayPos",
    "PlayApi_PlaySound",
    "PlayApi_StopSoundShare",
    "PlayApi_StopSound",
    "PlayApi_SetVolume",
    "PlayApi_GetVolume",
    "PlayApi_SetColor",
    "PlayApi_GetColor",
    "PlayApi_CatchPic",
    "PlayApi_StartDataRecord",
    "PlayApi_StopDataRecord",
    "PlayApi_GetBufferValue",
    "PlayApi_GetSourceBufferRemain",
    "PlayApi_ResetBuffer",
    "PlayApi_ResetSourceBuffer",
    "PlayApi_RefreshPlay",
    "PlayApi_QueryInfo",
    "PlayApi_SetDisplayBuf",
    "PlayApi_SetParam",
    "PlayApi_SetFileEndCallBack",
    "PlayApi_SetNeedDecodePasswordCallbackFun",
    "PlayApi_OpenAudioRecord",
    "PlayApi_CloseAudioRecord",
    "PlayApi_HoldPicture",
    "PlayApi_ReleasePicture",
};
// Guards the number of names only. The order has to be kept by hand, as a swapped pair would
// compile.
static_assert(sizeof(kPlayExportNames) / sizeof(kPlayExportNames[0]) == kPlayExportCount, "one name per export");

} // namespace

// Looks nothing up now: the table was filled when the wrapper was built.
#define PLAY_EXPORT(name, failure, ...)                                                                              \
    CallSdkExport<decltype(&::PlayApi_##name)>(Export(k##name), failure, ##__VA_ARGS__)

// The lookup happens once, here; later calls only read the table.
CPlaySdkInterface::CPlaySdkInterface(int playerId, void* module)
    : m_module(module), m_playerId(playerId), m_exports(ResolveSdkExports(module, kPlayExportNames, kPlayExportCount))
{
}

bool CPlaySdkInterface::PlayApi_SetStreamOpenMode(int port, int mode)
{
    // The macro's decltype takes the function type from the library's own declaration without
    // calling or linking to it. Arguments that do not fit that declaration therefore fail to
    // compile.
    return PLAY_EXPORT(SetStreamOpenMode, false, port, mode);
}

bool CPlaySdkInterface::PlayApi_OpenStream(int port, int headerPointer, int headerSize, int bufferSize)
{
    return PLAY_EXPORT(OpenStream, false, port, headerPointer, headerSize, bufferSize);
}

bool CPlaySdkInterface::PlayApi_OpenStreamEx(int port, int bufferSize, int mode, PlayApiDisplayCallback display,
                                             int reserved, void* user)
{
    // `user` is passed on as it is, so its target has to live as long as the display callback may
    // run.
    return PLAY_EXPORT(OpenStreamEx, false, port, bufferSize, mode, display, reserved, user);
}

bool CPlaySdkInterface::PlayApi_CloseStream(int port)
{
    // The wrapper does not record whether a port was opened as a stream or as a file, so the
    // caller must choose between this and PlayApi_CloseFile.
    return PLAY_EXPORT(CloseStream, false, port);
}

bool CPlaySdkInterface::PlayApi_OpenFileEx(int port, const char* file, PlayApiFileRefCallback fileRef,
                                           PlayApiDisplayCallback display, void* user)
{
    // Both callbacks share the one `user` value and must agree on what it points to.
    return PLAY_EXPORT(OpenFileEx, false, port, file, fileRef, display, user);
}

bool CPlaySdkInterface::PlayApi_CloseFile(int port)
{
    return PLAY_EXPORT(CloseFile, false, port);
}

bool CPlaySdkInterface::PlayApi_StartPlay(int port, uintptr_t window)
{
    // uintptr_t is wide enough for a native window handle and needs no platform header.
    return PLAY_EXPORT(StartPlay, false, port, window);
}

bool CPlaySdkInterface::PlayApi_StopPlay(int port)
{
    return PLAY_EXPORT(StopPlay, false, port);
}

bool CPlaySdkInterface::PlayApi_InputData(int port, const unsigned char* data, int size, int dataType)
{
    // False may be the library's answer or mean an absent export. A loop that retries until this
    // succeeds needs another way out, because an absent export never turns true.
    return PLAY_EXPORT(InputData, false, port, data, size, dataType);
}

bool CPlaySdkInterface::PlayApi_PlayFast(int port)
{
    // Takes no speed and reports none. A caller that shows the current speed has to count its own
    // PlayFast and PlaySlow calls.
    return PLAY_EXPORT(PlayFast, false, port);
}

bool CPlaySdkInterface::PlayApi_PlaySlow(int port)
{
    return PLAY_EXPORT(PlaySlow, false, port);
}

bool CPlaySdkInterface::PlayApi_PlayPause(int port, int pause)
{
    // The flag is an int and is not normalised to 0 or 1 on the way.
    return PLAY_EXPORT(PlayPause, false, port, pause);
}

bool CPlaySdkInterface::PlayApi_PlayOneByOneForhead(int port)
{
    // "Forhead" is part of the export's name and of the pasted enumerator, so correcting it in one
    // place breaks the build or the lookup.
    return PLAY_EXPORT(PlayOneByOneForhead, false, port);
}

bool CPlaySdkInterface::PlayApi_PlayOneByOneBack(int port)
{
    return PLAY_EXPORT(PlayOneByOneBack, false, port);
}

float CPlaySdkInterface::PlayApi_GetPlayPos(int port)
{
    // The 0.0f of an absent export looks the same as a reported position of 0.0f.
    return PLAY_EXPORT(GetPlayPos, 0.0f, port);
}

bool CPlaySdkInterface::PlayApi_SetPlayPos(int port, float position)
{
    // The position is passed on without clamping, so keeping it in range is the caller's part.
    return PLAY_EXPORT(SetPlayPos, false, port, position);
}

bool CPlaySdkInterface::PlayApi_PlaySound(int port)
{
    return PLAY_EXPORT(PlaySound, false, port);
}

bool CPlaySdkInterface::PlayApi_StopSoundShare(int port)
{
    // Takes a port, unlike PlayApi_StopSound, which names none.
    return PLAY_EXPORT(StopSoundShare, false, port);
}

bool CPlaySdkInterface::PlayApi_StopSound()
{
    // With no arguments left, the macro's ##__VA_ARGS__ also removes the comma before it;
    // otherwise this call would not compile.
    return PLAY_EXPORT(StopSound, false);
}

bool CPlaySdkInterface::PlayApi_SetVolume(int port, int volume)
{
    return PLAY_EXPORT(SetVolume, false, port, volume);
}

int CPlaySdkInterface::PlayApi_GetVolume(int port)
{
    // An absent export reads as volume 0, which cannot be told from a reported 0.
    return PLAY_EXPORT(GetVolume, 0, port);
}

bool CPlaySdkInterface::PlayApi_SetColor(int port, int region, int brightness, int contrast, int saturation, int hue)
{
    return PLAY_EXPORT(SetColor, false, port, region, brightness, contrast, saturation, hue);
}

bool CPlaySdkInterface::PlayApi_GetColor(int port, int region, int* brightness, int* contrast, int* saturation,
                                         int* hue)
{
    // Region and the four values come in the same order as in PlayApi_SetColor, so values read
    // here can be written back directly. Without the export they keep what the caller put in.
    return PLAY_EXPORT(GetColor, false, port, region, brightness, contrast, saturation, hue);
}

bool CPlaySdkInterface::PlayApi_CatchPic(int port, const char* file, int type)
{
    // The file name is forwarded byte for byte, with no change of encoding.
    return PLAY_EXPORT(CatchPic, false, port, file, type);
}

bool CPlaySdkInterface::PlayApi_StartDataRecord(int port, const char* file, int type)
{
    return PLAY_EXPORT(StartDataRecord, false, port, file, type);
}

bool CPlaySdkInterface::PlayApi_StopDataRecord(int port)
{
    return PLAY_EXPORT(StopDataRecord, false, port);
}

int CPlaySdkInterface::PlayApi_GetBufferValue(int port, int type)
{
    // Answers 0 when the export is absent, just like an empty buffer, so a wait for the buffer to
    // drain ends at once.
    return PLAY_EXPORT(GetBufferValue, 0, port, type);
}

int CPlaySdkInterface::PlayApi_GetSourceBufferRemain(int port)
{
    // Here too, 0 can mean an absent export as well as nothing remaining.
    return PLAY_EXPORT(GetSourceBufferRemain, 0, port);
}

bool CPlaySdkInterface::PlayApi_ResetBuffer(int port, int type)
{
    return PLAY_EXPORT(ResetBuffer, false, port, type);
}

bool CPlaySdkInterface::PlayApi_ResetSourceBuffer(int port)
{
    return PLAY_EXPORT(ResetSourceBuffer, false, port);
}

bool CPlaySdkInterface::PlayApi_RefreshPlay(int port)
{
    return PLAY_EXPORT(RefreshPlay, false, port);
}

bool CPlaySdkInterface::PlayApi_QueryInfo(int port, int type, char* buffer, int size, int* returned)
{
    // Check the result first: an absent export writes neither `buffer` nor `returned`.
    return PLAY_EXPORT(QueryInfo, false, port, type, buffer, size, returned);
}

bool CPlaySdkInterface::PlayApi_SetDisplayBuf(int port, int count)
{
    return PLAY_EXPORT(SetDisplayBuf, false, port, count);
}

bool CPlaySdkInterface::PlayApi_SetParam(int port, int id, intptr_t value)
{
    // intptr_t lets a parameter carry a plain number or a pointer without loss.
    return PLAY_EXPORT(SetParam, false, port, id, value);
}

bool CPlaySdkInterface::PlayApi_SetFileEndCallBack(int port, PlayApiFileEndCallback callback, void* user)
{
    // The wrapper stores neither callback nor `user`; both must stay valid until the library can
    // no longer call them.
    return PLAY_EXPORT(SetFileEndCallBack, false, port, callback, user);
}

bool CPlaySdkInterface::PlayApi_SetNeedDecodePasswordCallbackFun(int port, PlayApiDecodePasswordCallback callback,
                                                                 void* user)
{
    return PLAY_EXPORT(SetNeedDecodePasswordCallbackFun, false, port, callback, user);
}

bool CPlaySdkInterface::PlayApi_OpenAudioRecord(PlayApiAudioCaptureCallback callback, int bitsPerSample,
                                                int sampleRate, int blockBytes, int reserved, void* user)
{
    // Has no port argument, so audio capture is not tied to a playback port in this interface.
    return PLAY_EXPORT(OpenAudioRecord, false, callback, bitsPerSample, sampleRate, blockBytes, reserved, user);
}

bool CPlaySdkInterface::PlayApi_CloseAudioRecord()
{
    // Passes no handle either, so the call cannot say which capture to close.
    return PLAY_EXPORT(CloseAudioRecord, false);
}

CPlaySdkInterface::HoldPictureFn CPlaySdkInterface::HoldPictureExport() const
{
    // Gives the caller the entry itself, so there is no failure value to fall back on, and a null
    // entry stays null through the cast. Nothing compares HoldPictureFn with the real export.
    return reinterpret_cast<HoldPictureFn>(Export(kHoldPicture));
}

CPlaySdkInterface::ReleasePictureFn CPlaySdkInterface::ReleasePictureExport() const
{
    // As with the hold function, the pointer is usable only while the module stays loaded.
    return reinterpret_cast<ReleasePictureFn>(Export(kReleasePicture));
}
