// Picture sizes read from sequence parameter sets (made by x264) for playback key-frame headers.
#include <gtest/gtest.h>

#include <vector>

#include "SDK/Corvane/H264SpsSize.h"

namespace {

// Writes an SPS bit by bit, for sets no encoder makes.
class SpsWriter {
 public:
  // The header byte is placed up front and not counted in `m_count`, so the first Bit() finds the
  // count at 0 and opens a new byte behind it.
  SpsWriter() : m_bytes{0x67} {}
  void Bits(uint64_t value, int n) {
    for (int i = n - 1; i >= 0; --i) Bit(static_cast<int>(value >> i & 1));
  }
  // Unsigned Exp-Golomb: value + 1 in binary, behind as many zeros as it has bits after its
  // leading one. Ue(43) codes 44 = 101100, so five zeros and six bits go out. The arithmetic is
  // 64-bit, so 0xFFFFFFFE still fits, as 31 zeros and 32 bits.
  void Ue(uint64_t value) {
    const uint64_t code = value + 1;
    int length = 0;
    while (code >> (length + 1)) ++length;
    Bits(0, length);
    Bits(code, length + 1);
  }
  // Signed values alternate around zero before going through Ue(): 1 becomes 1, -1 becomes 2, 127
  // becomes 253 and -128 becomes 256.
  void Se(int64_t value) { Ue(value > 0 ? static_cast<uint64_t>(2 * value - 1) : static_cast<uint64_t>(-2 * value)); }
  // The stop bit and zero padding; no emulation prevention is needed for these test sets.
  std::vector<uint8_t> Finish() {
    Bit(1);
    while (m_count % 8 != 0) Bit(0);
    return m_bytes;
  }

