// The adapter's translations: PTZ commands and speeds, record and picture types, alarm codes,
// address texts, time blocks and the 12-hour clock.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "SDK/Corvane/CorvaneMaps.h"
#include "SDK/include/AdapterInterface.h"

namespace {

// No single offset turns a command into its vendor code, so the table is checked row by row: 0
// becomes 4097 and 32 becomes 4128, while 4 to 7 run downwards from 4104 to 4101 and 8 and 9 are
// swapped.
TEST(CorvaneMaps, PtzCommandTable) {
  const struct {
    int command, vendor;
  } rows[] = {{0, 4097},  {1, 4098},  {2, 4099},  {3, 4100},  {4, 4104},  {5, 4103},  {6, 4102},  {7, 4101},
              {8, 4106},  {9, 4105},  {12, 4108}, {32, 4128}, {33, 4129}, {34, 4130}, {35, 4131}};
  for (const auto& row : rows) {
    int vendor = 0;
    ASSERT_TRUE(corvane::MapPtzCommand(row.command, &vendor)) << row.command;
    EXPECT_EQ(vendor, row.vendor) << row.command;
  }
  // The refused values include the direct neighbours of the accepted ranges, such as -1, 13, 31
  // and 36, and the gap at 10 and 11.
  for (int refused : {-1, 10, 11, 13, 20, 31, 36, 49}) {
    int vendor = 0;
    EXPECT_FALSE(corvane::MapPtzCommand(refused, &vendor)) << refused;
  }
}

TEST(CorvaneMaps, PtzSpeedIsTheFlagLimitedToZeroToFour) {
  const struct {
    int flag, speed;
  } rows[] = {{9, 4}, {-3, 0}, {0, 0}, {2, 2}, {4, 4}, {5, 4}};
  for (const auto& row : rows) EXPECT_EQ(corvane::PtzSpeed(row.flag), row.speed) << row.flag;
}

// Picture types are not simply record types plus ten: record type 5 falls back to 3, but picture
// types 15 and 16 still give 2. Values outside either table get 3, the same byte as types 0 and
// 10.
TEST(CorvaneMaps, RecordAndPictureTypeBytes) {
  const struct {
    int type;
    uint8_t byte;
  } records[] = {{0, 3}, {1, 2}, {2, 2}, {3, 1}, {4, 0}, {5, 3}, {-1, 3}},
    pictures[] = {{10, 3}, {11, 2}, {12, 2}, {13, 1}, {14, 0}, {15, 2}, {16, 2}, {9, 3}, {17, 3}};
  for (const auto& row : records) EXPECT_EQ(corvane::RecordTypeByte(row.type), row.byte) << row.type;
  for (const auto& row : pictures) EXPECT_EQ(corvane::PictureTypeByte(row.type), row.byte) << row.type;
}

TEST(CorvaneMaps, AlarmTypesToMessageCodes) {
  const struct {
    int alarm;
    bool reported;
    int code;
  } rows[] = {{4, true, 1}, {16, true, 2}, {32, true, 3}, {64, true, 5}, {128, true, 10},
              {8, false, 0}, {1, false, 0}, {0, false, 0}, {256, false, 0}};
  for (const auto& row : rows) {
    // Starts at -1, which no row expects, so a reported alarm whose code was never written fails
    // the comparison.
    int code = -1;
    EXPECT_EQ(corvane::AlarmMessageCode(row.alarm, &code), row.reported) << row.alarm;
    if (row.reported) {
      EXPECT_EQ(code, row.code) << row.alarm;
    }
  }
}

TEST(CorvaneMaps, AddressTexts) {
  const struct {
    const char* text;
    bool ok;
    uint8_t bytes[4];
  } rows[] = {
      {"192.168.1.20", true, {0xC0, 0xA8, 0x01, 0x14}},
      {"127.0.0.1", true, {127, 0, 0, 1}},
      {"192.168.1", false, {0, 0, 0, 0}},
      {"", false, {0, 0, 0, 0}},
      {"256.1.1.1", false, {0, 0, 0, 0}},
      {"1.2.3.4x", false, {0, 0, 0, 0}},
      {"1..3.4", false, {0, 0, 0, 0}},
      {"1234.1.1.1", false, {0, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    // Filled with nines so that a refused text passes only if the parser clears all four bytes;
    // leaving the caller's old address in place would fail.
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(corvane::ParseAddress(row.text, out), row.ok) << row.text;
    EXPECT_EQ(std::memcmp(out, row.bytes, 4), 0) << row.text;
  }
}

TEST(CorvaneMaps, DefaultGatewayIsTheSubnetsFirstAddress) {
  const struct {
    const char* ip;
    bool ok;
    const char* gateway;
  } rows[] = {
      {"192.168.1.20", true, "192.168.1.1"},
      {"10.0.0.7", true, "10.0.0.1"},
      {"", false, ""},
      {"host", false, ""},
      {".20", false, ""},
  };
  for (const auto& row : rows) {
    std::string gateway;
    EXPECT_EQ(corvane::DefaultGateway(row.ip, &gateway), row.ok) << row.ip;
    if (row.ok) {
      EXPECT_EQ(gateway, row.gateway) << row.ip;
    }
  }
}

TEST(CorvaneMaps, TimeBlockCarriesLocalDateAndTime) {
  struct tm s {}, e {};
  // tm counts years from 1900 and months from 0, so 126 and 2 must come out as bytes 26 and 3.
  // With tm_isdst at -1, mktime works out daylight saving itself; the copy into e takes that
  // setting along.
  s.tm_year = 126, s.tm_mon = 2, s.tm_mday = 9, s.tm_hour = 7, s.tm_min = 8, s.tm_sec = 9, s.tm_isdst = -1;
  e = s;
  e.tm_hour = 23, e.tm_min = 59, e.tm_sec = 58;
  const QV_TIME_BLOCK b = corvane::TimeBlock(3, mktime(&s), mktime(&e));
  const auto* p = reinterpret_cast<const uint8_t*>(&b);
  EXPECT_EQ(b.channel, 3);
  // After the four bytes skipped here come two groups of seven: year, month, day, a zero, hour,
  // minute, second. The last six bytes must be zero.
  EXPECT_EQ(std::vector<uint8_t>(p + 4, p + 24),
            (std::vector<uint8_t>{26, 3, 9, 0, 7, 8, 9, 26, 3, 9, 0, 23, 59, 58, 0, 0, 0, 0, 0, 0}));
}

// Midnight and noon both give 0, so only the afternoon flag tells them apart; 23 gives 11 in the
// afternoon.
TEST(CorvaneMaps, TwelveHourClockNeverGoesNegative) {
  const struct {
    int hour, value;
    bool afternoon;
  } rows[] = {{0, 0, false}, {1, 1, false}, {11, 11, false}, {12, 0, true}, {13, 1, true}, {23, 11, true}};
  for (const auto& row : rows) {
    EXPECT_EQ(corvane::TwelveHourValue(row.hour), row.value) << row.hour;
    EXPECT_EQ(corvane::IsAfternoon(row.hour), row.afternoon) << row.hour;
  }
}

}  // namespace
