/*
 * Keeps a decoder's settings as two raw byte blocks, one for the screen and one for the tour with
 * a header and an entry for each output. get and set exchange whole blocks with the caller, and
 * the other readers pick single fields out of them by offset, so a write shows in the next read
 * without a parsed copy to update. There is no locking here, so callers on several threads must
 * provide it.
 */
#include "sim/devsim/device/DecoderBlocks.h"

#include <cstring>

namespace devsim {

using simproto::Status;

namespace {

// The copy avoids an unaligned read; the bytes are taken in the host's order. The caller makes
// sure that four bytes lie at the offset.
int32_t IntAt(const std::vector<uint8_t>& block, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, block.data() + offset, sizeof v);
  return v;
}

void PutInt(std::vector<uint8_t>& block, size_t offset, int32_t v) { std::memcpy(block.data() + offset, &v, sizeof v); }

std::string TextAt(const std::vector<uint8_t>& block, size_t offset, size_t size) {
  const char* text = reinterpret_cast<const char*>(block.data() + offset);
  // A text that fills its field has no terminating zero, so the length is bounded by the field
  // size.
  return std::string(text, strnlen(text, size));
}

size_t EntryAt(int output) { return kTourHeader + static_cast<size_t>(output) * kTourEntry; }

}  // namespace

DecoderBlocks::DecoderBlocks(int outputs) : outputs_(outputs), tour_(kTourSize, 0), screen_(kScreenSize, 0) {
  PutInt(tour_, 0, outputs);
  for (int output = 0; output < outputs && output < kDecoderMaxOutputs; ++output)
    PutInt(tour_, EntryAt(output) + kTourEntryCount, kTourSeededEntries);
  PutInt(screen_, kScreenModeAt, kScreenAll);
  // One bit for each output: 4 outputs give 0xF. Shifting a 32-bit value by 32 is undefined, hence
  // the separate case.
  PutInt(screen_, kScreenMaskAt, static_cast<int32_t>(outputs >= 32 ? 0xffffffffu : (1u << outputs) - 1));
}

Status DecoderBlocks::get(uint32_t type, int output, std::vector<uint8_t>* block) const {
  if (type == kDecoderScreenType) {
    *block = screen_;
    return Status::kOk;
  }
  // The output is only checked, since the block holds the entries of every output. A negative
  // number passes and asks for the block as a whole.
  if (output >= outputs_) return Status::kNotFound;
  *block = tour_;
  return Status::kOk;
}

Status DecoderBlocks::set(uint32_t type, int output, const std::vector<uint8_t>& block) {
  if (type == kDecoderScreenType) {
    if (block.size() != kScreenSize) return Status::kBadRequest;
    screen_ = block;
    return Status::kOk;
  }
  // The exact size is required because the copies below use fixed offsets into the block.
  if (block.size() != kTourSize) return Status::kBadRequest;
  if (output >= outputs_) return Status::kNotFound;
  // The decoder decides how many entries each output offers, whatever a write says.
  const int first = output < 0 ? 0 : output;
  const int last = output < 0 ? outputs_ - 1 : output;
  for (int o = first; o <= last; ++o) {
    // Saved before the copy overwrites it and put back afterwards.
    const int32_t count = IntAt(tour_, EntryAt(o) + kTourEntryCount);
    std::memcpy(tour_.data() + EntryAt(o), block.data() + EntryAt(o), kTourEntry);
    PutInt(tour_, EntryAt(o) + kTourEntryCount, count);
  }
  // The header belongs to no single output, so it is copied only when the whole block is written.
  if (output < 0) std::memcpy(tour_.data(), block.data(), kTourHeader);
  return Status::kOk;
}

OutputSource DecoderBlocks::source(int output) const {
  OutputSource s;
  if (output < 0 || output >= outputs_) return s;
  const size_t at = EntryAt(output);
  s.ip = TextAt(tour_, at + kSourceAddress, kSourceAddressSize);
  // Needs both the enable flag and an address; an enabled entry without an address does not count
  // as linked.
  s.linked = IntAt(tour_, at + kSourceEnabled) != 0 && !s.ip.empty();
  s.port = IntAt(tour_, at + kSourcePort);
  s.channel = IntAt(tour_, at + kSourceChannel);
  s.user = TextAt(tour_, at + kSourceUser, kSourceCredentialSize);
  s.password = TextAt(tour_, at + kSourcePassword, kSourceCredentialSize);
  return s;
}

OutputSource DecoderBlocks::tourEntry(int output, int entry) const {
  OutputSource s;
  if (output < 0 || output >= outputs_ || entry < 0 || entry >= entryCount(output)) return s;
  // Entry 0's fields lie where an output's single source lies; the others follow it.
  const size_t at = EntryAt(output) + static_cast<size_t>(entry) * kTourEntrySize;
  s.ip = TextAt(tour_, at + kSourceAddress, kSourceAddressSize);
  // The enable flag is found from kTourFirstEntry, not from kSourceEnabled as in source, but moves
  // by the same step for each entry.
  s.linked = IntAt(tour_, EntryAt(output) + kTourFirstEntry + static_cast<size_t>(entry) * kTourEntrySize) != 0 &&
             !s.ip.empty();
  s.port = IntAt(tour_, at + kSourcePort);
  s.channel = IntAt(tour_, at + kSourceChannel);
  s.user = TextAt(tour_, at + kSourceUser, kSourceCredentialSize);
  s.password = TextAt(tour_, at + kSourcePassword, kSourceCredentialSize);
  return s;
}

int32_t DecoderBlocks::linkMode(int output) const {
  return output < 0 || output >= outputs_ ? 0 : IntAt(tour_, EntryAt(output) + kTourLinkMode);
}

int32_t DecoderBlocks::entryCount(int output) const {
  if (output < 0 || output >= outputs_) return 0;
  const int32_t n = IntAt(tour_, EntryAt(output) + kTourEntryCount);
  // Limited to 0..32, which also bounds the entry index in tourEntry: a stored 40 reads as 32 and
  // -1 as 0.
  return n < 0 ? 0 : (n > 32 ? 32 : n);
}

int32_t DecoderBlocks::screenMode() const { return IntAt(screen_, kScreenModeAt); }

}  // namespace devsim
