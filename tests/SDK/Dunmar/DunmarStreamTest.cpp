/*
 * Drives CDunmarStream with container frames built by the simulator and checks what comes out:
 * data callbacks, a record file and progress reports. Frames go in through InputData in pieces of
 * any size, are parsed, and leave as a short header followed by the payload. Callbacks and total
 * are set before data is fed, and the record file is stopped before its content is read. The stall
 * tests replace the clock, so hours pass without waiting.
 */
#include "SDK/Dunmar/DunmarStream.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "SDK/Dunmar/DunmarConstants.h"
#include "sim/Ustrel/UstrelContainer.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Call {
  int handle;
  int type;
  Bytes bytes;
};

// Collects both kinds of callback for later comparison. The functions are static because the
// stream takes plain function pointers; the user pointer leads back to the object.
struct Recorder {
  std::vector<Call> calls;
  std::vector<std::pair<int, int>> positions;  // (total, done)
  static int Data(int handle, int type, const void* buffer, int length, void* user) {
    const auto* b = static_cast<const uint8_t*>(buffer);
    // Copies the bytes, so the comparison does not depend on how long the stream keeps its buffer.
    static_cast<Recorder*>(user)->calls.push_back({handle, type, Bytes(b, b + length)});
    return 0;
  }
  static void Pos(int, int total, int done, void* user) {
    static_cast<Recorder*>(user)->positions.push_back({total, done});
  }
  // Puts all delivered pieces back together, headers included, as the raw record file is expected
  // to hold them.
  Bytes Joined() const {
    Bytes all;
    for (const Call& c : calls) all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    return all;
  }
};

// Sub-kind 0 makes a key frame and 1 another video frame. The fixed date and rate matter only for
// the key frame header, which carries them.
ustrel::ContainerFrame Video(int subKind, int width, int height) {
  ustrel::ContainerFrame f;
  f.kind = 1;
  f.videoKind = static_cast<uint8_t>(subKind);
  f.year = 2016;
  f.month = 10;
  f.day = 12;
  f.hour = 10;
  f.minute = 33;
  f.second = 8;
  f.frameRate = 25;
  f.width = static_cast<uint16_t>(width);
  f.height = static_cast<uint16_t>(height);
  return f;
}

ustrel::ContainerFrame Audio() {
  ustrel::ContainerFrame f;
  f.kind = 2;
  f.audioCode = ustrel::kAudioAlaw;
  f.audioBits = 16;
  f.sampleRate = 8000;
  return f;
}

// Returns a container header plus the payload, so the result is kHeadSize bytes longer than the
// payload.
Bytes Pack(const ustrel::ContainerFrame& f, size_t payload, uint8_t fill) {
  Bytes out;
  const Bytes data(payload, fill);
  ustrel::AppendFrame(f, data.data(), static_cast<uint32_t>(data.size()), &out);
  return out;
}

// The tests look at their recorder right after this call, so they rely on the callbacks having run
// before InputData returns.
void Feed(CDunmarStream& s, int handle, const Bytes& bytes) { s.InputData(handle, bytes.data(), static_cast<int>(bytes.size())); }

// The process id keeps test runs that share a temporary folder from writing to the same file.
std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "/" + std::to_string(getpid()) + "_" + name;
}

