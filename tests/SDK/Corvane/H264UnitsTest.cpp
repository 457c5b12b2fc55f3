// qv_net's unit split: the units a KLW device sends, each behind a 4-byte start code.
#include <gtest/gtest.h>

#include <vector>

#include "sim/qv_net/H264Units.h"

namespace {

std::vector<std::vector<uint8_t>> Split(const std::vector<uint8_t>& au) {
  std::vector<std::vector<uint8_t>> units;
  std::vector<uint8_t> scratch;
  qvnet::ForEachUnit(au.data(), au.size(), scratch,
                     [&](const uint8_t* u, size_t n) { units.emplace_back(u, u + n); });
  return units;
}

TEST(QvNetUnits, KeyFrameGivesSpsPpsIdrWithFourByteStartCodes) {
  const std::vector<uint8_t> au = {
      0, 0, 0, 1, 0x09, 0xF0,             // delimiter
      0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E, // SPS
      0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80, // PPS
      0, 0, 1, 0x06, 0x05, 0x01, 0x80,    // SEI, 3-byte start code
      0, 0, 1, 0x65, 0x88, 0x84, 0x00,    // IDR, ends in a zero of the next start code
      0, 0, 0, 1, 0x0C, 0xFF, 0xFF, 0x80, // filler
  };
  const auto units = Split(au);
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0], (std::vector<uint8_t>{0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E}));
  EXPECT_EQ(units[1], (std::vector<uint8_t>{0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80}));
  EXPECT_EQ(units[2], (std::vector<uint8_t>{0, 0, 0, 1, 0x65, 0x88, 0x84}));
}

TEST(QvNetUnits, ReferenceSlicesCarryTheHighestPriority) {
  const struct {
    uint8_t in, out;
  } rows[] = {{0x41, 0x61}, {0x21, 0x61}, {0x61, 0x61}, {0x01, 0x01}};
  for (const auto& row : rows) {
    const auto units = Split({0, 0, 1, row.in, 0x9A, 0x02});
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0][4], row.out) << int(row.in);
  }
}

TEST(QvNetUnits, DataWithoutStartCodeGivesNothing) {
  EXPECT_TRUE(Split({}).empty());
  EXPECT_TRUE(Split({0x65, 0x88, 0x84}).empty());
  EXPECT_TRUE(Split({0, 0, 1}).empty());
}

}  // namespace
