/*
 * The exports below pass their arguments to Note, which appends the call to one process-wide
 * record and returns the scripted result, or 1 when none is set. Most turn that number into a
 * bool; a few also keep or return data, such as the volume, the frame time and the password block.
 * FakePlayers builds its wrappers on the program's own module handle, which is how their calls can
 * arrive here. The record outlives a single test, so a test that counts calls must run
 * ResetFakePlayer first.
 */
#include "tests/app/media/FakePlayer.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace mediatest {
namespace {

// The mutex guards the other fields, because a player may be called from several threads. Readers
// get copies, not references.
struct Record {
  std::mutex mutex;
  std::vector<PlayerCall> calls;
  std::map<std::string, long long> results;
  std::vector<unsigned char> passwordBlock;
  std::vector<int32_t> frameTime;  // what a frame-time query answers; empty: no answer
};

// Built on first use, so an export called during static initialization still finds a complete
// record.
Record& State() {
  static Record record;
  return record;
}

// Pointers must go through P first, since static_cast does not turn a pointer into a number.
// Results are looked up by export name alone, so one script holds for every port. The lock is
// released on return, which lets an export lock the record again afterwards.
template <typename... Args>
long long Note(const char* name, const char* text, Args... args) {
  Record& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.calls.push_back({name, {static_cast<long long>(args)...}, text == nullptr ? std::string() : text});
  const auto it = r.results.find(name);
  return it == r.results.end() ? 1 : it->second;
}

long long P(const void* pointer) { return static_cast<long long>(reinterpret_cast<uintptr_t>(pointer)); }

}  // namespace

void ResetFakePlayer() {
  Record& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.calls.clear();
  r.results.clear();
  // Without this entry the volume would read as the default result, 1.
  r.results["PlayApi_GetVolume"] = 0;
  r.passwordBlock.clear();
  r.frameTime.clear();
}

std::vector<PlayerCall> FakePlayerCalls() {
  Record& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.calls;
}

// Filters a snapshot from the other overload and takes no lock here: the mutex is not recursive,
// so holding it around that call would deadlock.
std::vector<PlayerCall> FakePlayerCalls(const std::string& name) {
  std::vector<PlayerCall> out;
  for (const PlayerCall& call : FakePlayerCalls())
    if (call.name == name) out.push_back(call);
  return out;
}

// The result stays until it is scripted again or reset; it is not used up by a call.
void ScriptFakePlayer(const std::string& name, long long result) {
  Record& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.results[name] = result;
}

void ScriptFakeFrameTime(const std::vector<int32_t>& fields) {
  Record& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.frameTime = fields;
}

std::vector<unsigned char> FakePlayerPasswordBlock() {
  Record& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.passwordBlock;
}

// dlopen with a null name gives the handle of the main program, so symbol lookups on it can find
// the exports in this file. Adding an id again destroys its earlier wrapper, and pointers handed
// out for it dangle.
void FakePlayers::AddPlayer(int playerId) {
  m_players[playerId] = std::make_unique<CPlaySdkInterface>(playerId, dlopen(nullptr, RTLD_NOW));
}

CPlaySdkInterface* FakePlayers::GetPlaySdk(int playerId) const {
  const auto it = m_players.find(playerId);
  return it == m_players.end() ? nullptr : it->second.get();
}

int FakePlayers::GetDecodeIndex(int protocolId) const {
  const auto it = m_decode.find(protocolId);
  return it == m_decode.end() ? -1 : it->second;
}

// Starting at -1 means that ids must be 0 or higher to be visited.
CPlaySdkInterface* FakePlayers::FirstPlaySdk(int& cursor) const {
  cursor = -1;
  return NextPlaySdk(cursor);
}

