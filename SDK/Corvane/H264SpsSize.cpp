/*
 * Works out the visible width and height of an H.264 stream from its sequence parameter set.
 * ParseSpsSize strips the escape bytes, then walks the fields in bitstream order through one
 * BitReader and keeps the few the size depends on. The fields have variable lengths, so even an
 * unused one has to be read, or all later ones shift. Read errors stick in the reader, so one
 * check after the last field covers the whole walk.
 */
#include "SDK/Corvane/H264SpsSize.h"

#include <vector>

namespace {

// Reads the bits of an SPS payload with the emulation-prevention bytes removed.
class BitReader {
 public:
  explicit BitReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  bool ok() const { return m_ok; }
  void Fail() { m_ok = false; }
  // Takes the most significant bit first. Past the end it yields 0 and clears m_ok, which nothing
  // sets back.
  uint32_t Bit() {
    if (m_pos >= m_bytes.size() * 8) {
      m_ok = false;
      return 0;
    }
    const uint32_t b = m_bytes[m_pos / 8] >> (7 - m_pos % 8) & 1;
    ++m_pos;
    return b;
  }
  uint32_t Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | Bit();
    return v;
  }
  // Exp-Golomb code: n zeros, a 1, then n more bits. 00101 has two zeros, so (4 - 1) + 1 = 4. A
  // run of more than 31 zeros fails, which keeps the shift valid and the result at most 2^32 - 2,
  // so adding 1 cannot wrap.
  uint32_t Ue() {
    int zeros = 0;
    while (Bit() == 0 && m_ok) {
      if (++zeros > 31) {
        m_ok = false;
        return 0;
      }
    }
    return ((1u << zeros) - 1) + Bits(zeros);
  }
  int32_t Se() {
    const uint32_t v = Ue();
    return v & 1 ? static_cast<int32_t>((v + 1) / 2) : -static_cast<int32_t>(v / 2);
  }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_pos = 0;
  bool m_ok = true;
};

// A scale delta lies in -128..127; anything else is a broken set (and would overflow the sum).
void SkipScalingList(BitReader& r, int entries) {
  int last = 8, next = 8;
  for (int i = 0; i < entries && r.ok(); ++i) {
    if (next != 0) {
      const int32_t delta = r.Se();
      if (delta < -128 || delta > 127) {
        r.Fail();
        return;
      }
      // Once next is 0 the stream holds no more deltas for this list: last 8 with delta -8 ends
      // the coded part, and the remaining entries must read nothing.
      next = (last + delta + 256) % 256;
    }
    last = next == 0 ? last : next;
  }
}

// Profiles whose set carries chroma format, bit depths and scaling lists; a wrong answer here
// misplaces every later field.
bool HasChromaInfo(uint32_t profile) {
  switch (profile) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86: case 118: case 128: case 138: case 139:
    case 134: case 135:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ParseSpsSize(const uint8_t* unit, size_t size, int* width, int* height) {
  if (!unit || size < 4 || (unit[0] & 0x1F) != 7) return false;
  std::vector<uint8_t> rbsp;
  rbsp.reserve(size);
  for (size_t i = 1; i < size; ++i) {
    // 00 00 03 01 becomes 00 00 01. The test looks at the raw input, and i >= 3 keeps the unit
    // header out of the zero pair.
    if (i >= 3 && unit[i] == 3 && unit[i - 1] == 0 && unit[i - 2] == 0) continue;
    rbsp.push_back(unit[i]);
  }
  BitReader r(std::move(rbsp));
  const uint32_t profile = r.Bits(8);
  r.Bits(16);  // constraint flags, level
  r.Ue();      // sps id
  uint32_t chromaFormat = 1;
  if (HasChromaInfo(profile)) {
    chromaFormat = r.Ue();
    if (chromaFormat == 3) r.Bit();
    r.Ue();
    r.Ue();
    r.Bit();
    if (r.Bit()) {
      const int lists = chromaFormat == 3 ? 12 : 8;
      for (int i = 0; i < lists && r.ok(); ++i) {
        if (r.Bit()) SkipScalingList(r, i < 6 ? 16 : 64);
      }
    }
  }
  r.Ue();  // log2 max frame num
  const uint32_t pocType = r.Ue();
  if (pocType == 0) {
    r.Ue();
  } else if (pocType == 1) {
    r.Bit();
    r.Se();
    r.Se();
    const uint32_t cycle = r.Ue();
    // The count comes from the stream and may be huge; r.ok() ends the loop when the data runs
    // out.
    for (uint32_t i = 0; i < cycle && r.ok(); ++i) r.Se();
  }
  r.Ue();  // reference frames
  r.Bit();
  const uint32_t widthMbs = r.Ue() + 1;
  const uint32_t heightUnits = r.Ue() + 1;
  const uint32_t frameMbsOnly = r.Bit();
  if (!frameMbsOnly) r.Bit();
  r.Bit();
  uint32_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
  if (r.Bit()) {
    cropLeft = r.Ue();
    cropRight = r.Ue();
    cropTop = r.Ue();
    cropBottom = r.Ue();
  }
  if (!r.ok()) return false;
  const uint32_t cropX = chromaFormat == 1 || chromaFormat == 2 ? 2 : 1;
  const uint32_t cropY = (chromaFormat == 1 ? 2 : 1) * (2 - frameMbsOnly);
  // Sums in 64 bits: two huge crops must not wrap round to a small one.
  const int64_t w = static_cast<int64_t>(widthMbs) * 16 -
                    static_cast<int64_t>(cropX) * (static_cast<int64_t>(cropLeft) + cropRight);
  // Without frameMbsOnly a height unit covers two macroblock rows. 68 units with the flag give
  // 1088 lines, and a bottom crop of 4 in steps of 2 leaves 1080; 34 units without it and a crop
  // of 2 in steps of 4 give the same.
  const int64_t h = static_cast<int64_t>(heightUnits) * 16 * (2 - frameMbsOnly) -
                    static_cast<int64_t>(cropY) * (static_cast<int64_t>(cropTop) + cropBottom);
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}
