#pragma once
// Where decode channels and the pool find player libraries: the SDK manager in the program,
// a table of their own in tests.
class CPlaySdkInterface;
class CSdkManager;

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

// The players of an SDK manager (null: the process-wide one).
class SdkManagerPlayerSource : public PlayerSource {
 public:
  explicit SdkManagerPlayerSource(const CSdkManager* manager = nullptr) : m_manager(manager) {}
  CPlaySdkInterface* GetPlaySdk(int playerId) const override;
  int GetDecodeIndex(int protocolId) const override;
  CPlaySdkInterface* FirstPlaySdk(int& cursor) const override;
  CPlaySdkInterface* NextPlaySdk(int& cursor) const override;

 private:
  const CSdkManager* Manager() const;
  const CSdkManager* m_manager;
};

// The process-wide SDK manager's players.
const PlayerSource& SdkManagerPlayers();

// The player id a channel uses for a protocol: the configured one, or the protocol id itself
// when none is configured.
int PlayerIdOfProtocol(const PlayerSource& players, int protocolId);

}  // namespace media
