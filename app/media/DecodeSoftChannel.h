#pragma once
// A decode channel over a player library: every player operation is one call of the library
// loaded under the channel's player id, and false (0) when none is loaded.
#include "app/media/DecodeChannel.h"
#include "app/media/PlayerSource.h"

class CPlaySdkInterface;

class CDecodeSoftChannel final : public CDecodeChannel {
 public:
  explicit CDecodeSoftChannel(int port, const media::PlayerSource& players = media::SdkManagerPlayers());
  ~CDecodeSoftChannel();

  bool OpenStream(int protocolId, bool live) override;
  bool CloseStream() override;
  bool OpenFile(const char* path) override;
  bool CloseFile() override;
  bool StartPlay(uintptr_t nativeWindow) override;
  bool StopPlay() override;
  bool InputData(const unsigned char* data, int length, int dataType) override;
  bool PlaySound() override;
  bool StopSoundShare() override;
  bool CatchPic(const char* file, int pictureType) override;
  bool SetColor(int brightness, int contrast, int saturation, int hue) override;
  bool GetColor(int* brightness, int* contrast, int* saturation, int* hue) override;
  bool PlayFast() override;
  bool PlaySlow() override;
  bool PlayPause(bool pause) override;
  bool SetPlayPos(float position) override;
  float GetPlayPos() override;
  bool StepForward() override;
  bool StepBackward() override;
  int GetBufferValue(int bufferType) override;
  int GetSourceBufferRemain() override;
  bool ResetSourceBuffer() override;
  bool ResetBuffer() override;
  bool RefreshPlay() override;
  bool QueryInfo(int infoType, char* buffer, int size, int* returned) override;
  bool StartDataRecord(const char* file, int recordType) override;
  bool StopDataRecord() override;
  bool SetVolume(int volume) override;
  int GetVolume() override;
  bool SetParam(int id, intptr_t value) override;
  bool SetFileEndCallBack(PlayApiFileEndCallback callback, void* user) override;
  bool SetDecodePasswordCallback(PlayApiDecodePasswordCallback callback, void* user) override;

  bool IsPaused() const { return m_paused; }

  // The protocol id a local recording's file name carries: the decimal number the name after
  // the last "/" starts with, read up to its first "_" (0 when it starts with no digit); -1
  // when outside the protocol table.
  static int ProtocolOfFileName(const char* path);

 private:
  CPlaySdkInterface* Player() const;
  // The pictures of `player` are held as it lends them.
  void LendFrom(const CPlaySdkInterface& player);
  // Calls `fn` with the player library, or returns `failure` without one.
  template <typename Result, typename Fn>
  Result WithPlayer(Result failure, Fn fn) const;

  const media::PlayerSource& m_players;
};
