#include "app/media/PlayerSource.h"

#include "app/bus/sdk/SdkManager.h"

namespace media {
namespace {

class SdkManagerSource : public PlayerSource {
 public:
  CPlaySdkInterface* GetPlaySdk(int playerId) const override {
    return CSdkManager::GetInstance()->GetPlaySdk(playerId);
  }
  int GetDecodeIndex(int protocolId) const override { return CSdkManager::GetInstance()->GetDecodeIndex(protocolId); }
  CPlaySdkInterface* FirstPlaySdk(int& cursor) const override {
    return CSdkManager::GetInstance()->FirstPlaySdk(cursor);
  }
  CPlaySdkInterface* NextPlaySdk(int& cursor) const override {
    return CSdkManager::GetInstance()->NextPlaySdk(cursor);
  }
};

}  // namespace

const PlayerSource& SdkManagerPlayers() {
  static const SdkManagerSource source;
  return source;
}

int PlayerIdOfProtocol(const PlayerSource& players, int protocolId) {
  const int id = players.GetDecodeIndex(protocolId);
  return id == -1 ? protocolId : id;
}

}  // namespace media
