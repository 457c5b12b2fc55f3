// A port playing local files: raw framed recordings and AVI files, to the end, with position,
// seek, stepping back, and files the port records itself.
#include <gtest/gtest.h>

#include "player/PlayerConstants.h"
#include "player/decode/H264Size.h"
#include "player/file/AviFileSource.h"
#include "player/port/Port.h"
#include "tests/player/support/PictureCollector.h"
#include "tests/player/support/TestStream.h"

using playapi::Port;
using playtest::PictureCollector;

namespace {

// Small pictures keep encoding quick; the tests play these 30 frames many times.
constexpr int kW = 176;
constexpr int kH = 144;
// Two seconds before midnight on a leap day, so a clock that adds a second wrongly would soon show
// another date.
const uint32_t kTime = playtest::TimeWord(2020, 2, 29, 23, 59, 58);

// Encoded once: 30 frames with key frames at 0, 10 and 20. The expected ranges below are built on
// these positions.
const std::vector<playtest::EncodedFrame>& Frames() {
  static const auto frames = playtest::EncodeH264(kW, kH, 30, 10, 5);
  return frames;
}

// What a live port shows for the same frames: the reference pictures.
const std::vector<uint64_t>& Reference() {
  // Runs once, on first use. The wait is not checked here, so a short result is returned as it is;
  // PlaysToTheEndAndReportsIt asserts that there are 30 pictures.
  static const std::vector<uint64_t> ref = [] {
    Port port(70);
    PictureCollector c;
    port.OpenStream(7680000, playapi::kModeLive, &PictureCollector::Display, &c);
    port.Start(0);
    const auto s = playtest::FramedStream(Frames(), kW, kH, 25, kTime);
    port.Input(s.data(), s.size());
    c.WaitFor(30);
    return c.checksums();
  }();
  return ref;
}

// Opens the file, speeds playback up (16 times) and starts.
void PlayFast(Port& port, const std::string& path, PictureCollector& c) {
  ASSERT_TRUE(port.OpenFile(path, &PictureCollector::FileRef, &PictureCollector::Display, &c));
  // Set before Start, so the end of a short file cannot come before its callback.
  ASSERT_TRUE(port.SetFileEndCallback(&PictureCollector::FileEnd, &c));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(port.Fast());
  // Four doublings make 16, the top speed; a fifth is refused.
  EXPECT_FALSE(port.Fast());
  ASSERT_TRUE(port.Start(0));
}

struct FileKind {
  const char* name;
  bool avi;
};

// Runs each test once per file kind. Both files hold the same encoded frames, so both have to
// match the same reference pictures.
class PortFile : public ::testing::TestWithParam<FileKind> {
 protected:
  std::string Make(const std::string& name) {
    const std::string path = dir_.Path(name);
    if (GetParam().avi) {
      // EXPECT is used because an ASSERT cannot return from a function that gives back a value.
      EXPECT_TRUE(playtest::WriteAvi(path, Frames(), kW, kH, 25, 320));
    } else {
      EXPECT_TRUE(playtest::WriteFile(path, playtest::FramedStream(Frames(), kW, kH, 25, kTime)));
    }
    return path;
  }
  // gtest builds a new fixture for each test, so the tests do not share files.
  playtest::TempDir dir_;
};

TEST_P(PortFile, PlaysToTheEndAndReportsIt) {
  // Guards against a short reference, which would make the comparisons below meaningless.
  ASSERT_EQ(Reference().size(), 30u);
  Port port(64);
  PictureCollector c;
  PlayFast(port, Make("a.rec"), c);
  ASSERT_TRUE(c.WaitForFileEnd());
  EXPECT_EQ(c.fileRefs(), 1);
  EXPECT_EQ(c.checksums(), Reference());
  EXPECT_FLOAT_EQ(port.Position(), 1.0f);
  EXPECT_EQ(c.fileEnds(), 1);
  EXPECT_TRUE(port.Stop());
  // Started again, the file plays once more from its start.
  ASSERT_TRUE(port.Start(0));
  // The collector counts ends and keeps pictures over both runs, so the second end is number 2 and
  // the list holds 60 checksums.
  ASSERT_TRUE(c.WaitForFileEnd(2));
  std::vector<uint64_t> twice = Reference();
  twice.insert(twice.end(), Reference().begin(), Reference().end());
  EXPECT_EQ(c.checksums(), twice);
  EXPECT_EQ(c.fileRefs(), 2);
  EXPECT_TRUE(port.Stop());
  EXPECT_TRUE(port.CloseFile());
}

TEST_P(PortFile, SeekMovesToTheKeyFrameBeforeThePosition) {
  Port port(65);
  PictureCollector c;
  ASSERT_TRUE(port.OpenFile(Make("b.rec"), nullptr, &PictureCollector::Display, &c));
  ASSERT_TRUE(port.SetFileEndCallback(&PictureCollector::FileEnd, &c));
  ASSERT_TRUE(port.SetPosition(0.7f));  // frame 21 or a byte offset inside the third group
  // An impossible position is refused and leaves the earlier one in force: playback below still
  // starts in the third group.
  EXPECT_FALSE(port.SetPosition(1.5f));
  for (int i = 0; i < 4; ++i) port.Fast();
  ASSERT_TRUE(port.Start(0));
  ASSERT_TRUE(c.WaitForFileEnd());
  const std::vector<uint64_t> shown = c.checksums();
  // 0.7 of 30 is frame 21, but decoding can start only at a key frame, so pictures 20 to 29 are
  // shown.
  EXPECT_EQ(shown, std::vector<uint64_t>(Reference().begin() + 20, Reference().end()));
  // After the end, a seek to the start plays everything again and reports the end again.
  ASSERT_TRUE(port.SetPosition(0.0f));
  ASSERT_TRUE(c.WaitForFileEnd(2));
  // The 10 pictures after the first seek are still in the collector when the 30 of the full run
  // follow.
  EXPECT_EQ(c.checksums().size(), 10u + 30u);
}

TEST_P(PortFile, StepBackShowsThePreviousFrame) {
  Port port(66);
  PictureCollector c;
  ASSERT_TRUE(port.OpenFile(Make("c.rec"), nullptr, &PictureCollector::Display, &c));
  // Paused before it starts, the port shows nothing on its own, so each picture below answers one
  // step.
  ASSERT_TRUE(port.Pause(true));
  ASSERT_TRUE(port.Start(0));
  EXPECT_FALSE(port.StepBack());  // nothing shown yet
  // Waiting after each step keeps picture and step in line. Thirteen steps show frames 0 to 12.
  for (size_t n = 1; n <= 13; ++n) {
    ASSERT_TRUE(port.StepForward());
    ASSERT_TRUE(c.WaitFor(n));
  }
  ASSERT_TRUE(port.StepBack());  // frame 11, one after a key frame
  ASSERT_TRUE(c.WaitFor(14));
  ASSERT_TRUE(port.StepBack());  // frame 10, the key frame itself
  ASSERT_TRUE(c.WaitFor(15));
  const std::vector<uint64_t> shown = c.checksums();
  // Stepping back from 12 means decoding again from key frame 10, yet only frame 11 may be shown:
  // a displayed 10 would take this place in the list.
  EXPECT_EQ(shown[13], Reference()[11]);
  EXPECT_EQ(shown[14], Reference()[10]);
  ASSERT_TRUE(port.StepForward());
  ASSERT_TRUE(c.WaitFor(16));
  // Going forward continues from the frame last shown, 10, and not from where the file had been
  // read to.
  EXPECT_EQ(c.checksums()[15], Reference()[11]);
}

// The generator puts the kind into the test name, so a failure says whether the raw or the AVI
// form broke.
INSTANTIATE_TEST_SUITE_P(Kinds, PortFile, ::testing::Values(FileKind{"raw", false}, FileKind{"avi", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses the raw form because its frames carry a time; WriteAvi is given none.
TEST(PortFileTime, QueryTimeFollowsTheRawFileFrames) {
  playtest::TempDir dir;
  ASSERT_TRUE(playtest::WriteFile(dir.Path("t.h264"), playtest::FramedStream(Frames(), kW, kH, 25, kTime)));
  Port port(67);
  PictureCollector c;
  ASSERT_TRUE(port.OpenFile(dir.Path("t.h264"), nullptr, &PictureCollector::Display, &c));
  ASSERT_TRUE(port.Pause(true));
  ASSERT_TRUE(port.Start(0));
  // Eleven steps show frames 0 to 10, and the last of them is the second key frame.
  for (size_t n = 1; n <= 11; ++n) {
    ASSERT_TRUE(port.StepForward());
    ASSERT_TRUE(c.WaitFor(n));
  }
  // The second key frame carries one second more: 2020-02-29 23:59:59.
  playapi::CalendarTime t;
  ASSERT_TRUE(port.CurrentTime(&t));
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.second, 59);
}

TEST(PortFileErrors, UnreadableFilesAreRefused) {
  playtest::TempDir dir;
  // 5000 equal bytes hold no frame header, so the file can be read but not recognised.
  ASSERT_TRUE(playtest::WriteFile(dir.Path("text.h264"), std::vector<uint8_t>(5000, 'x')));
  // The RIFF and AVI marks are right and nothing usable follows, so passing the type check must
  // not be enough to open it.
  std::vector<uint8_t> fakeAvi = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ', 1, 2, 3};
  ASSERT_TRUE(playtest::WriteFile(dir.Path("bad.avi"), fakeAvi));
  Port port(68);
  // One port tries all three files, so a refused open must not keep it from trying the next.
  for (const char* name : {"missing.h264", "text.h264", "bad.avi"}) {
    EXPECT_FALSE(port.OpenFile(dir.Path(name), nullptr, nullptr, nullptr)) << name;
  }
}

TEST(PortFileErrors, ACutOffRecordingPlaysWhatItHolds) {
  playtest::TempDir dir;
  std::vector<uint8_t> bytes = playtest::FramedStream(Frames(), kW, kH, 25, kTime);
  // Cuts off half of the last frame's payload while its header still promises all of it.
  bytes.resize(bytes.size() - Frames().back().bytes.size() / 2);
  ASSERT_TRUE(playtest::WriteFile(dir.Path("cut.h264"), bytes));
  Port port(69);
  PictureCollector c;
  PlayFast(port, dir.Path("cut.h264"), c);
  ASSERT_TRUE(c.WaitForFileEnd());
  // The unfinished frame is left out and the end is still reported: 29 pictures.
  EXPECT_EQ(c.checksums(), std::vector<uint64_t>(Reference().begin(), Reference().end() - 1));
}

TEST(PortRecord, RecordedFilesPlayBackTheSamePictures) {
  struct Case {
    const char* name;
    int type;
  };
  // Type 0 records the raw framed form. Both forms have to give back the same pictures.
  for (const Case& rc : {Case{"rec.h264", 0}, Case{"rec.avi", playapi::kRecordAvi}}) {
    playtest::TempDir dir;
    {
      Port live(71);
      PictureCollector c;
      ASSERT_TRUE(live.OpenStream(7680000, playapi::kModeLive, &PictureCollector::Display, &c));
      // Recording starts before any input, so the first key frame cannot slip past it.
      ASSERT_TRUE(live.StartRecord(dir.Path(rc.name), rc.type));
      EXPECT_FALSE(live.StartRecord(dir.Path(rc.name), rc.type));  // one recording at a time
      ASSERT_TRUE(live.Start(0));
      // The recording starts at the first key frame: frames 3-9 are not in it.
      const auto s = playtest::FramedStream(std::vector<playtest::EncodedFrame>(Frames().begin() + 3, Frames().end()),
                                            kW, kH, 25, kTime);
      ASSERT_TRUE(live.Input(s.data(), s.size()));
      // The live port also begins at the first key frame: of the 27 frames fed, 10 to 29 are
      // shown, which makes 20. Waiting for them before StopRecord lets the file take all of them.
      ASSERT_TRUE(c.WaitFor(20));
      ASSERT_TRUE(live.StopRecord());
      EXPECT_FALSE(live.StopRecord());
    }
    Port port(72);
    PictureCollector c;
    PlayFast(port, dir.Path(rc.name), c);
    ASSERT_TRUE(c.WaitForFileEnd()) << rc.name;
    EXPECT_EQ(c.checksums(), std::vector<uint64_t>(Reference().begin() + 10, Reference().end())) << rc.name;
  }
}

TEST(PortRecord, AviTakesItsSizeFromTheStreamNotACutHeader) {
  // A producer that cuts sizes above 2047 to 8 bits: 2560 / 8 = 320 is stored as 64.
  const auto wide = playtest::EncodeH264(2560, 144, 2, 10, 1);
  int w = 0, h = 0;
  // The size comes from the sequence parameter set in the key frame's own data; the second frame
  // has none and is refused.
  ASSERT_TRUE(playapi::H264PictureSize(wide[0].bytes.data(), wide[0].bytes.size(), &w, &h));
  EXPECT_EQ(w, 2560);
  EXPECT_EQ(h, 144);
  EXPECT_FALSE(playapi::H264PictureSize(wide[1].bytes.data(), wide[1].bytes.size(), &w, &h));  // no SPS

  playtest::TempDir dir;
  {
    Port port(75);
    PictureCollector c;
    ASSERT_TRUE(port.OpenStream(7680000, playapi::kModeLive, &PictureCollector::Display, &c));
    ASSERT_TRUE(port.StartRecord(dir.Path("wide.avi"), playapi::kRecordAvi));
    ASSERT_TRUE(port.Start(0));
    std::vector<uint8_t> s = playtest::FramedStream(wide, 2560, 144, 25, kTime);
    // The stream begins with the key frame header, so fixed positions reach its size fields. 2560
    // / 8 = 320 is 0x140, and the cast leaves 0x40, or 64, which would read as a width of 512.
    s[6] = static_cast<uint8_t>(2560 / 8);  // cut to 8 bits, no high bits in byte 4
    s[4] = 2;
    ASSERT_TRUE(port.Input(s.data(), s.size()));
    ASSERT_TRUE(c.WaitFor(2));
    // The recording is finished before the file is opened again below.
    ASSERT_TRUE(port.StopRecord());
  }
  playapi::AviFileSource avi;
  ASSERT_TRUE(avi.Open(dir.Path("wide.avi")));
  // The index is built after Open and before the first Next, which then returns the key frame.
  ASSERT_TRUE(avi.BuildIndex());
  playapi::Frame f;
  ASSERT_TRUE(avi.Next(f));
  // 2560 and not 512 shows that the recorder took the width from the video data.
  EXPECT_EQ(f.header.key.width, 2560);
  EXPECT_EQ(f.header.key.height, 144);
}

TEST(PortRecord, UnwritablePathIsRefused) {
  Port port(73);
  ASSERT_TRUE(port.OpenStream(7680000, playapi::kModeLive, nullptr, nullptr));
  // The refusal has to come from StartRecord itself, before any frame arrives, and for both file
  // forms.
  EXPECT_FALSE(port.StartRecord("/nonexistent-dir/x.h264", 0));
  EXPECT_FALSE(port.StartRecord("/nonexistent-dir/x.avi", playapi::kRecordAvi));
}

}  // namespace
