/*
 * Forwards player-library lookups to an SDK manager and maps a protocol id to the player id a
 * channel should use.
 */
#include "app/media/PlayerSource.h"

#include "app/sdk/SdkManager.h"

namespace media {

const CSdkManager* SdkManagerPlayerSource::Manager() const {
  // Chosen on each call, so a source built with null keeps no pointer to the process-wide manager.
  return m_manager != nullptr ? m_manager : CSdkManager::GetInstance();
}

CPlaySdkInterface* SdkManagerPlayerSource::GetPlaySdk(int playerId) const { return Manager()->GetPlaySdk(playerId); }

int SdkManagerPlayerSource::GetDecodeIndex(int protocolId) const { return Manager()->GetDecodeIndex(protocolId); }

CPlaySdkInterface* SdkManagerPlayerSource::FirstPlaySdk(int& cursor) const { return Manager()->FirstPlaySdk(cursor); }

CPlaySdkInterface* SdkManagerPlayerSource::NextPlaySdk(int& cursor) const { return Manager()->NextPlaySdk(cursor); }

const PlayerSource& SdkManagerPlayers() {
  static const SdkManagerPlayerSource source;
  return source;
}

int PlayerIdOfProtocol(const PlayerSource& players, int protocolId) {
  const int id = players.GetDecodeIndex(protocolId);
  // Only -1 falls back: protocol 7 without an entry gives 7, while a configured 0 is returned as
  // 0.
  return id == -1 ? protocolId : id;
}

}  // namespace media
