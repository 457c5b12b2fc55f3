#pragma once
// The two configuration blocks a simulated decoder keeps: the source (address, port, login,
// channel) of each output and the screen division of its outputs. Reads give the whole block
// whatever output they name; a write to one output takes only that output's entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/protocol/Messages.h"

namespace devsim {

inline constexpr uint32_t kDecoderTourType = 49;
inline constexpr uint32_t kDecoderScreenType = 5;
inline constexpr int kDecoderMaxOutputs = 32;
inline constexpr size_t kTourHeader = 4;
inline constexpr size_t kTourEntry = 21208;
inline constexpr size_t kTourSize = kTourHeader + kDecoderMaxOutputs * kTourEntry;
inline constexpr size_t kScreenSize = 2624;

// Where an output's source sits in its entry.
inline constexpr size_t kSourceEnabled = 0;
inline constexpr size_t kSourceAddress = 92;
inline constexpr size_t kSourceAddressSize = 64;
inline constexpr size_t kSourcePort = 604;
inline constexpr size_t kSourceUser = 608;
inline constexpr size_t kSourcePassword = 640;
inline constexpr size_t kSourceCredentialSize = 32;
inline constexpr size_t kSourceChannel = 676;
// An output's tour: its mode and current entry, and the entries the decoder offers (a count it
// keeps whatever a write says), each with its own source.
inline constexpr size_t kTourLinkMode = 8;
inline constexpr size_t kTourEntryCount = 52;
inline constexpr size_t kTourFirstEntry = 56;
inline constexpr size_t kTourEntrySize = 660;
inline constexpr int kTourSeededEntries = 8;
// Screen division: mode (0 one output, 2 all), output mask, output index.
inline constexpr size_t kScreenModeAt = 4;
inline constexpr size_t kScreenMaskAt = 8;
inline constexpr size_t kScreenIndexAt = 12;
inline constexpr int32_t kScreenAll = 2;

struct OutputSource {
  bool linked = false;
  std::string ip;
  int port = 0;
  int channel = 0;
  std::string user;
  std::string password;
};

class DecoderBlocks {
 public:
  explicit DecoderBlocks(int outputs);

  static bool isDecoderType(uint32_t type) { return type == kDecoderTourType || type == kDecoderScreenType; }
  // output -1 (or any other number for the screen) stands for the whole block.
  simproto::Status get(uint32_t type, int output, std::vector<uint8_t>* block) const;
  simproto::Status set(uint32_t type, int output, const std::vector<uint8_t>& block);

  int outputs() const { return outputs_; }
  OutputSource source(int output) const;
  // Entry `entry` of an output's tour; enabled entries only count as linked.
  OutputSource tourEntry(int output, int entry) const;
  int32_t linkMode(int output) const;
  int32_t entryCount(int output) const;
  int32_t screenMode() const;

 private:
  int outputs_;
  std::vector<uint8_t> tour_;
  std::vector<uint8_t> screen_;
};

}  // namespace devsim
