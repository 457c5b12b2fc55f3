/*
 * Checks the lowest protocol layer: ByteWriter and ByteReader for single values, and
 * MessageAssembler, which cuts a byte stream back into the messages EncodeMessage made. Both
 * reading sides share one rule: once they have failed they stay failed, so a caller may read
 * several fields and test for success at the end.
 */
#include <gtest/gtest.h>

#include "sim/protocol/SimConstants.h"
#include "sim/protocol/WireCodec.h"

namespace simproto {
namespace {

TEST(WireCodec, ValuesRoundTripLittleEndian) {
  ByteWriter w;
  w.u8(0xAB);
  w.u16(0x1234);
  w.u32(0xDEADBEEF);
  w.u64(0x0102030405060708ull);
  w.i32(-2);
  w.i64(-3);
  w.str("héllo");
  w.bytes(std::vector<uint8_t>{9, 8, 7});
  const std::vector<uint8_t>& d = w.data();
  // Byte 0 holds the u8, so the u16 0x1234 fills bytes 1 and 2 with its low byte first, and byte 3
  // is the low byte of the u32.
  EXPECT_EQ(d[1], 0x34);
  EXPECT_EQ(d[2], 0x12);
  EXPECT_EQ(d[3], 0xEF);
  ByteReader r(d);
  EXPECT_EQ(r.u8(), 0xAB);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.u32(), 0xDEADBEEFu);
  EXPECT_EQ(r.u64(), 0x0102030405060708ull);
  EXPECT_EQ(r.i32(), -2);
  EXPECT_EQ(r.i64(), -3);
  EXPECT_EQ(r.str(), "héllo");
  EXPECT_EQ(r.bytes(), (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

// Reads past the end fail once and for all and yield zero or empty values.
TEST(WireCodec, TruncatedInputFailsTheReader) {
  // Three bytes are too few for a u32. The string announces 5 bytes and has 2. The byte block
  // announces 0x7FFFFFFF and has 1, so a length must be checked against what is left before it is
  // used.
  struct Row {
    std::vector<uint8_t> bytes;
    int field;  // 0 u32, 1 str, 2 bytes
  } rows[] = {
      {{1, 2, 3}, 0},
      {{5, 0, 'a', 'b'}, 1},
      {{0xFF, 0xFF, 0xFF, 0x7F, 1}, 2},
  };
  for (const Row& row : rows) {
    ByteReader r(row.bytes);
    switch (row.field) {
      case 0: EXPECT_EQ(r.u32(), 0u); break;
      case 1: EXPECT_EQ(r.str(), ""); break;
      default: EXPECT_TRUE(r.bytes().empty()); break;
    }
    EXPECT_FALSE(r.ok());
    // In the first row a lone byte would still fit, yet the result is 0: the failure outlasts the
    // read that caused it.
    EXPECT_EQ(r.u8(), 0);
    EXPECT_FALSE(r.ok());
  }
}

TEST(MessageAssembler, CutsAStreamFedByteByByteIntoMessages) {
  std::vector<uint8_t> stream = EncodeMessage(5, 7, std::vector<uint8_t>{1, 2, 3});
  const std::vector<uint8_t> second = EncodeMessage(200, 0, std::vector<uint8_t>());
  stream.insert(stream.end(), second.begin(), second.end());
  MessageAssembler a;
  MessageHeader h;
  std::vector<uint8_t> body;
  std::vector<MessageHeader> seen;
  // Draining after each byte shows that a message appears as soon as its last byte arrives. The
  // second has no body, so its header alone must complete it.
  for (uint8_t b : stream) {
    a.feed(&b, 1);
    while (a.next(&h, &body)) seen.push_back(h);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].type, 5);
  EXPECT_EQ(seen[0].seq, 7u);
  EXPECT_EQ(seen[0].length, 3u);
  EXPECT_EQ(seen[1].type, 200);
  EXPECT_EQ(seen[1].length, 0u);
  EXPECT_FALSE(a.failed());
  EXPECT_EQ(a.buffered(), 0u);
}

TEST(MessageAssembler, BadMagicOrOversizedBodyFailsForGood) {
  std::vector<uint8_t> badMagic = EncodeMessage(1, 1, std::vector<uint8_t>{0});
  badMagic[0] ^= 0xFF;
  ByteWriter big;
  big.u32(kMagic);
  big.u16(1);
  big.u16(0);
  big.u32(1);
  // One byte over the limit, with no body sent: the header alone must cause the failure, without
  // waiting for data.
  big.u32(kMaxBodySize + 1);
  for (const std::vector<uint8_t>& bytes : {badMagic, big.data()}) {
    MessageAssembler a;
    a.feed(bytes.data(), bytes.size());
    MessageHeader h;
    std::vector<uint8_t> body;
    EXPECT_FALSE(a.next(&h, &body));
    EXPECT_TRUE(a.failed());
    // A valid message after the failure is not picked up, as the assembler does not search for a
    // new start in a broken stream.
    const std::vector<uint8_t> good = EncodeMessage(1, 1, std::vector<uint8_t>{});
    a.feed(good.data(), good.size());
    EXPECT_FALSE(a.next(&h, &body));
  }
}

TEST(MessageAssembler, WaitsForTheWholeBody) {
  const std::vector<uint8_t> msg = EncodeMessage(3, 9, std::vector<uint8_t>(100, 0x42));
  MessageAssembler a;
  // Holding back the last byte must yield no message, and sending it must release the whole body.
  a.feed(msg.data(), msg.size() - 1);
  MessageHeader h;
  std::vector<uint8_t> body;
  EXPECT_FALSE(a.next(&h, &body));
  a.feed(&msg.back(), 1);
  ASSERT_TRUE(a.next(&h, &body));
  EXPECT_EQ(body, std::vector<uint8_t>(100, 0x42));
}

}  // namespace
}  // namespace simproto
