// The exported calls: argument checks and the step to the port.
#include "player/PlayApi.h"

#include <cstring>
#include <string>

#include "player/PlayerConstants.h"
#include "player/audio/AudioCapture.h"
#include "player/port/HeldPicture.h"
#include "player/port/PortTable.h"

using playapi::FindPort;
using playapi::Port;

namespace {

// Looks the port up and runs the call on it, or returns the failure value when there is none. R is
// deduced from that value, so it also fixes the return type: false for the boolean calls, 0 or
// 0.0f for the calls that return a number.
template <typename R, typename F>
R OnPort(int port, R failure, F&& f) {
  Port* p = FindPort(port);
  return p != nullptr ? f(*p) : failure;
}

}  // namespace

bool PlayApi_OpenStreamEx(int port, int bufferSize, int mode, PlayApiDisplayCallback display, int, void* user) {
  // Checked before the cast below, which would turn a negative size into a huge unsigned one. An
  // upper limit is not tested at this level.
  if (bufferSize <= 0) return false;
  return OnPort(port, false, [&](Port& p) { return p.OpenStream(static_cast<uint32_t>(bufferSize), mode, display, user); });
}

// Only the port and the buffer size are used. The stream opens in live mode with no display
// callback and no user value.
bool PlayApi_OpenStream(int port, int, int, int bufferSize) {
  if (bufferSize <= 0) return false;
  return OnPort(port, false, [&](Port& p) {
    return p.OpenStream(static_cast<uint32_t>(bufferSize), playapi::kModeLive, nullptr, nullptr);
  });
}

// The mode is handed on as given, and the port's answer is the result.
bool PlayApi_SetStreamOpenMode(int port, int mode) {
  return OnPort(port, false, [&](Port& p) { return p.SetStreamMode(mode); });
}

// The count is not range-checked here; the port gets it as the caller passed it.
bool PlayApi_SetDisplayBuf(int port, int count) {
  return OnPort(port, false, [&](Port& p) { return p.SetDisplayBuffers(count); });
}

bool PlayApi_CloseStream(int port) { return OnPort(port, false, [](Port& p) { return p.CloseStream(); }); }

bool PlayApi_OpenFileEx(int port, const char* path, PlayApiFileRefCallback fileRef, PlayApiDisplayCallback display,
                        void* user) {
  // A null or empty path is refused before the port is looked up. The two callbacks may be null as
  // far as this check goes, and are passed on as they are.
  if (path == nullptr || *path == '\0') return false;
  return OnPort(port, false, [&](Port& p) { return p.OpenFile(path, fileRef, display, user); });
}

bool PlayApi_CloseFile(int port) { return OnPort(port, false, [](Port& p) { return p.CloseFile(); }); }

bool PlayApi_StartPlay(int port, uintptr_t window) {
  return OnPort(port, false, [&](Port& p) { return p.Start(window); });
}

bool PlayApi_StopPlay(int port) { return OnPort(port, false, [](Port& p) { return p.Stop(); }); }

// The data type says which header a buffer belongs to, but some producers pass their own
// stream type instead; the framing itself tells frames apart, so the type is not needed.
bool PlayApi_InputData(int port, const unsigned char* data, int size, int) {
  // Rejecting sizes of 0 and below first keeps the cast to size_t from turning -1 into an enormous
  // length.
  if (data == nullptr || size <= 0) return false;
  return OnPort(port, false, [&](Port& p) { return p.Input(data, static_cast<size_t>(size)); });
}

bool PlayApi_PlayPause(int port, int pause) {
  // Any nonzero value means pause, so 1 and -1 act alike; 0 passes false.
  return OnPort(port, false, [&](Port& p) { return p.Pause(pause != 0); });
}

bool PlayApi_PlayFast(int port) { return OnPort(port, false, [](Port& p) { return p.Fast(); }); }

bool PlayApi_PlaySlow(int port) { return OnPort(port, false, [](Port& p) { return p.Slow(); }); }

bool PlayApi_PlayOneByOneForhead(int port) { return OnPort(port, false, [](Port& p) { return p.StepForward(); }); }

bool PlayApi_PlayOneByOneBack(int port) { return OnPort(port, false, [](Port& p) { return p.StepBack(); }); }

bool PlayApi_RefreshPlay(int port) { return OnPort(port, false, [](Port& p) { return p.Refresh(); }); }

// An unknown port gives 0.0, which a caller cannot tell from a position of 0.0.
float PlayApi_GetPlayPos(int port) { return OnPort(port, 0.0f, [](Port& p) { return p.Position(); }); }

bool PlayApi_SetPlayPos(int port, float position) {
  return OnPort(port, false, [&](Port& p) { return p.SetPosition(position); });
}

