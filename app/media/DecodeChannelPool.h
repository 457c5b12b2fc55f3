#pragma once
// The process-wide owner of the decode channels: hands out live ports, gives the channel of a
// port, reports player errors to the user interface without repeating them, and offers the
// player calls bound to no window (talk playback, microphone capture, stopping all sound).
#include <cstdint>
#include <functional>
#include <mutex>

#include "app/media/MediaConstants.h"
#include "app/media/PlayerSource.h"
#include "player/PlayApi.h"

class CAppContext;
class CDecodeChannel;
class CDecodeSoftChannel;
class CPlaySdkInterface;

class CDecodeChannelPool {
 public:
  // Seconds since 1970.
  using Clock = std::function<int64_t()>;

  static CDecodeChannelPool* GetInstance();
  // Closes and deletes every channel, then the pool.
  static void ReleaseInstance();

  // `context` receives the player-error notifications (null: the process-wide context).
  explicit CDecodeChannelPool(const media::PlayerSource& players = media::SdkManagerPlayers(), Clock clock = {},
                              CAppContext* context = nullptr);
  ~CDecodeChannelPool();
  CDecodeChannelPool(const CDecodeChannelPool&) = delete;
  CDecodeChannelPool& operator=(const CDecodeChannelPool&) = delete;

  bool CreateChannels(int count);
  CDecodeChannel* GetChannel(int port) const;
  // 0 and the lowest free live port, or -1 when none is free; the port is not marked.
  int GetFreePort(int* port);
  // Flag 1 free, 0 used; live ports only.
  int SetPortFree(int port, int flag);

  bool OpenTalkPlayback(int talkPort, int protocolId);
  bool CloseTalkPlayback(int talkPort, int protocolId);
  bool InputTalkData(int talkPort, int protocolId, const unsigned char* data, int length, int dataType);
  bool OpenAudioRecord(PlayApiAudioCaptureCallback callback, int bitsPerSample, int sampleRate, int blockBytes,
                       int reserved, void* user, int protocolId);
  bool CloseAudioRecord(int protocolId);
  bool StopAllPlayerSound();

  void ReportPlayerError(int port, int errorCode);
  // Installed on every channel with the pool as user pointer.
  static void DecodePasswordCallback(int port, int errorCode, void* user);

 private:
  // The player configured for the protocol, without falling back to the protocol id.
  CPlaySdkInterface* ConfiguredPlayer(int protocolId) const;

  struct ErrorReport {
    int32_t code = 0;
    int32_t time = 0;
  };

  CDecodeSoftChannel* m_channels[media::kChannelCount] = {};
  int m_count = 0;
  uint8_t m_free[media::kLivePortCount];
  std::mutex m_mutex;
  ErrorReport m_errors[media::kChannelCount];

  const media::PlayerSource& m_players;
  Clock m_clock;
  CAppContext* m_context;
};
