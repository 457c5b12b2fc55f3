/*
 * Owns a table of channels indexed by port, and a separate table of free flags for the live ports.
 * CreateChannels has to run before GetChannel returns anything. Player errors come in through the
 * static callback installed on each channel and leave as messages pushed to the application
 * context. The talk and microphone calls bypass the channels and go straight to the player
 * configured for the protocol.
 */
#include "app/media/DecodeChannelPool.h"

#include <cstring>
#include <ctime>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/records/BusRecords.h"
#include "app/core/util/DebugPrint.h"
#include "app/media/DecodeSoftChannel.h"
#include "app/sdk/PlaySdkInterface.h"

namespace {

CDecodeChannelPool* g_pool = nullptr;

}  // namespace

CDecodeChannelPool* CDecodeChannelPool::GetInstance() {
  if (g_pool == nullptr) g_pool = new CDecodeChannelPool;
  return g_pool;
}

void CDecodeChannelPool::ReleaseInstance() {
  delete g_pool;
  // Clearing the pointer lets a later GetInstance build a fresh pool instead of returning the
  // deleted one.
  g_pool = nullptr;
}

CDecodeChannelPool::CDecodeChannelPool(const media::PlayerSource& players, Clock clock, CAppContext* context)
    : m_players(players), m_clock(std::move(clock)), m_context(context) {
  // Every live port starts out free. The flags are bytes, so filling with 1 sets each to exactly
  // the value GetFreePort looks for.
  std::memset(m_free, 1, sizeof m_free);
  if (!m_clock) m_clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

CDecodeChannelPool::~CDecodeChannelPool() {
  // Close first, so no player thread calls into a channel once it is deleted.
  for (CDecodeSoftChannel*& channel : m_channels) {
    if (channel == nullptr) continue;
    if (channel->IsOpened()) {
      channel->StopPlay();
      // A channel plays either a stream or a file, so the file is closed only when closing the
      // stream reports failure.
      if (!channel->CloseStream()) channel->CloseFile();
    }
    delete channel;
    channel = nullptr;
  }
}

// Can be called again: existing channels are kept and only gaps are filled. After 16 and then 4,
// GetChannel gives null from port 4 upward, yet the other twelve channels live on until the pool
// is destroyed.
bool CDecodeChannelPool::CreateChannels(int count) {
  if (count > media::kChannelCount) return false;
  m_count = count;
  for (int port = 0; port < count; ++port) {
    if (m_channels[port] != nullptr) continue;
    m_channels[port] = new CDecodeSoftChannel(port, m_players);
    // The channel keeps this pool as its user pointer, so it must not outlive the pool; the
    // destructor deletes the channels for that reason.
    m_channels[port]->SetDecodePasswordCallback(&CDecodeChannelPool::DecodePasswordCallback, this);
  }
  return true;
}

CDecodeChannel* CDecodeChannelPool::GetChannel(int port) const {
  return port < 0 || port >= m_count ? nullptr : m_channels[port];
}

// Until the caller marks the port with SetPortFree(port, 0), the next call gives the same one
// again.
int CDecodeChannelPool::GetFreePort(int* port) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (int i = 0; i < media::kLivePortCount; ++i) {
    if (m_free[i] == 1) {
      *port = i;
      return 0;
    }
  }
  return -1;
}

// A port outside the live range is ignored and still returns 0, so the result does not tell
// whether a flag was changed.
int CDecodeChannelPool::SetPortFree(int port, int flag) {
  if (port < 0 || port >= media::kLivePortCount) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_free[port] = static_cast<uint8_t>(flag);
  return 0;
}

CPlaySdkInterface* CDecodeChannelPool::ConfiguredPlayer(int protocolId) const {
  const int playerId = m_players.GetDecodeIndex(protocolId);
  return playerId == -1 ? nullptr : m_players.GetPlaySdk(playerId);
}

