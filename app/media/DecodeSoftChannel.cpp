/*
 * Drives one decode port through a player library picked at open time. OpenStream and OpenFile
 * turn a protocol id, given or read from the file name, into m_playerId; the other operations then
 * reach the library of that id through WithPlayer and name the port by m_port. An open therefore
 * has to come before them. The windows kept by the base class are started, paused and removed
 * along with the player, while m_opened and m_paused record how far it got.
 */
#include "app/media/DecodeSoftChannel.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/core/DataCenterConstants.h"
#include "app/core/records/ProtocolIds.h"
#include "app/core/util/DebugPrint.h"
#include "app/media/MediaConstants.h"
#include "app/sdk/PlaySdkInterface.h"

namespace {

bool DrawsItself(int playerId) {
  return playerId == media::kPlayerDrawsItselfA || playerId == media::kPlayerDrawsItselfB;
}

}  // namespace

// The player source is kept by reference, so one passed in here has to outlive the channel.
CDecodeSoftChannel::CDecodeSoftChannel(int port, const media::PlayerSource& players)
    : CDecodeChannel(port), m_players(players) {}

CDecodeSoftChannel::~CDecodeSoftChannel() = default;

CPlaySdkInterface* CDecodeSoftChannel::Player() const { return m_players.GetPlaySdk(m_playerId); }

// Runs ahead of the library's open call in both open methods, so the lender is in place before a
// display callback can bring the first picture.
void CDecodeSoftChannel::LendFrom(const CPlaySdkInterface& player) {
  SetPictureLender({player.HoldPictureExport(), player.ReleasePictureExport()});
}

// The library is looked up anew on each call, so no pointer to it is kept between calls. Result is
// deduced from `failure` alone and the value of `fn` is converted to it: GetPlayPos has to pass
// 0.0f, because with a plain 0 a position of 0.75 would come back as 0.
template <typename Result, typename Fn>
Result CDecodeSoftChannel::WithPlayer(Result failure, Fn fn) const {
  CPlaySdkInterface* player = Player();
  return player == nullptr ? failure : fn(*player);
}

bool CDecodeSoftChannel::OpenStream(int protocolId, bool live) {
  m_playerId = media::PlayerIdOfProtocol(m_players, protocolId);
  if (m_opened) return true;
  return WithPlayer(false, [&](CPlaySdkInterface& p) {
    LendFrom(p);
    const int mode = live ? media::kStreamModeLive : media::kStreamModeRemote;
    // The library gets this channel's address along with the callback, so the channel must stay
    // alive for as long as callbacks can arrive.
    m_opened = p.PlayApi_OpenStreamEx(m_port, media::kStreamBufferSize, mode, &CDecodeChannel::DisplayCallback, 1,
                                      this);
    return m_opened;
  });
}

bool CDecodeSoftChannel::CloseStream() {
  // Closing a stream that is not open succeeds without asking the library.
  if (!m_opened) return true;
  return WithPlayer(false, [&](CPlaySdkInterface& p) {
    // If the library refuses, m_opened stays true, so the result is false and a later CloseStream
    // tries again.
    if (p.PlayApi_CloseStream(m_port)) m_opened = false;
    return !m_opened;
  });
}

int CDecodeSoftChannel::ProtocolOfFileName(const char* path) {
  // For "/rec/12_cam_3.dat" the name is "12_cam_3.dat", the prefix "12" and the id 12. Without a
  // "/" the whole path is the name; without a "_" the whole name is the prefix, and strtol stops
  // at the first character that is not a digit.
  const char* slash = std::strrchr(path, '/');
  const std::string name(slash == nullptr ? path : slash + 1);
  const std::string prefix = name.substr(0, name.find('_'));
  const long id = std::strtol(prefix.c_str(), nullptr, 10);
  // The range is tested on the long, before the cast, so a huge number cannot wrap into a valid
  // id.
  return id >= protocol::kMinId && id <= protocol::kMaxId ? static_cast<int>(id) : -1;
}