TEST(DunmarStreamTest, RepacksFramesIntoTwoCallbacksEach) {
  CDunmarStream stream;
  Recorder rec;
  stream.SetCallbacks(&Recorder::Data, &Recorder::Pos, &rec);
  Bytes input = Pack(Video(0, 1920, 1080), 100, 0x65);
  const Bytes other = Pack(Video(1, 1920, 1080), 50, 0x41);
  const Bytes audio = Pack(Audio(), 320, 0xD5);
  // Sub-kind 2 must produce no callback. It sits between two delivered frames, so the audio after
  // it also shows that parsing goes on.
  const Bytes skipped = Pack(Video(2, 1920, 1080), 10, 0x11);
  input.insert(input.end(), other.begin(), other.end());
  input.insert(input.end(), skipped.begin(), skipped.end());
  input.insert(input.end(), audio.begin(), audio.end());
  // Cut in two so the parser has to keep a partial frame.
  const size_t cut = input.size() / 2;
  stream.InputData(77, input.data(), static_cast<int>(cut));
  stream.InputData(77, input.data() + cut, static_cast<int>(input.size() - cut));

  // Four frames go in and one is skipped; the other three give a header and a payload call each.
  ASSERT_EQ(rec.calls.size(), 6u);
  // Sizes are in units of 8 pixels: 1920 / 8 = 0xF0 and 1080 / 8 = 0x87; 0x19 is 25 frames per
  // second. The next four bytes, read as 0x4298A848, pack the time from the top bit down: year 16
  // after 2000, month 10, day 12, hour 10, minute 33, second 8. The payload length 100 closes the
  // header, low byte first.
  const Bytes key = {0, 0, 1, 0xFD, 0x02, 0x19, 0xF0, 0x87, 0x48, 0xA8, 0x98, 0x42, 100, 0, 0, 0};
  EXPECT_EQ(rec.calls[0].type, 1);
  EXPECT_EQ(rec.calls[0].bytes, key);
  EXPECT_EQ(rec.calls[1].type, 3);
  EXPECT_EQ(rec.calls[1].bytes, Bytes(100, 0x65));
  EXPECT_EQ(rec.calls[2].type, 3);
  EXPECT_EQ(rec.calls[2].bytes, (Bytes{0, 0, 1, 0xFC, 50, 0, 0, 0}));
  EXPECT_EQ(rec.calls[3].bytes, Bytes(50, 0x41));
  EXPECT_EQ(rec.calls[4].type, 10);
  // The last two bytes are the payload length, low byte first: 0x0140 is 320.
  EXPECT_EQ(rec.calls[4].bytes, (Bytes{0, 0, 1, 0xF0, 14, 16, 0x40, 0x01}));
  EXPECT_EQ(rec.calls[5].type, 10);
  EXPECT_EQ(rec.calls[5].bytes.size(), 320u);
  for (const Call& c : rec.calls) EXPECT_EQ(c.handle, 77);
  // Without a record file no position is reported.
  EXPECT_TRUE(rec.positions.empty());
}

TEST(DunmarStreamTest, AudioLongerThanItsHeaderCanTellIsDropped) {
  struct Case {
    size_t payload;
    size_t calls;
  };
  // The length field of an audio header has 16 bits, so 65535 is the longest block it can
  // describe; 65536 would read as 0. Four calls mean both frames arrived, two mean only the video
  // frame did.
  for (const Case c : {Case{65535, 4}, Case{65536, 2}, Case{100000, 2}}) {
    CDunmarStream stream;
    Recorder rec;
    stream.SetCallbacks(&Recorder::Data, nullptr, &rec);
    Bytes input = Pack(Audio(), c.payload, 0xD5);
    const Bytes next = Pack(Video(1, 704, 576), 50, 0x41);
    input.insert(input.end(), next.begin(), next.end());
    Feed(stream, 5, input);
    ASSERT_EQ(rec.calls.size(), c.calls) << c.payload;
    if (c.calls == 4) {
      EXPECT_EQ(rec.calls[0].bytes[6] | rec.calls[0].bytes[7] << 8, 65535);
      EXPECT_EQ(rec.calls[1].bytes.size(), c.payload);
    }
    // The frame after it is delivered as always.
    EXPECT_EQ(rec.calls[c.calls - 2].bytes, (Bytes{0, 0, 1, 0xFC, 50, 0, 0, 0})) << c.payload;
  }
}

