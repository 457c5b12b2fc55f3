/*
 * A wrapper ties one player number to the handle of one loaded library and to a table of that
 * library's export addresses. CSdkManager builds it once the library has loaded and then gives the
 * same pointer to whoever asks for that player. The port argument tells the library which of its
 * playing instances a call is for. The class has no field for a port's state, so opening, feeding,
 * playing and closing a port in a workable order is up to the caller.
 */
#pragma once
// The program's only road into a player library: one method per export, arguments passed on
// unchanged; an export the library lacks yields false, 0 or 0.0.
#include "player/PlayApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPlaySdkInterface {
public:
    // The module must already be loaded: no method here loads or replaces it.
    CPlaySdkInterface(int playerId, void* module);
    // Copies are barred so that the object the manager owns stays the one wrapper for its player
    // number.
    CPlaySdkInterface(const CPlaySdkInterface&) = delete;
    CPlaySdkInterface& operator=(const CPlaySdkInterface&) = delete;

    int PlayerId() const { return m_playerId; }
    void* Module() const { return m_module; }

    bool PlayApi_SetStreamOpenMode(int port, int mode);
    bool PlayApi_OpenStream(int port, int headerPointer, int headerSize, int bufferSize);
    bool PlayApi_OpenStreamEx(int port, int bufferSize, int mode, PlayApiDisplayCallback display, int reserved,
                              void* user);
    bool PlayApi_CloseStream(int port);
    bool PlayApi_OpenFileEx(int port, const char* file, PlayApiFileRefCallback fileRef,
                            PlayApiDisplayCallback display, void* user);
    bool PlayApi_CloseFile(int port);
    bool PlayApi_StartPlay(int port, uintptr_t window);
    bool PlayApi_StopPlay(int port);
    bool PlayApi_InputData(int port, const unsigned char* data, int size, int dataType);
    bool PlayApi_PlayFast(int port);
    bool PlayApi_PlaySlow(int port);
    bool PlayApi_PlayPause(int port, int pause);
    bool PlayApi_PlayOneByOneForhead(int port);
    bool PlayApi_PlayOneByOneBack(int port);
    // A result of 0.0 may be a real position or a missing export; the value alone does not tell
    // which.
    float PlayApi_GetPlayPos(int port);
    bool PlayApi_SetPlayPos(int port, float position);
    bool PlayApi_PlaySound(int port);
    bool PlayApi_StopSoundShare(int port);
    bool PlayApi_StopSound();
    bool PlayApi_SetVolume(int port, int volume);
    int PlayApi_GetVolume(int port);
    bool PlayApi_SetColor(int port, int region, int brightness, int contrast, int saturation, int hue);
    // Read the four values only after true: an export that is missing is not called and fills none
    // of them.
    bool PlayApi_GetColor(int port, int region, int* brightness, int* contrast, int* saturation, int* hue);
    bool PlayApi_CatchPic(int port, const char* file, int type);
    bool PlayApi_StartDataRecord(int port, const char* file, int type);
    bool PlayApi_StopDataRecord(int port);
    int PlayApi_GetBufferValue(int port, int type);
    int PlayApi_GetSourceBufferRemain(int port);
    bool PlayApi_ResetBuffer(int port, int type);
    bool PlayApi_ResetSourceBuffer(int port);
    bool PlayApi_RefreshPlay(int port);
    bool PlayApi_QueryInfo(int port, int type, char* buffer, int size, int* returned);
    bool PlayApi_SetDisplayBuf(int port, int count);
    bool PlayApi_SetParam(int port, int id, intptr_t value);
    bool PlayApi_SetFileEndCallBack(int port, PlayApiFileEndCallback callback, void* user);
    bool PlayApi_SetNeedDecodePasswordCallbackFun(int port, PlayApiDecodePasswordCallback callback, void* user);
    bool PlayApi_OpenAudioRecord(PlayApiAudioCaptureCallback callback, int bitsPerSample, int sampleRate,
                                 int blockBytes, int reserved, void* user);
    bool PlayApi_CloseAudioRecord();

    // The exports that lend the picture a display callback shows (PlayApi_HoldPicture,
    // PlayApi_ReleasePicture), for the decode channel to call on the decoder's thread for every
    // picture without a lookup; null where the library lacks them.
    using HoldPictureFn = decltype(&::PlayApi_HoldPicture);
    using ReleasePictureFn = decltype(&::PlayApi_ReleasePicture);
    HoldPictureFn HoldPictureExport() const;
    ReleasePictureFn ReleasePictureExport() const;

private:
    // There is no range check: the index must be a position in the table, and a negative one
    // becomes a huge offset in the cast.
    void* Export(int index) const { return m_exports[static_cast<size_t>(index)]; }

    // An opaque handle. The class declares no destructor, so deleting a wrapper frees the table
    // but leaves the library loaded.
    void* m_module;
    int m_playerId;
    std::vector<void*> m_exports;
};