// Undoes just what was reached. If a setting or the start of play fails, the stream is closed; if
// only the sound fails, play is stopped first and then the stream is closed.
bool CDecodeChannelPool::OpenTalkPlayback(int talkPort, int protocolId) {
  CPlaySdkInterface* player = ConfiguredPlayer(protocolId);
  if (player == nullptr || !player->PlayApi_OpenStream(talkPort, 0, 0, media::kTalkStreamBufferSize)) return false;
  const bool ready = player->PlayApi_SetStreamOpenMode(talkPort, 0) &&
                     player->PlayApi_SetDisplayBuf(talkPort, media::kTalkDisplayBuffers) &&
                     player->PlayApi_StartPlay(talkPort, 0);
  if (ready) {
    if (player->PlayApi_PlaySound(talkPort)) return true;
    player->PlayApi_StopPlay(talkPort);
  }
  player->PlayApi_CloseStream(talkPort);
  return false;
}

bool CDecodeChannelPool::CloseTalkPlayback(int talkPort, int protocolId) {
  CPlaySdkInterface* player = ConfiguredPlayer(protocolId);
  if (player == nullptr) return false;
  // Each result is stored before they are combined, so all three calls run even if an earlier one
  // fails; chaining them with && would leave the stream open after a failed stop.
  const bool sound = player->PlayApi_StopSound();
  const bool stop = player->PlayApi_StopPlay(talkPort);
  const bool close = player->PlayApi_CloseStream(talkPort);
  return sound && stop && close;
}

bool CDecodeChannelPool::InputTalkData(int talkPort, int protocolId, const unsigned char* data, int length,
                                       int dataType) {
  CPlaySdkInterface* player = ConfiguredPlayer(protocolId);
  return player != nullptr && player->PlayApi_InputData(talkPort, data, length, dataType);
}

bool CDecodeChannelPool::OpenAudioRecord(PlayApiAudioCaptureCallback callback, int bitsPerSample, int sampleRate,
                                         int blockBytes, int reserved, void* user, int protocolId) {
  CPlaySdkInterface* player = ConfiguredPlayer(protocolId);
  return player != nullptr &&
         player->PlayApi_OpenAudioRecord(callback, bitsPerSample, sampleRate, blockBytes, reserved, user);
}

bool CDecodeChannelPool::CloseAudioRecord(int protocolId) {
  CPlaySdkInterface* player = ConfiguredPlayer(protocolId);
  return player != nullptr && player->PlayApi_CloseAudioRecord();
}

// True means that at least one player was found, not that its sound actually stopped.
bool CDecodeChannelPool::StopAllPlayerSound() {
  bool any = false;
  int cursor = 0;
  for (CPlaySdkInterface* player = m_players.FirstPlaySdk(cursor); player != nullptr;
       player = m_players.NextPlaySdk(cursor)) {
    player->PlayApi_StopSound();
    any = true;
  }
  return any;
}

void CDecodeChannelPool::ReportPlayerError(int port, int errorCode) {
  // Only window ports carry the callback; anything else would write past the table.
  if (port < 0 || port >= media::kChannelCount) return;
  const int32_t now = static_cast<int32_t>(m_clock());
  ErrorReport& last = m_errors[port];
  // Only the same code on the same port is held back; a different code passes at once. The time is
  // not renewed for a dropped report, so an error that persists is reported again once
  // kErrorRepeatSeconds have passed since the last one sent.
  if (errorCode == last.code && now - last.time < media::kErrorRepeatSeconds) return;
  last.code = errorCode;
  last.time = now;
  DebugPrint("nErrorCode %d\n", errorCode);
  COMMAND_MSG msg;
  std::memset(&msg, 0, sizeof msg);
  msg.Code = NOTIFY_NEED_DECODE_PASSWORD;
  msg.Kind = MSG_KIND_NOTIFY;
  msg.Channel = port;
  // The message carries the error code in DeviceID and the port in Channel, so a receiver must not
  // read DeviceID as a device here.
  msg.DeviceID = errorCode;
  CAppContext* context = m_context != nullptr ? m_context : CAppContext::GetInstance();
  context->PushGuiMessage(&msg);
}

void CDecodeChannelPool::DecodePasswordCallback(int port, int errorCode, void* user) {
  if (user != nullptr) static_cast<CDecodeChannelPool*>(user)->ReportPlayerError(port, errorCode);
}
