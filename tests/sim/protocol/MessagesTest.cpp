/*
 * Checks that message bodies survive being written and read back, and that readers turn down
 * values they do not know. RoundTrip serves the bodies with a write and read pair; network
 * settings and media frame heads have their own calls and are checked by hand. The refusal tests
 * build bodies field by field with ByteWriter, since the types' own writers are meant for valid
 * values.
 */
#include <gtest/gtest.h>

#include "sim/protocol/Messages.h"

namespace simproto {
namespace {

template <typename T>
T RoundTrip(const T& in, bool* ok) {
  // Success needs both an accepted read and an empty reader. A field that is written but not read
  // back leaves bytes over and clears ok, even if the fields compared later happen to match.
  ByteWriter w;
  in.write(w);
  ByteReader r(w.data());
  T out;
  *ok = out.read(r) && r.remaining() == 0;
  return out;
}

TEST(Messages, BodiesRoundTrip) {
  bool ok = false;
  DeviceInfo info;
  info.name = "Hall";
  info.family = Family::kSk;
  info.typeCode = 20;
  info.videoChannels = 16;
  info.talk = true;
  info.diskFull = true;
  const DeviceInfo i2 = RoundTrip(info, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(i2.name, "Hall");
  EXPECT_EQ(i2.family, Family::kSk);
  EXPECT_EQ(i2.videoChannels, 16);
  EXPECT_TRUE(i2.talk);
  // Left at its default between flags that are set, this shows that one flag does not spill into
  // another.
  EXPECT_FALSE(i2.ptz);
  EXPECT_TRUE(i2.diskFull);

  AlarmEvent alarm;
  alarm.kind = AlarmKind::kVideoLoss;
  alarm.channel = 3;
  alarm.states[3] = 1;
  const AlarmEvent a2 = RoundTrip(alarm, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(a2.kind, AlarmKind::kVideoLoss);
  EXPECT_EQ(a2.states[3], 1);

  PtzState ptz;
  ptz.position = PtzPosition{10, -5, 3};
  ptz.presets = {{1, PtzPosition{1, 2, 3}}, {7, PtzPosition{4, 5, 6}}};
  const PtzState p2 = RoundTrip(ptz, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(p2.position == ptz.position);
  ASSERT_EQ(p2.presets.size(), 2u);
  EXPECT_EQ(p2.presets[1].first, 7);

  RecordEntry rec;
  rec.name = "ch01_20260101_080000.h264";
  // The size exceeds 32 bits; cut to 32 it would come back as 705032704.
  rec.size = 5000000000ull;
  rec.type = RecordType::kAlarm;
  const RecordEntry r2 = RoundTrip(rec, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(r2.size, 5000000000ull);
  EXPECT_EQ(r2.type, RecordType::kAlarm);

  NetworkSettings net;
  net.ip = "127.0.0.9";
  net.port = 37777;
  NetworkSettings n2;
  EXPECT_TRUE(n2.decode(net.encode()));
  EXPECT_EQ(n2.ip, "127.0.0.9");
  EXPECT_EQ(n2.port, 37777);
  // One extra byte must be refused, so decode demands the exact length and does not ignore a tail.
  std::vector<uint8_t> longer = net.encode();
  longer.push_back(0);
  EXPECT_FALSE(n2.decode(longer)) << "trailing bytes are not a network block";

  MediaFrame frame;
  frame.streamId = 4;
  frame.flags = kFlagKey | kFlagFramed;
  frame.width = 1920;
  frame.height = 1080;
  frame.timestampMs = 1700000000123ull;
  frame.local.year = 2023;
  ByteWriter w;
  // The head is written alone and the payload follows raw. Reading the head must stop exactly at
  // the payload, which leaves the 3 bytes of "xyz".
  frame.writeHead(w);
  w.raw(reinterpret_cast<const uint8_t*>("xyz"), 3);
  ByteReader r(w.data());
  MediaFrame f2;
  ASSERT_TRUE(f2.readHead(r));
  EXPECT_TRUE(f2.key());
  EXPECT_EQ(f2.width, 1920);
  EXPECT_EQ(f2.timestampMs, 1700000000123ull);
  EXPECT_EQ(f2.local.year, 2023);
  EXPECT_EQ(r.remaining(), 3u);
}

// Values outside an enum's range are refused rather than passed on.
TEST(Messages, OutOfRangeEnumsAreRefused) {
  {
    // The 9 is the bad value. The remaining fields are filled in so that the refusal does not come
    // from a body that is too short.
    ByteWriter w;
    w.u8(9);
    w.i32(0);
    w.u8(1);
    for (int i = 0; i < kAlarmStateBytes; ++i) w.u8(0);
    ByteReader r(w.data());
    AlarmEvent e;
    EXPECT_FALSE(e.read(r));
  }
  {
    ByteWriter w;
    w.i32(0);
    // kCount is one past the last command, the closest value that must fail.
    w.u16(static_cast<uint16_t>(PtzCommand::kCount));
    w.i32(1);
    w.i32(0);
    ByteReader r(w.data());
    PtzRequest p;
    EXPECT_FALSE(p.read(r));
  }
  {
    ByteWriter w;
    w.i32(0);
    w.u8(2);
    ByteReader r(w.data());
    StartLiveRequest s;
    EXPECT_FALSE(s.read(r));
  }
  {
    ByteWriter w;
    w.u32(1);
    w.u8(4);
    w.i64(0);
    ByteReader r(w.data());
    PlaybackControlRequest c;
    EXPECT_FALSE(c.read(r));
  }
}

TEST(Messages, NamesParse) {
  // Case does not matter, but "ANY" is refused even though the enum has kAny: it is not a family a
  // device can be given. After a refusal the result still holds kAny, the value it started with.
  struct Row {
    const char* text;
    bool ok;
    Family family;
  } rows[] = {{"GT", true, Family::kGt}, {"klw", true, Family::kKlw}, {"Sk", true, Family::kSk},
              {"YOKO", true, Family::kYoko}, {"ANY", false, Family::kAny}, {"", false, Family::kAny}};
  for (const Row& row : rows) {
    Family f = Family::kAny;
    EXPECT_EQ(ParseFamily(row.text, &f), row.ok) << row.text;
    EXPECT_EQ(f, row.family) << row.text;
  }
  AlarmKind k;
  EXPECT_TRUE(ParseAlarmKind("VideoLoss", &k));
  EXPECT_EQ(k, AlarmKind::kVideoLoss);
  // Names are printed in lower case, while parsing also takes mixed case such as "VideoLoss".
  EXPECT_STREQ(AlarmKindName(AlarmKind::kDiskError), "diskerror");
  EXPECT_FALSE(ParseAlarmKind("fire", &k));
}

}  // namespace
}  // namespace simproto
