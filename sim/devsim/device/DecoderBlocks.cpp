#include "sim/devsim/device/DecoderBlocks.h"

#include <cstring>

namespace devsim {

using simproto::Status;

namespace {

int32_t IntAt(const std::vector<uint8_t>& block, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, block.data() + offset, sizeof v);
  return v;
}

void PutInt(std::vector<uint8_t>& block, size_t offset, int32_t v) { std::memcpy(block.data() + offset, &v, sizeof v); }

std::string TextAt(const std::vector<uint8_t>& block, size_t offset, size_t size) {
  const char* text = reinterpret_cast<const char*>(block.data() + offset);
  return std::string(text, strnlen(text, size));
}

size_t EntryAt(int output) { return kTourHeader + static_cast<size_t>(output) * kTourEntry; }

}  // namespace

DecoderBlocks::DecoderBlocks(int outputs) : outputs_(outputs), tour_(kTourSize, 0), screen_(kScreenSize, 0) {
  PutInt(tour_, 0, outputs);
  PutInt(screen_, kScreenModeAt, kScreenAll);
  PutInt(screen_, kScreenMaskAt, static_cast<int32_t>(outputs >= 32 ? 0xffffffffu : (1u << outputs) - 1));
}

Status DecoderBlocks::get(uint32_t type, int output, std::vector<uint8_t>* block) const {
  if (type == kDecoderScreenType) {
    *block = screen_;
    return Status::kOk;
  }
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
  if (block.size() != kTourSize) return Status::kBadRequest;
  if (output >= outputs_) return Status::kNotFound;
  if (output < 0) {
    tour_ = block;
    return Status::kOk;
  }
  std::memcpy(tour_.data() + EntryAt(output), block.data() + EntryAt(output), kTourEntry);
  return Status::kOk;
}

OutputSource DecoderBlocks::source(int output) const {
  OutputSource s;
  if (output < 0 || output >= outputs_) return s;
  const size_t at = EntryAt(output);
  s.ip = TextAt(tour_, at + kSourceAddress, kSourceAddressSize);
  s.linked = IntAt(tour_, at + kSourceEnabled) != 0 && !s.ip.empty();
  s.port = IntAt(tour_, at + kSourcePort);
  s.channel = IntAt(tour_, at + kSourceChannel);
  s.user = TextAt(tour_, at + kSourceUser, kSourceCredentialSize);
  s.password = TextAt(tour_, at + kSourcePassword, kSourceCredentialSize);
  return s;
}

int32_t DecoderBlocks::screenMode() const { return IntAt(screen_, kScreenModeAt); }

}  // namespace devsim
