/*
 * Checks the free functions that translate the program's own codes into the device library's:
 * device types, PTZ commands and their parameters, messages, stream and record types, plus the
 * text and A-law conversions. Each test walks a table of inputs with the results they must give,
 * so a new code is covered by adding a row. The calls share no state and the tests can run in any
 * order. A failed row is identified by its input value or its case name.
 */
#include "SDK/Dunmar/DunmarMaps.h"
#include "SDK/include/G711.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DunmarMapsTest, DeviceTypes) {
  // The codes form no clean range: 21 to 24 and 26 give 6, but 20 gives 2 and 25 gives 1.
  const std::pair<int, int> codes[] = {{3, 6},  {21, 6}, {22, 6}, {23, 6}, {24, 6}, {26, 6}, {20, 2},
                                       {28, 5}, {31, 4}, {27, 1}, {29, 1}, {0, 1},  {25, 1}, {255, 1}};
  for (const auto& c : codes) EXPECT_EQ(dunmar::MapDeviceType(c.first), c.second) << c.first;
  // The lowercase "ip" and the empty name get 1, the same value as "DVR", so a result of 1 does
  // not prove that the name was recognized.
  const std::pair<const char*, int> names[] = {{"IPC", 2}, {"MIX-VIZ", 5}, {"IP-VIZ", 2}, {"HVR", 5}, {"NVS", 4},
                                               {"VIZ", 4}, {"DVR", 1},     {"ip", 1},     {"", 1}};
  for (const auto& n : names) EXPECT_EQ(dunmar::DeviceTypeFromName(n.first), n.second) << n.first;
}

TEST(DunmarMapsTest, PtzCommands) {
  struct Case {
    int command;
    bool mapped;
    int library;
    bool twice;
  };
  // 0, 9, 32 and 35 keep their number, while 11 to 15 and 37 to 49 go one lower in the rows given
  // here. Commands 10 and 36 count as mapped although their library number is -1, so callers must
  // go by the return value and not by the sign of the number.
  const Case cases[] = {{0, true, 0, false},   {9, true, 9, false},   {10, true, -1, false}, {11, true, 10, false},
                        {12, true, 11, true},  {13, true, 12, true},  {15, true, 14, false}, {16, false, 0, false},
                        {20, false, 0, false}, {31, false, 0, false}, {32, true, 32, false}, {35, true, 35, false},
                        {36, true, -1, false}, {37, true, 36, true},  {38, true, 37, true},  {39, true, 38, true},
                        {49, true, 48, false}, {50, false, 0, false}, {-1, false, 0, false}};
  for (const Case& c : cases) {
    int library = 0;
    ASSERT_EQ(dunmar::MapPtzCommand(c.command, &library), c.mapped) << c.command;
    // Without a mapping there is no library number; the checks below would only look at the 0 set
    // above.
    if (!c.mapped) continue;
    EXPECT_EQ(library, c.library) << c.command;
    // The rule takes the library's number, not the program's: command 11 becomes 10 and goes once,
    // command 12 becomes 11 and goes twice.
    EXPECT_EQ(dunmar::PtzSentTwice(library), c.twice) << c.command;
  }
}

