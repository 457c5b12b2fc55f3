#include "sim/qv_net/H264Units.h"

namespace qvnet {

namespace {

constexpr uint8_t kTypeSlice = 1;
constexpr uint8_t kTypeIdr = 5;
constexpr uint8_t kTypeSps = 7;
constexpr uint8_t kTypePps = 8;

// Offset of the next 00 00 01 at or after `from`, or `size`.
size_t FindStartCode(const uint8_t* data, size_t size, size_t from) {
  for (size_t i = from; i + 3 <= size; ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) return i;
  }
  return size;
}

}  // namespace

bool IsDeliveredUnit(uint8_t type) {
  return type == kTypeSlice || type == kTypeIdr || type == kTypeSps || type == kTypePps;
}

void ForEachUnit(const uint8_t* data, size_t size, std::vector<uint8_t>& scratch,
                 const std::function<void(const uint8_t* unit, size_t size)>& unit) {
  size_t at = FindStartCode(data, size, 0);
  while (at < size) {
    const size_t begin = at + 3;
    size_t next = FindStartCode(data, size, begin);
    size_t end = next;
    // A 4-byte start code of the next unit leaves its leading zero behind this one.
    while (end > begin && data[end - 1] == 0) --end;
    if (end > begin && IsDeliveredUnit(data[begin] & 0x1F)) {
      scratch.assign({0, 0, 0, 1});
      scratch.insert(scratch.end(), data + begin, data + end);
      if ((scratch[4] & 0x60) != 0) scratch[4] |= 0x60;
      unit(scratch.data(), scratch.size());
    }
    at = next;
  }
}

}  // namespace qvnet