bool CDecodeSoftChannel::OpenFile(const char* path) {
  // Longer paths are refused: cut to the buffer they would name another file.
  if (path == nullptr || std::strlen(path) > static_cast<size_t>(media::kMaxFilePathBytes)) return false;
  const int protocolId = ProtocolOfFileName(path);
  // A prefix outside the protocol table selects no player rather than whatever library
  // happens to be loaded under that number.
  if (protocolId < 0) return false;
  // Set after the path checks, so a refused path leaves the previous player id and m_opened as
  // they were.
  m_playerId = media::PlayerIdOfProtocol(m_players, protocolId);
  return WithPlayer(false, [&](CPlaySdkInterface& p) {
    LendFrom(p);
    // Players 3 and 11 get a null display callback for files; the file callback is passed to them
    // as to the others.
    const bool noDisplay = m_playerId == media::kPlayerNoFileDisplayA || m_playerId == media::kPlayerNoFileDisplayB;
    m_opened = p.PlayApi_OpenFileEx(m_port, path, &CDecodeChannel::FileRefDoneCallback,
                                    noDisplay ? nullptr : &CDecodeChannel::DisplayCallback, this);
    return m_opened;
  });
}

bool CDecodeSoftChannel::CloseFile() {
  const bool closed = WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_CloseFile(m_port); });
  // Cleared even when the library fails to close or none is loaded, unlike in CloseStream; the
  // failure shows in the return value alone.
  m_opened = false;
  return closed;
}

bool CDecodeSoftChannel::StartPlay(uintptr_t nativeWindow) {
  const bool started = WithPlayer(false, [&](CPlaySdkInterface& p) {
    // Players 4 and 9 get the window handle to draw into; the others get 0, so they do not draw
    // into the window on their own.
    return p.PlayApi_StartPlay(m_port, DrawsItself(m_playerId) ? nativeWindow : 0);
  });
  // The windows start after the player has, so a failed start leaves them untouched.
  if (started) PlayAllWindows();
  return started;
}

bool CDecodeSoftChannel::StopPlay() {
  const bool stopped = WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_StopPlay(m_port); });
  // Windows and pause flag are reset whatever the library answered, so a failed stop does not
  // leave windows attached to the channel.
  RemoveAllWindows();
  m_paused = false;
  return stopped;
}

bool CDecodeSoftChannel::InputData(const unsigned char* data, int length, int dataType) {
  // The bytes go straight to the library and no queue is kept here, so after a false it is up to
  // the caller to send them again.
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_InputData(m_port, data, length, dataType); });
}

bool CDecodeSoftChannel::PlaySound() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_PlaySound(m_port); });
}

bool CDecodeSoftChannel::StopSoundShare() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_StopSoundShare(m_port); });
}

bool CDecodeSoftChannel::CatchPic(const char* file, int pictureType) {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_CatchPic(m_port, file, pictureType); });
}

bool CDecodeSoftChannel::SetColor(int brightness, int contrast, int saturation, int hue) {
  return WithPlayer(false, [&](CPlaySdkInterface& p) {
    return p.PlayApi_SetColor(m_port, 0, brightness, contrast, saturation, hue);
  });
}

bool CDecodeSoftChannel::GetColor(int* brightness, int* contrast, int* saturation, int* hue) {
  return WithPlayer(false, [&](CPlaySdkInterface& p) {
    return p.PlayApi_GetColor(m_port, 0, brightness, contrast, saturation, hue);
  });
}

bool CDecodeSoftChannel::PlayFast() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_PlayFast(m_port); });
}

bool CDecodeSoftChannel::PlaySlow() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_PlaySlow(m_port); });
}

