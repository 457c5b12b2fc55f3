#pragma once
// Where decode channels and the pool find player libraries: the SDK manager in the program,
// a table of their own in tests.
class CPlaySdkInterface;

namespace media {

class PlayerSource {
 public:
  virtual ~PlayerSource() = default;
  virtual CPlaySdkInterface* GetPlaySdk(int playerId) const = 0;
  // The player id configured for the protocol; -1 when none.
  virtual int GetDecodeIndex(int protocolId) const = 0;
  // Walk of every loaded player library; null after the last.
  virtual CPlaySdkInterface* FirstPlaySdk(int& cursor) const = 0;
  virtual CPlaySdkInterface* NextPlaySdk(int& cursor) const = 0;
};

// The process-wide SDK manager's players.
const PlayerSource& SdkManagerPlayers();

// The player id a channel uses for a protocol: the configured one, or the protocol id itself
// when none is configured.
int PlayerIdOfProtocol(const PlayerSource& players, int protocolId);

}  // namespace media