// Finds the smallest id above the cursor. With ids 0 and 3 the cursor goes from -1 to 0 to 3, then
// the answer is null and the cursor stays at 3. The cursor is an id and not an iterator, so adding
// players during a walk does not break it.
CPlaySdkInterface* FakePlayers::NextPlaySdk(int& cursor) const {
  const auto it = m_players.upper_bound(cursor);
  if (it == m_players.end()) return nullptr;
  cursor = it->first;
  return it->second.get();
}

}  // namespace mediatest

using mediatest::Note;
using mediatest::P;

// The argument carries its own parentheses, so the whole list counts as one macro argument:
// FAKE_BOOL(("X", nullptr, port)) becomes return Note("X", nullptr, port) != 0. It returns, so any
// other work of an export must come before it.
#define FAKE_BOOL(call) return Note call != 0

PLAYAPI_EXPORT bool PlayApi_OpenStreamEx(int port, int bufferSize, int mode, PlayApiDisplayCallback display,
                                         int reserved, void* user) {
  FAKE_BOOL(("PlayApi_OpenStreamEx", nullptr, port, bufferSize, mode, P(reinterpret_cast<void*>(display)), reserved,
             P(user)));
}
// The header parameter is an int here, so it is recorded without P.
PLAYAPI_EXPORT bool PlayApi_OpenStream(int port, int headerPointer, int headerSize, int bufferSize) {
  FAKE_BOOL(("PlayApi_OpenStream", nullptr, port, headerPointer, headerSize, bufferSize));
}
PLAYAPI_EXPORT bool PlayApi_SetStreamOpenMode(int port, int mode) {
  FAKE_BOOL(("PlayApi_SetStreamOpenMode", nullptr, port, mode));
}
PLAYAPI_EXPORT bool PlayApi_SetDisplayBuf(int port, int count) {
  FAKE_BOOL(("PlayApi_SetDisplayBuf", nullptr, port, count));
}
PLAYAPI_EXPORT bool PlayApi_CloseStream(int port) { FAKE_BOOL(("PlayApi_CloseStream", nullptr, port)); }
PLAYAPI_EXPORT bool PlayApi_OpenFileEx(int port, const char* path, PlayApiFileRefCallback fileRef,
                                       PlayApiDisplayCallback display, void* user) {
  FAKE_BOOL(("PlayApi_OpenFileEx", path, port, P(reinterpret_cast<void*>(fileRef)),
             P(reinterpret_cast<void*>(display)), P(user)));
}
PLAYAPI_EXPORT bool PlayApi_CloseFile(int port) { FAKE_BOOL(("PlayApi_CloseFile", nullptr, port)); }
PLAYAPI_EXPORT bool PlayApi_StartPlay(int port, uintptr_t window) {
  FAKE_BOOL(("PlayApi_StartPlay", nullptr, port, window));
}
PLAYAPI_EXPORT bool PlayApi_StopPlay(int port) { FAKE_BOOL(("PlayApi_StopPlay", nullptr, port)); }
// Only the address of the data is kept, not its bytes; a test may compare it but cannot count on
// reading through it later.
PLAYAPI_EXPORT bool PlayApi_InputData(int port, const unsigned char* data, int size, int dataType) {
  FAKE_BOOL(("PlayApi_InputData", nullptr, port, P(data), size, dataType));
}
PLAYAPI_EXPORT bool PlayApi_PlayPause(int port, int pause) { FAKE_BOOL(("PlayApi_PlayPause", nullptr, port, pause)); }
PLAYAPI_EXPORT bool PlayApi_PlayFast(int port) { FAKE_BOOL(("PlayApi_PlayFast", nullptr, port)); }
PLAYAPI_EXPORT bool PlayApi_PlaySlow(int port) { FAKE_BOOL(("PlayApi_PlaySlow", nullptr, port)); }
PLAYAPI_EXPORT bool PlayApi_PlayOneByOneForhead(int port) { FAKE_BOOL(("PlayApi_PlayOneByOneForhead", nullptr, port)); }
PLAYAPI_EXPORT bool PlayApi_PlayOneByOneBack(int port) { FAKE_BOOL(("PlayApi_PlayOneByOneBack", nullptr, port)); }
PLAYAPI_EXPORT bool PlayApi_RefreshPlay(int port) { FAKE_BOOL(("PlayApi_RefreshPlay", nullptr, port)); }
// Scripts are whole numbers, so the position is given in hundredths: 50 answers 0.5, and with no
// script the answer is 0.01.
PLAYAPI_EXPORT float PlayApi_GetPlayPos(int port) {
  return static_cast<float>(Note("PlayApi_GetPlayPos", nullptr, port)) / 100.0f;
}
// Recorded in hundredths with the rest cut off: 0.5 is kept as 50 and 0.999 as 99.
PLAYAPI_EXPORT bool PlayApi_SetPlayPos(int port, float position) {
  FAKE_BOOL(("PlayApi_SetPlayPos", nullptr, port, static_cast<long long>(position * 100)));
}
// Every type gets the scripted frame time. Six fields need 24 bytes; with a smaller buffer, a null
// one or no scripted time the query fails and writes nothing.
PLAYAPI_EXPORT bool PlayApi_QueryInfo(int port, int type, char* buffer, int size, int* returned) {
  // Note must finish before the lock below is taken, as both use the same mutex.
  if (mediatest::Note("PlayApi_QueryInfo", nullptr, port, type, P(buffer), size, P(returned)) == 0) return false;
  mediatest::Record& r = mediatest::State();
  std::lock_guard<std::mutex> lock(r.mutex);
  const int bytes = static_cast<int>(r.frameTime.size() * sizeof(int32_t));
  if (bytes == 0 || buffer == nullptr || size < bytes) return false;
  std::memcpy(buffer, r.frameTime.data(), static_cast<size_t>(bytes));
  if (returned != nullptr) *returned = bytes;
  return true;
}
// The file name goes into the call's text, so args holds just the port and the type.
PLAYAPI_EXPORT bool PlayApi_CatchPic(int port, const char* file, int type) {
  FAKE_BOOL(("PlayApi_CatchPic", file, port, type));
}
PLAYAPI_EXPORT bool PlayApi_StartDataRecord(int port, const char* file, int type) {
  FAKE_BOOL(("PlayApi_StartDataRecord", file, port, type));
}
PLAYAPI_EXPORT bool PlayApi_StopDataRecord(int port) { FAKE_BOOL(("PlayApi_StopDataRecord", nullptr, port)); }
PLAYAPI_EXPORT bool PlayApi_SetColor(int port, int region, int brightness, int contrast, int saturation, int hue) {
  FAKE_BOOL(("PlayApi_SetColor", nullptr, port, region, brightness, contrast, saturation, hue));
}
// The four values are written even when the result is scripted to 0, and the pointers must not be
// null. They are not part of the recorded arguments.
PLAYAPI_EXPORT bool PlayApi_GetColor(int port, int region, int* brightness, int* contrast, int* saturation, int* hue) {
  *brightness = 1;
  *contrast = 2;
  *saturation = 3;
  *hue = 4;
  FAKE_BOOL(("PlayApi_GetColor", nullptr, port, region));
}
PLAYAPI_EXPORT bool PlayApi_SetVolume(int port, int volume) {
  // The volume is stored as the script of PlayApi_GetVolume, so it is shared by all ports, and it
  // changes even when this call is scripted to fail.
  mediatest::ScriptFakePlayer("PlayApi_GetVolume", volume);
  FAKE_BOOL(("PlayApi_SetVolume", nullptr, port, volume));
}
PLAYAPI_EXPORT int PlayApi_GetVolume(int port) { return static_cast<int>(Note("PlayApi_GetVolume", nullptr, port)); }
PLAYAPI_EXPORT int PlayApi_GetBufferValue(int port, int type) {
  return static_cast<int>(Note("PlayApi_GetBufferValue", nullptr, port, type));
}
PLAYAPI_EXPORT bool PlayApi_ResetBuffer(int port, int type) { FAKE_BOOL(("PlayApi_ResetBuffer", nullptr, port, type)); }
PLAYAPI_EXPORT int PlayApi_GetSourceBufferRemain(int port) {
  return static_cast<int>(Note("PlayApi_GetSourceBufferRemain", nullptr, port));
}
PLAYAPI_EXPORT bool PlayApi_ResetSourceBuffer(int port) { FAKE_BOOL(("PlayApi_ResetSourceBuffer", nullptr, port)); }
PLAYAPI_EXPORT bool PlayApi_PlaySound(int port) { FAKE_BOOL(("PlayApi_PlaySound", nullptr, port)); }
PLAYAPI_EXPORT bool PlayApi_StopSoundShare(int port) { FAKE_BOOL(("PlayApi_StopSoundShare", nullptr, port)); }
// Takes no port, so its recorded args are empty.
PLAYAPI_EXPORT bool PlayApi_StopSound() { FAKE_BOOL(("PlayApi_StopSound", nullptr)); }
PLAYAPI_EXPORT bool PlayApi_SetParam(int port, int id, intptr_t value) {
  // For this id the value is an address. The block is copied now because the caller may free it
  // after the call, and it must be at least 1032 bytes long.
  if (id == 11) {
    mediatest::Record& r = mediatest::State();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto* block = reinterpret_cast<const unsigned char*>(value);
    r.passwordBlock.assign(block, block + 1032);
  }
  // Id 10 also passes an address, of an int, and the number behind it is recorded. Other ids are
  // recorded with 0, so a test cannot see their value.
  const long long shown = id == 10 ? *reinterpret_cast<const int*>(value) : 0;
  FAKE_BOOL(("PlayApi_SetParam", nullptr, port, id, shown));
}
// The callback is recorded as an address and not called from here; a test that needs the event has
// to raise it itself.
PLAYAPI_EXPORT bool PlayApi_SetFileEndCallBack(int port, PlayApiFileEndCallback callback, void* user) {
  FAKE_BOOL(("PlayApi_SetFileEndCallBack", nullptr, port, P(reinterpret_cast<void*>(callback)), P(user)));
}
PLAYAPI_EXPORT bool PlayApi_SetNeedDecodePasswordCallbackFun(int port, PlayApiDecodePasswordCallback callback,
                                                              void* user) {
  FAKE_BOOL(("PlayApi_SetNeedDecodePasswordCallbackFun", nullptr, port, P(reinterpret_cast<void*>(callback)), P(user)));
}
PLAYAPI_EXPORT bool PlayApi_OpenAudioRecord(PlayApiAudioCaptureCallback callback, int bitsPerSample, int sampleRate,
                                            int blockBytes, int reserved, void* user) {
  FAKE_BOOL(("PlayApi_OpenAudioRecord", nullptr, P(reinterpret_cast<void*>(callback)), bitsPerSample, sampleRate,
             blockBytes, reserved, P(user)));
}
PLAYAPI_EXPORT bool PlayApi_CloseAudioRecord() { FAKE_BOOL(("PlayApi_CloseAudioRecord", nullptr)); }

// Lends every picture (its frame pointer as the handle) unless scripted to 0; releases are
// recorded with their handle.
PLAYAPI_EXPORT void* PlayApi_HoldPicture(const char* frame) {
  // The handle is the caller's own pointer, with no copy made, so it is only good while the frame
  // lives. A null frame gives null even when lending is on.
  return Note("PlayApi_HoldPicture", nullptr, P(frame)) != 0 ? const_cast<char*>(frame) : nullptr;
}
// The result is dropped, so a script for this name has no effect.
PLAYAPI_EXPORT void PlayApi_ReleasePicture(void* held) { Note("PlayApi_ReleasePicture", nullptr, P(held)); }