TEST(DunmarMapsTest, PtzCallParameters) {
  struct Case {
    const char* name;
    int command;
    int32_t p1, p2, p3;
    uint8_t flag;
    dunmar::PtzCall expected;
  };
  // Expected values stand in the order command, p1, p2, p3, flag, times. A plain move limits only
  // p2 and passes p1 on, so 7, 7 becomes 7, 4; command 33 gets 4 in both, although its p1 came in
  // as 1.
  const Case cases[] = {
      {"move: speed 7 goes as 4", 0, 7, 7, 0, 1, {0, 7, 4, 0, 1, 1}},
      {"move: speed 0 goes as 1", 5, 0, 0, 0, 0, {5, 0, 1, 0, 0, 1}},
      {"diagonal: both speeds 4", 33, 1, 7, 0, 0, {33, 4, 4, 0, 0, 1}},
      {"library 13 with flag: 96, flag 0", 14, 1, 2, 3, 1, {13, 1, 2, 96, 0, 1}},
      {"library 13 without flag: 76", 14, 1, 2, 3, 0, {13, 1, 2, 76, 0, 1}},
      {"delete preset: sent twice", 13, 0, 5, 0, 0, {12, 0, 5, 0, 0, 2}},
      {"preset list: library -1", 10, 0, 0, 0, 1, {-1, 0, 0, 0, 1, 1}},
      {"cruise point: sent twice", 37, 2, 3, 0, 0, {36, 2, 3, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parameter block is raw bytes: three 32-bit integers at offsets 0, 4 and 8, and the flag
    // at offset 20. Bytes 12 to 19 stay zero. Copying with memcpy avoids alignment trouble in a
    // byte array.
    uint8_t params[24] = {};
    std::memcpy(params, &c.p1, 4);
    std::memcpy(params + 4, &c.p2, 4);
    std::memcpy(params + 8, &c.p3, 4);
    params[20] = c.flag;
    dunmar::PtzCall call;
    ASSERT_TRUE(dunmar::BuildPtzCall(c.command, params, &call));
    EXPECT_EQ(call.command, c.expected.command);
    EXPECT_EQ(call.p1, c.expected.p1);
    EXPECT_EQ(call.p2, c.expected.p2);
    EXPECT_EQ(call.p3, c.expected.p3);
    EXPECT_EQ(call.flag, c.expected.flag);
    EXPECT_EQ(call.times, c.expected.times);
  }
  dunmar::PtzCall call;
  // Command 20 has no mapping, so the call must fail even without a parameter block.
  EXPECT_FALSE(dunmar::BuildPtzCall(20, nullptr, &call));
}

TEST(DunmarMapsTest, MessagesIoStreamsAndRecords) {
  // The order is not a plain offset: 8451 gives 3 and 8452 gives 2, and 8453 in the middle has no
  // mapping.
  const std::pair<int, int> messages[] = {{8449, 0}, {8450, 1}, {8451, 3}, {8452, 2}, {8454, 4}, {8455, 5}};
  for (const auto& m : messages) {
    int code = -1;
    ASSERT_TRUE(dunmar::MapMessageCode(m.first, &code));
    EXPECT_EQ(code, m.second);
  }
  int code = -1;
  EXPECT_FALSE(dunmar::MapMessageCode(8453, &code));
  EXPECT_FALSE(dunmar::MapMessageCode(8472, &code));

  const std::pair<int, int> io[] = {{0, 1}, {1, 2}, {2, 3}, {3, 7}};
  for (const auto& c : io) {
    int type = 0;
    ASSERT_TRUE(dunmar::MapIoType(c.first, &type));
    EXPECT_EQ(type, c.second);
  }
  int type = 0;
  EXPECT_FALSE(dunmar::MapIoType(4, &type));
  EXPECT_FALSE(dunmar::MapIoType(-1, &type));

  struct Stream {
    int type, channel, libraryType, libraryChannel;
  };
  // Types 0 to 4 keep their channel. Types 7 and -1 pass through unchanged, but their channel goes
  // down by one, as in 3 to 2.
  const Stream streams[] = {{0, 3, 0, 3}, {1, 3, 2, 3}, {2, 3, 3, 3}, {3, 0, 4, 0},
                            {4, 1, 5, 1}, {7, 3, 7, 2}, {-1, 5, -1, 4}};
  for (const Stream& s : streams) {
    int t = 0, c = 0;
    dunmar::MapStreamType(s.type, s.channel, &t, &c);
    EXPECT_EQ(t, s.libraryType) << s.type;
    EXPECT_EQ(c, s.libraryChannel) << s.type;
  }
  const std::pair<int, int> records[] = {{0, 3}, {1, 1}, {2, 2}, {3, 4}, {4, 0}, {9, 0}};
  for (const auto& r : records) EXPECT_EQ(dunmar::MapRecordType(r.first), r.second) << r.first;
}

TEST(DunmarMapsTest, AnsiToUtf8) {
  struct Case {
    const char* name;
    std::string ansi;
    int capacity;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", "Hall-1", 14, "Hall-1"},
      {"two GB2312 characters", "\xB4\xF3\xCC\xFC", 10, "\xE5\xA4\xA7\xE5\x8E\x85"},  // "大厅"
      {"mixed", "A\xC3\xC5", 8, "A\xE9\x97\xA8"},                                         // "A门"
      {"lead byte at the end", "AB\xB4", 8, "AB?"},
      {"output too small", "\xB4\xF3\xCC\xFC", 6, "\xE5\xA4\xA7"},
      {"empty", "", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The filler shows that the terminating zero was written by the call and was not there before.
    std::string out(static_cast<size_t>(c.capacity), 'x');
    const int n = dunmar::AnsiToUtf8(c.ansi.data(), static_cast<int>(c.ansi.size()), &out[0], c.capacity);
    EXPECT_EQ(std::string(out.data(), static_cast<size_t>(n)), c.utf8);
    EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
  }
}

TEST(DunmarMapsTest, CutUtf8KeepsWholeCharacters) {
  const std::string hall = "\xE5\xA4\xA7\xE5\x8E\x85";  // two 3-byte characters
  // A limit inside a character drops that whole character: 5 bytes leave the first 3, and 2 bytes
  // leave nothing.
  const std::pair<size_t, std::string> cases[] = {{6, hall}, {5, hall.substr(0, 3)}, {3, hall.substr(0, 3)},
                                                  {2, ""},   {0, ""},                {100, hall}};
  for (const auto& c : cases) EXPECT_EQ(dunmar::CutUtf8(hall, c.first), c.second) << c.first;
}

TEST(DunmarMapsTest, AlawExpansion) {
  // A-law bytes are stored XORed with 0x55, and a set top bit means positive. 0xD5 becomes 0x80,
  // the smallest positive step, 8; 0x2A becomes 0x7F, the largest negative one, -32256.
  const std::pair<uint8_t, int16_t> cases[] = {{0xD5, 8},   {0x55, -8},     {0x00, -5504}, {0x80, 5504},
                                               {0x2A, -32256}, {0xAA, 32256}, {0xD4, 24},    {0x54, -24}};
  for (const auto& c : cases) EXPECT_EQ(g711::AlawToLinear(c.first), c.second) << int(c.first);
}

}  // namespace