bool PlayApi_QueryInfo(int port, int type, char* buffer, int size, int* returned) {
  // The buffer must have room for the whole answer: six 4-byte integers, 24 bytes. With 23 the
  // call fails before the port is asked.
  if (type != playapi::kInfoFrameTime || buffer == nullptr || size < playapi::kInfoFrameTimeBytes) return false;
  return OnPort(port, false, [&](Port& p) {
    playapi::CalendarTime t;
    // Without a current time the call fails and leaves both the buffer and the returned count
    // untouched.
    if (!p.CurrentTime(&t)) return false;
    const int32_t fields[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    // Copied as bytes because a char buffer need not be aligned for int32_t. The order is fixed:
    // year at offset 0, month at 4, day at 8, hour at 12, minute at 16, second at 20.
    std::memcpy(buffer, fields, sizeof fields);
    if (returned != nullptr) *returned = playapi::kInfoFrameTimeBytes;
    return true;
  });
}

bool PlayApi_CatchPic(int port, const char* file, int type) {
  // Only null is refused here; an empty name still reaches the port.
  if (file == nullptr) return false;
  return OnPort(port, false, [&](Port& p) { return p.CatchPicture(file, type); });
}

bool PlayApi_StartDataRecord(int port, const char* file, int type) {
  if (file == nullptr) return false;
  return OnPort(port, false, [&](Port& p) { return p.StartRecord(file, type); });
}

bool PlayApi_StopDataRecord(int port) { return OnPort(port, false, [](Port& p) { return p.StopRecord(); }); }

bool PlayApi_SetColor(int port, int, int brightness, int contrast, int saturation, int hue) {
  // The unnamed region argument is ignored, so the values go to the port as one setting. They are
  // passed in the order brightness, contrast, saturation, hue, which the initializer relies on.
  return OnPort(port, false, [&](Port& p) { return p.SetColor({brightness, contrast, saturation, hue}); });
}

bool PlayApi_GetColor(int port, int, int* brightness, int* contrast, int* saturation, int* hue) {
  // All four outputs are required, since they are written together below; one null pointer fails
  // the call with nothing written.
  if (brightness == nullptr || contrast == nullptr || saturation == nullptr || hue == nullptr) return false;
  return OnPort(port, false, [&](Port& p) {
    playapi::ColorSettings s;
    // On failure the caller's four values stay as they were.
    if (!p.GetColor(&s)) return false;
    *brightness = s.brightness;
    *contrast = s.contrast;
    *saturation = s.saturation;
    *hue = s.hue;
    return true;
  });
}

bool PlayApi_SetVolume(int port, int volume) {
  return OnPort(port, false, [&](Port& p) { return p.SetVolume(volume); });
}

// The result is 0 both for an unknown port and for a volume of 0.
int PlayApi_GetVolume(int port) { return OnPort(port, 0, [](Port& p) { return p.Volume(); }); }

int PlayApi_GetBufferValue(int port, int type) {
  // As with the volume, 0 can mean an unknown port as well as an empty buffer.
  return OnPort(port, 0, [&](Port& p) { return p.BufferValue(type); });
}

bool PlayApi_ResetBuffer(int port, int type) {
  return OnPort(port, false, [&](Port& p) { return p.ResetBuffer(type); });
}

int PlayApi_GetSourceBufferRemain(int port) { return OnPort(port, 0, [](Port& p) { return p.SourceRemain(); }); }

bool PlayApi_ResetSourceBuffer(int port) { return OnPort(port, false, [](Port& p) { return p.ResetSource(); }); }

bool PlayApi_PlaySound(int port) { return OnPort(port, false, [](Port& p) { return p.PlaySound(); }); }

bool PlayApi_StopSoundShare(int port) { return OnPort(port, false, [](Port& p) { return p.StopSound(); }); }

bool PlayApi_StopSound() {
  // Takes no port: it asks each port that ForEachPort visits to stop, ignores their answers and
  // reports success even if none was playing.
  playapi::ForEachPort([](Port& p) { p.StopSound(); });
  return true;
}

// Frames of this framing are never encrypted: the decrypt mode and the password are checked
// and accepted, and no frame needs them.
bool PlayApi_SetParam(int port, int id, intptr_t value) {
  // Only the port number is tested, so the port need not be open. The value carries a pointer,
  // hence the refusal of 0.
  if (!playapi::IsPortNumber(port) || value == 0) return false;
  if (id == playapi::kParamDecryptMode) {
    // The caller must pass the address of a readable int32_t. Modes 0, 1 and 2 are accepted and 3
    // is refused; the mode is not stored.
    const int32_t mode = *reinterpret_cast<const int32_t*>(value);
    return mode >= 0 && mode <= 2;
  }
  // The password block is accepted without being read; any other id fails.
  return id == playapi::kParamPasswordBlock;
}

bool PlayApi_SetFileEndCallBack(int port, PlayApiFileEndCallback callback, void* user) {
  return OnPort(port, false, [&](Port& p) { return p.SetFileEndCallback(callback, user); });
}

bool PlayApi_SetNeedDecodePasswordCallbackFun(int port, PlayApiDecodePasswordCallback callback, void* user) {
  return OnPort(port, false, [&](Port& p) { return p.SetErrorCallback(callback, user); });
}

bool PlayApi_OpenAudioRecord(PlayApiAudioCaptureCallback callback, int bitsPerSample, int sampleRate, int blockBytes,
                             int, void* user) {
  // The unnamed argument before the user value is ignored. No port is involved, since the capture
  // is shared by the whole process.
  return playapi::AudioCapture::Instance().Open(callback, bitsPerSample, sampleRate, blockBytes, user);
}

bool PlayApi_CloseAudioRecord() { return playapi::AudioCapture::Instance().Close(); }

void* PlayApi_HoldPicture(const char* frame) { return playapi::HoldShownPicture(frame); }

void PlayApi_ReleasePicture(void* held) { playapi::ReleaseHeldPicture(held); }