TEST(DunmarStreamTest, KeyFrameSizeBytesAreCutToEightBits) {
  struct Case {
    int width, height;
    uint8_t b6, b7;
  };
  // Each size is divided by 8 and only the low byte kept: 2048 / 8 = 256 becomes 0, and 2560 / 8 =
  // 320 becomes 64.
  const Case cases[] = {{1000, 2048, 125, 0}, {704, 576, 88, 72}, {2560, 1440, 64, 180}};
  for (const Case& c : cases) {
    CDunmarStream stream;
    Recorder rec;
    stream.SetCallbacks(&Recorder::Data, nullptr, &rec);
    Feed(stream, 1, Pack(Video(0, c.width, c.height), 4, 0));
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].bytes[4], 0x02);
    EXPECT_EQ(rec.calls[0].bytes[6], c.b6) << c.width;
    EXPECT_EQ(rec.calls[0].bytes[7], c.b7) << c.height;
  }
}

TEST(DunmarStreamTest, DownloadProgressIsCappedAtTheTotal) {
  CDunmarStream stream;
  Recorder rec;
  stream.SetCallbacks(nullptr, &Recorder::Pos, &rec);
  stream.SetTotal(1048576);
  const std::string path = TempPath("progress.h264");
  EXPECT_EQ(stream.StartRecordFile(path.c_str()), 0);
  // Taking off the header size makes each packed frame exactly 600000 bytes, because progress
  // counts container bytes and not payload bytes.
  Bytes first = Pack(Video(0, 352, 288), 600000 - ustrel::kHeadSize, 1);
  Bytes second = Pack(Video(1, 352, 288), 600000 - ustrel::kHeadSize, 2);
  Feed(stream, 5, first);
  Feed(stream, 5, second);
  stream.StopRecordFile();
  ASSERT_EQ(rec.positions.size(), 2u);
  EXPECT_EQ(rec.positions[0], std::make_pair(1048576, 600000));
  // Two frames make 1200000 bytes, more than the total of 1048576, so the total itself is
  // reported.
  EXPECT_EQ(rec.positions[1], std::make_pair(1048576, 1048576));
  std::remove(path.c_str());
}

TEST(DunmarStreamTest, RawRecordFileEqualsTheDeliveredStream) {
  // The same frames through a live stream's callback and through a download's raw writer.
  Bytes input;
  // Key frames win where both rules match, as at 30. The lengths change with the index, so a lost
  // or repeated frame shows up in the comparison.
  for (int i = 0; i < 60; ++i) {
    const Bytes f = i % 10 == 0 ? Pack(Video(0, 704, 576), 300 + i, static_cast<uint8_t>(i))
                   : i % 3 == 0 ? Pack(Audio(), 160, 0xD5)
                                : Pack(Video(1, 704, 576), 40 + i, static_cast<uint8_t>(i));
    input.insert(input.end(), f.begin(), f.end());
  }
  CDunmarStream live;
  Recorder rec;
  live.SetCallbacks(&Recorder::Data, nullptr, &rec);
  Feed(live, 1, input);

  const std::string path = TempPath("download.dat");
  CDunmarStream download;
  Recorder progress;
  download.SetCallbacks(nullptr, &Recorder::Pos, &progress);
  download.SetTotal(static_cast<uint32_t>(input.size()));
  ASSERT_EQ(download.StartRecordFile(path.c_str()), 0);
  // Pieces of 1000 bytes rarely end at a frame border, so the download also has to join split
  // frames, while the live stream got everything at once.
  for (size_t at = 0; at < input.size(); at += 1000) {
    const size_t n = std::min<size_t>(1000, input.size() - at);
    download.InputData(2, input.data() + at, static_cast<int>(n));
  }
  download.StopRecordFile();
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  const Bytes joined = rec.Joined();
  ASSERT_EQ(static_cast<size_t>(written.size()), joined.size());
  EXPECT_EQ(Bytes(written.begin(), written.end()), joined);
  // One report per frame, not per piece of input; the last one has reached the full input size.
  ASSERT_EQ(progress.positions.size(), 60u);
  EXPECT_EQ(progress.positions.back().second, static_cast<int>(input.size()));
  std::remove(path.c_str());
}

