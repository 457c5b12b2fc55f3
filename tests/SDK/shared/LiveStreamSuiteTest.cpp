// A live stream through the exported interface, per adapter: what the data callback delivers is
// the stream framing, its key frames carry the channel's size and decode with libavcodec, and
// nothing arrives once the stop has returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "tests/SDK/shared/AdapterSuite.h"
#include "tests/SDK/shared/StreamRecord.h"
#include "tests/sim/support/H264Decoder.h"

namespace adaptersuite {
namespace {

class LiveStreamSuite : public AdapterSuite {};

// The cast keeps the low 32 bits of the milliseconds since the epoch, a value that wraps about
// every 49.7 days. Two such values should therefore be compared by their unsigned difference, not
// by which is larger.
uint32_t MillisecondClockLow32() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

TEST_P(LiveStreamSuite, MainStreamIsFramedAndDecodesAtTheChannelsSize) {
  const int login = Login('A', "right");
  ASSERT_NE(login, 0);
  StreamRecord record;
  int error = kErrorUntouched;
  // Both clocks are read before the start, so that the time word of the first key frame can be
  // compared with whichever one the row calls for.
  const time_t started = time(nullptr);
  const uint32_t startedMs = MillisecondClockLow32();
  const int live = adapter->StartRealPlay(login, 0, kQelvMainStream, &StreamRecord::Data, &record, &error);
  ASSERT_NE(live, 0) << "error " << error;
  // Two key frames enclose a full run of frames, which the count of at least kMainFps video frames
  // below relies on. The wait is not fatal, so the stream is still stopped while record exists.
  EXPECT_TRUE(WaitFor([&] { return record.KeyFrames() >= 2; }, 20000)) << "two key frames within the time";
  EXPECT_NE(adapter->StopRealPlay(live, login, 0), 0) << "stopped";
  // Counted after the stop has returned: calls made during the stop are allowed, but one more in
  // the next 300 ms fails the test.
  const size_t atStop = record.Count();
  Pause(300);
  EXPECT_EQ(record.Count(), atStop) << "no data after the stop returned";
  EXPECT_EQ(adapter->StopRealPlay(live, login, 0), Row().stopStoppedLiveResult) << "a stream already stopped";
  adapter->Logout(login);

  std::vector<DeliveredFrame> frames;
  std::string why;
  ASSERT_TRUE(JoinFrames(record.Calls(), Row().delivery, &frames, &why)) << why;
  // frames.size() stands for "not found", so the loop takes a key frame's index just while that
  // value is unchanged, and the assertion after the loop catches a stream without one.
  size_t firstKey = frames.size();
  for (size_t i = 0; i < frames.size(); ++i) {
    const DeliveredFrame& f = frames[i];
    // A frame delivered in two calls has two handles; turning them into a set checks that both are
    // the handle StartRealPlay returned.
    EXPECT_EQ(std::set<int>(f.handles.begin(), f.handles.end()), std::set<int>{live}) << "frame " << i;
    EXPECT_EQ(f.dataTypes, ExpectedDataTypes(f.header, Row(), kQelvMainStream)) << "frame " << i;
    if (firstKey == frames.size() && f.header.kind == kdframe::HeaderKind::kKeyFrame) firstKey = i;
  }
  ASSERT_LT(firstKey, frames.size()) << "no key frame";

  const DeliveredFrame& key = frames[firstKey];
  // A size below 2048 is written alike by every producer: codec 2, width / 8, height / 8.
  EXPECT_EQ(key.headerBytes[4], kdframe::kCodecH264);
  // The division is what lets the size fit one byte: 2040 / 8 = 255 is the largest value it can
  // hold, while 2048 / 8 = 256 would not fit.
  EXPECT_EQ(key.headerBytes[6], kMainWidth / 8);
  EXPECT_EQ(key.headerBytes[7], kMainHeight / 8);
  EXPECT_EQ(key.header.key.width, kMainWidth);
  EXPECT_EQ(key.header.key.height, kMainHeight);
  EXPECT_EQ(key.header.key.frameRate, kMainFps) << "the first key frame carries the channel's rate";
  if (Row().timeWord == TimeWord::kPackedLocalTime) {
    const time_t stamped = kdframe::UnpackLocalTime(key.header.key.time);
    // The stamp may lie up to 10 seconds to either side of the start.
    EXPECT_LE(std::labs(static_cast<long>(stamped - started)), 10L) << "the frame's local time";
  } else {
    // One unsigned comparison checks both ends of a window from 10000 ms before the start to 19999
    // ms after it. A stamp 5000 ms early gives 5000 and passes; one 20000 ms late gives 30000 and
    // fails; one 10001 ms early wraps to a huge number and fails. The wrap of the clock itself
    // does no harm.
    EXPECT_LT(key.header.key.time - startedMs + 10000u, 30000u) << "the device's millisecond clock";
  }

  simtest::H264Decoder decoder;
  int video = 0;
  // Decoding starts at the first key frame, since frames before it may refer to pictures the
  // decoder has not seen. Audio is skipped because the decoder takes H.264 data.
  for (size_t i = firstKey; i < frames.size(); ++i) {
    if (frames[i].header.kind == kdframe::HeaderKind::kAudio) continue;
    decoder.decode(frames[i].payload.data(), frames[i].payload.size());
    ++video;
  }
  EXPECT_GE(video, kMainFps) << "a second of frames between two key frames";
  EXPECT_GE(decoder.pictures(), video - 2) << "every frame decodes (the decoder may hold the last ones back)";
  EXPECT_EQ(decoder.errors(), 0);
  EXPECT_EQ(decoder.width(), kMainWidth);
  EXPECT_EQ(decoder.height(), kMainHeight);
}

TEST_P(LiveStreamSuite, StreamTypesOpenTheMainOrTheSubStream) {
  const bool zeroIsMain = Row().streamTypeZero == StreamTypeZero::kMainStream;
  struct Case {
    int streamType;
    int width;
    int height;
  } cases[] = {
      {0, zeroIsMain ? kMainWidth : kSubWidth, zeroIsMain ? kMainHeight : kSubHeight},
      {kQelvMainStream, kMainWidth, kMainHeight},
      {kQelvSubStream, kSubWidth, kSubHeight},
  };
  const int login = Login('A', "right");
  ASSERT_NE(login, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE("stream type " + std::to_string(c.streamType));
    // A fresh record per case keeps an earlier case's key frame from satisfying the wait. The
    // callback holds its address, so the stream is stopped before the record goes out of scope.
    StreamRecord record;
    int error = kErrorUntouched;
    // Opens channel 1, where the test above uses channel 0; the stop has to name the same channel.
    const int live = adapter->StartRealPlay(login, 1, c.streamType, &StreamRecord::Data, &record, &error);
    ASSERT_NE(live, 0) << "error " << error;
    EXPECT_TRUE(WaitFor([&] { return record.KeyFrames() > 0; }, 15000));
    adapter->StopRealPlay(live, login, 1);
    std::vector<DeliveredFrame> frames;
    std::string why;
    ASSERT_TRUE(JoinFrames(record.Calls(), Row().delivery, &frames, &why)) << why;
    auto key = std::find_if(frames.begin(), frames.end(),
                            [](const DeliveredFrame& f) { return f.header.kind == kdframe::HeaderKind::kKeyFrame; });
    ASSERT_NE(key, frames.end());
    EXPECT_EQ(key->header.key.width, c.width);
    EXPECT_EQ(key->header.key.height, c.height);
  }
  adapter->Logout(login);
}

INSTANTIATE_TEST_SUITE_P(Adapters, LiveStreamSuite, ::testing::ValuesIn(AdapterRows()),
                         [](const ::testing::TestParamInfo<AdapterRow>& info) { return info.param.name; });

}  // namespace
}  // namespace adaptersuite