 private:
  void Bit(int b) {
    if (m_count % 8 == 0) m_bytes.push_back(0);
    // Bits fill a byte from the top: count 0 shifts by 7, count 7 by 0.
    m_bytes.back() = static_cast<uint8_t>(m_bytes.back() | b << (7 - m_count % 8));
    ++m_count;
  }
  std::vector<uint8_t> m_bytes;
  size_t m_count = 0;
};

// A high-profile 704x576 set whose first scaling list carries `deltas`; `cropLeft` and
// `cropRight` (when either is set) crop it horizontally.
std::vector<uint8_t> HighProfileSps(const std::vector<int64_t>& deltas, uint64_t cropLeft = 0, uint64_t cropRight = 0) {
  SpsWriter w;
  w.Bits(100, 8);
  w.Bits(0, 8);
  w.Bits(30, 8);
  w.Ue(0);  // sps id
  w.Ue(1);  // 4:2:0
  w.Ue(0);
  w.Ue(0);
  w.Bits(0, 1);
  w.Bits(1, 1);  // scaling matrix present
  w.Bits(1, 1);  // list 0 present
  // A list starts from scale 8 and ends once the running scale reaches 0, after which no more
  // deltas are read. {127, -128, -7} goes 8, 135, 7, 0. Deltas that do not end there would make a
  // parser take the following fields for more of them.
  for (int64_t d : deltas) w.Se(d);
  w.Bits(0, 7);  // lists 1-7 absent
  w.Ue(0);       // log2 max frame num
  w.Ue(0);       // poc type
  w.Ue(0);
  w.Ue(1);  // reference frames
  w.Bits(0, 1);
  // Sizes are coded as macroblocks minus one: 44 * 16 = 704 and 36 * 16 = 576.
  w.Ue(43);  // 44 macroblocks wide
  w.Ue(35);  // 36 high
  w.Bits(1, 1);  // frames only
  w.Bits(1, 1);
  const bool crop = cropLeft != 0 || cropRight != 0;
  w.Bits(crop ? 1 : 0, 1);
  if (crop) {
    // The order is left, right, top, bottom. 0xFFFFFFFE + 2 is 2^32, which is 0 in 32 bits and
    // would pass for an uncropped 704.
    w.Ue(cropLeft);
    w.Ue(cropRight);
    w.Ue(0);
    w.Ue(0);
  }
  w.Bits(0, 1);  // no VUI
  return w.Finish();
}

TEST(H264SpsSize, ScaleDeltasAndCropsOutOfRangeGiveNoSize) {
  const struct {
    const char* what;
    std::vector<uint8_t> sps;
    bool parses;
  } rows[] = {
      {"a scaling list ended at once", HighProfileSps({-8}), true},
      {"deltas at the ends of their range", HighProfileSps({127, -128, -7}), true},
      {"a delta above its range", HighProfileSps({200, -208}), false},
      {"a delta that overflows the sum", HighProfileSps({2147483647, -8}), false},
      {"a delta far below its range", HighProfileSps({-2147483647, -8}), false},
      {"crops whose 32-bit sum wraps to zero", HighProfileSps({-8}, 0xFFFFFFFEu, 2), false},
  };
  for (const auto& row : rows) {
    int width = -1, height = -1;
    EXPECT_EQ(ParseSpsSize(row.sps.data(), row.sps.size(), &width, &height), row.parses) << row.what;
    if (row.parses) {
      EXPECT_EQ(width, 704) << row.what;
      EXPECT_EQ(height, 576) << row.what;
    }
  }
}

// The arrays are whole units as sent, with emulation prevention bytes (the 03 in 00 00 03) still
// in them.
TEST(H264SpsSize, SizesOfEncoderParameterSets) {
  const struct {
    const char* what;
    std::vector<uint8_t> sps;
    int width, height;
  } rows[] = {
      {"1080 lines cropped from 1088, 4:4:4",
       {0x67, 0xF4, 0x00, 0x28, 0x91, 0x96, 0x80, 0x78, 0x02, 0x27, 0xE2, 0x70, 0x11, 0x00, 0x00, 0x03,
        0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x32, 0x0F, 0x18, 0x32, 0xA0},
       1920, 1080},
      {"2560x1440",
       {0x67, 0xF4, 0x00, 0x32, 0x91, 0x96, 0x80, 0x28, 0x00, 0xB5, 0xB0, 0x11, 0x00, 0x00, 0x03, 0x00,
        0x01, 0x00, 0x00, 0x03, 0x00, 0x32, 0x0F, 0x18, 0x32, 0xA0},
       2560, 1440},
      {"176x144",
       {0x67, 0xF4, 0x00, 0x0B, 0x91, 0x96, 0x82, 0xC4, 0xEC, 0x04, 0x40, 0x00, 0x00, 0x03, 0x00, 0x40,
        0x00, 0x00, 0x0C, 0x83, 0xC5, 0x0A, 0xA8},
       176, 144},
      {"high profile 4:2:0, 704x576",
       {0x67, 0x64, 0x00, 0x1E, 0xAC, 0xD9, 0x40, 0xB0, 0x12, 0x6C, 0x04, 0x40, 0x00, 0x00, 0x03, 0x00,
        0x40, 0x00, 0x00, 0x0C, 0x83, 0xC5, 0x8B, 0x65, 0x80},
       704, 576},
  };
  for (const auto& row : rows) {
    int width = 0, height = 0;
    ASSERT_TRUE(ParseSpsSize(row.sps.data(), row.sps.size(), &width, &height)) << row.what;
    EXPECT_EQ(width, row.width) << row.what;
    EXPECT_EQ(height, row.height) << row.what;
  }
}

// The six-byte cut ends inside the reference frame count, before the width. The 0x68 unit is a
// picture parameter set, and the last row holds no 1 bit after the level, so its first Exp-Golomb
// code has no end.
TEST(H264SpsSize, CutOrForeignUnitsGiveNoSize) {
  const std::vector<uint8_t> sps = {0x67, 0x64, 0x00, 0x1E, 0xAC, 0xD9, 0x40, 0xB0, 0x12, 0x6C};
  const std::vector<uint8_t> rows[] = {
      {},
      {0x67, 0x64, 0x00},
      std::vector<uint8_t>(sps.begin(), sps.begin() + 6),
      {0x68, 0xEB, 0xE3, 0xCB, 0x22, 0xC0},
      {0x67, 0x64, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
  };
  for (const auto& unit : rows) {
    // The -1 shows whether a refused unit still wrote a width.
    int width = -1, height = -1;
    EXPECT_FALSE(ParseSpsSize(unit.data(), unit.size(), &width, &height)) << unit.size();
    EXPECT_EQ(width, -1);
  }
}

}  // namespace