TEST(DunmarStreamTest, FullDiskIsReportedPerFrame) {
  CDunmarStream stream;
  Recorder rec;
  stream.SetCallbacks(nullptr, &Recorder::Pos, &rec);
  stream.SetTotal(1 << 30);
  // Linux lets this device be opened, but writes to it fail with a full disk error, so the start
  // succeeds and the error comes with the frames.
  ASSERT_EQ(stream.StartRecordFile("/dev/full"), 0);
  // Frames larger than the file's buffer reach the disk at once.
  Feed(stream, 3, Pack(Video(0, 352, 288), 64 * 1024, 1));
  Feed(stream, 3, Pack(Video(1, 352, 288), 64 * 1024, 2));
  stream.StopRecordFile();
  int full = 0;
  // The error code takes the place of the byte count in the report, so a receiver must check for
  // it before treating the number as progress.
  for (const auto& p : rec.positions) full += p.second == dunmar::kWriteDiskFull ? 1 : 0;
  EXPECT_EQ(full, 2);
}

TEST(DunmarStreamTest, StalledDownloadReportsMinusOne) {
  // Atomic because the watchdog reads the clock while the test changes it. Declared before the
  // stream, it outlives the function that refers to it.
  std::atomic<uint32_t> now{1000000};
  CDunmarStream stream([&now] { return now.load(); });
  Recorder rec;
  stream.SetCallbacks(nullptr, &Recorder::Pos, &rec);
  stream.SetTotal(1 << 20);
  const std::string path = TempPath("stall.dat");
  ASSERT_EQ(stream.StartRecordFile(path.c_str()), 0);
  Feed(stream, 4, Pack(Video(0, 352, 288), 100, 1));
  ASSERT_EQ(rec.positions.size(), 1u);
  // The watchdog notes its first check; eleven hours later by the injected clock (past the
  // 8 h 20 min limit) it marks the stream.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  // The pause above must come first. If the clock jumped before the watchdog's first check, that
  // check would only note the later time, and the stall would not be found before the deadline.
  now += 40000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The mark takes the place of the received byte count. Polling ends as soon as it appears, and
  // after 5 seconds at the latest, so a failure cannot hang the run.
  while (stream.Received() != dunmar::kStallMarker && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(stream.Received(), dunmar::kStallMarker);
  // The next data reports the stall instead of progress.
  Feed(stream, 4, Pack(Video(1, 352, 288), 100, 2));
  stream.StopRecordFile();
  ASSERT_EQ(rec.positions.size(), 2u);
  // The total stays in the report; only the count is replaced by -1.
  EXPECT_EQ(rec.positions[1], std::make_pair(1 << 20, -1));
  std::remove(path.c_str());
}

TEST(DunmarStreamTest, StallCheck) {
  // Times are in seconds. At 115001 a check is due, 15001 s after the first, but the data is only
  // 15001 s old. At 130001 exactly 15000 s have passed and nothing is checked; one second later
  // the data is 30002 s old and counts as stalled.
  struct Step {
    uint32_t now;
    uint32_t lastData;
    bool stalled;
    uint32_t lastCheckAfter;
  };
  // The first check only notes the time; later checks look again only after 15000 s.
  const Step steps[] = {
      {100000, 100000, false, 100000},
      {115000, 100000, false, 100000},
      {115001, 100000, false, 115001},
      {130001, 100000, false, 115001},
      {130002, 100000, true, 130002},
      {145003, 145000, false, 145003},
  };
  // Zero means that no check has been made yet. The value carries over from step to step, so the
  // order of the steps matters.
  uint32_t lastCheck = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(dunmar::StallCheck(s.now, s.lastData, &lastCheck), s.stalled) << s.now;
    EXPECT_EQ(lastCheck, s.lastCheckAfter) << s.now;
  }
}

}  // namespace