bool CDecodeSoftChannel::PlayPause(bool pause) {
  const bool done = WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_PlayPause(m_port, pause ? 1 : 0); });
  // When the library refuses, the flag and the windows keep their state and so stay in step with
  // the player.
  if (!done) return false;
  m_paused = pause;
  // Pause and resume make this same call; its argument says whether the windows have to act, which
  // is false for players 4 and 9.
  PauseAllWindows(!DrawsItself(m_playerId));
  DebugPrint("PlayApi_PlayPause---the param--%d\n", pause ? 1 : 0);
  return true;
}

bool CDecodeSoftChannel::SetPlayPos(float position) {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_SetPlayPos(m_port, position); });
}

float CDecodeSoftChannel::GetPlayPos() {
  return WithPlayer(0.0f, [&](CPlaySdkInterface& p) { return p.PlayApi_GetPlayPos(m_port); });
}

bool CDecodeSoftChannel::StepForward() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_PlayOneByOneForhead(m_port); });
}

bool CDecodeSoftChannel::StepBackward() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_PlayOneByOneBack(m_port); });
}

int CDecodeSoftChannel::GetBufferValue(int bufferType) {
  // A 0 can also mean that no library is loaded, so callers cannot tell that from an empty buffer;
  // GetSourceBufferRemain and GetVolume share this.
  return WithPlayer(0, [&](CPlaySdkInterface& p) { return p.PlayApi_GetBufferValue(m_port, bufferType); });
}

int CDecodeSoftChannel::GetSourceBufferRemain() {
  return WithPlayer(0, [&](CPlaySdkInterface& p) { return p.PlayApi_GetSourceBufferRemain(m_port); });
}

bool CDecodeSoftChannel::ResetSourceBuffer() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_ResetSourceBuffer(m_port); });
}

bool CDecodeSoftChannel::ResetBuffer() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) {
    // Both resets run before the results are combined. Written as one && expression, a failure of
    // the first would skip the second.
    const bool first = p.PlayApi_ResetBuffer(m_port, media::kBufferTypeFirst);
    const bool second = p.PlayApi_ResetBuffer(m_port, media::kBufferTypeSecond);
    return first && second;
  });
}

bool CDecodeSoftChannel::RefreshPlay() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_RefreshPlay(m_port); });
}

bool CDecodeSoftChannel::QueryInfo(int infoType, char* buffer, int size, int* returned) {
  return WithPlayer(false, [&](CPlaySdkInterface& p) {
    return p.PlayApi_QueryInfo(m_port, infoType, buffer, size, returned);
  });
}

bool CDecodeSoftChannel::StartDataRecord(const char* file, int recordType) {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_StartDataRecord(m_port, file, recordType); });
}

bool CDecodeSoftChannel::StopDataRecord() {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_StopDataRecord(m_port); });
}

bool CDecodeSoftChannel::SetVolume(int volume) {
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_SetVolume(m_port, volume); });
}

int CDecodeSoftChannel::GetVolume() {
  return WithPlayer(0, [&](CPlaySdkInterface& p) { return p.PlayApi_GetVolume(m_port); });
}

bool CDecodeSoftChannel::SetParam(int id, intptr_t value) {
  // The value may be a number or an address cast to an integer, as ApplyDecodePassword sends it;
  // it is passed on unchanged.
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_SetParam(m_port, id, value); });
}

bool CDecodeSoftChannel::SetFileEndCallBack(PlayApiFileEndCallback callback, void* user) {
  // Callback and user pointer go directly to the library and are not stored here, so what `user`
  // points to is the caller's to keep alive.
  return WithPlayer(false, [&](CPlaySdkInterface& p) { return p.PlayApi_SetFileEndCallBack(m_port, callback, user); });
}

bool CDecodeSoftChannel::SetDecodePasswordCallback(PlayApiDecodePasswordCallback callback, void* user) {
  return WithPlayer(false, [&](CPlaySdkInterface& p) {
    return p.PlayApi_SetNeedDecodePasswordCallbackFun(m_port, callback, user);
  });
}
