#pragma once
// A player library inside the test program: its PlayApi_ exports record every call and answer
// as scripted. Wrappers over it are built on the program's own module, so several player ids
// share one record.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/media/PlayerSource.h"
#include "app/sdk/PlaySdkInterface.h"

namespace mediatest {

struct PlayerCall {
  std::string name;
  std::vector<long long> args;  // integer arguments and pointers, in order
  std::string text;             // the path or file name of the call, when it has one
};

// Forgets every call and script: every call succeeds, volume 0.
void ResetFakePlayer();
std::vector<PlayerCall> FakePlayerCalls();
// The calls of one export.
std::vector<PlayerCall> FakePlayerCalls(const std::string& name);
// The result an export gives from now on (booleans as 0/1).
void ScriptFakePlayer(const std::string& name, long long result);
// The six ints (year, month, day, hour, minute, second) a frame-time query answers from now on;
// empty: the query fails.
void ScriptFakeFrameTime(const std::vector<int32_t>& fields);
// The bytes of the last SetParam 11 block.
std::vector<unsigned char> FakePlayerPasswordBlock();

// Player libraries by id over the fake, with a decode table.
class FakePlayers : public media::PlayerSource {
 public:
  void AddPlayer(int playerId);
  void SetDecode(int protocolId, int playerId) { m_decode[protocolId] = playerId; }

  CPlaySdkInterface* GetPlaySdk(int playerId) const override;
  int GetDecodeIndex(int protocolId) const override;
  CPlaySdkInterface* FirstPlaySdk(int& cursor) const override;
  CPlaySdkInterface* NextPlaySdk(int& cursor) const override;

 private:
  std::map<int, std::unique_ptr<CPlaySdkInterface>> m_players;
  std::map<int, int> m_decode;
};

}  // namespace mediatest
