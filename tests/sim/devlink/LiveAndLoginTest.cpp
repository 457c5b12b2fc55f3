/*
 * Runs live streaming and login checks against a real devsim process through DeviceLink. One
 * simulator with two devices serves the whole suite, while each test opens its own link, so a
 * session never carries over from one test to the next. A streaming test usually logs in with
 * Open, passes a recorder's handlers to startLive, polls with WaitFor until enough frames have
 * come in, stops the stream and then examines what was recorded. Handlers run on another thread,
 * so counts are read through the recorder's locking getters and its frame vector is touched
 * directly only after stopStream has returned.
 */
#include <algorithm>
#include <atomic>

#include "SDK/include/StreamFrame.h"
#include "tests/sim/devlink/LinkTestSupport.h"
#include "tests/sim/support/H264Decoder.h"

namespace simtest {
namespace {

using simproto::Status;
using simproto::StreamKind;

class LiveAndLogin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim = new DevsimProcess;
    std::string error;
    // The tests below repeat these numbers as literals, so change both together. Cam-GT has two
    // channels, a smaller and slower sub stream, and sound on its first channel only. Cam-SK has a
    // single channel, which makes index 1 the first invalid one there.
    const std::string xml =
        "<DevSim>" +
        DeviceXml("Cam-GT", "GT", "audio=\"1\" alarmIn=\"2\" type=\"7\" serial=\"GT-1\"",
                  "<Channels count=\"2\" width=\"320\" height=\"240\" fps=\"25\" subWidth=\"160\" subHeight=\"128\" "
                  "subFps=\"10\"/>") +
        DeviceXml("Cam-SK", "SK", "", "<Channels count=\"1\" width=\"640\" height=\"360\" fps=\"20\"/>") + "</DevSim>";
    // A fatal failure only leaves this function; the object stays allocated and TearDownTestSuite
    // still deletes it.
    ASSERT_TRUE(sim->start(xml, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete sim;
    sim = nullptr;
  }
  // Static because the suite-level hooks run without a fixture object; every test's own fixture
  // reaches the same process through it.
  static DevsimProcess* sim;
};
DevsimProcess* LiveAndLogin::sim = nullptr;

TEST_F(LiveAndLogin, LoginChecksUserAndPassword) {
  // An unknown user gets the same status as a wrong password, so the answer does not tell which of
  // the two was wrong.
  struct Row {
    const char* user;
    const char* password;
    Status expected;
  } rows[] = {
      {"admin", "right", Status::kOk},
      {"admin", "wrong", Status::kBadPassword},
      {"guest", "right", Status::kBadPassword},
      {"admin", "", Status::kBadPassword},
  };
  for (const Row& row : rows) {
    // A new link for each row, so the successful first login cannot influence the rows after it.
    devlink::DeviceLink link;
    ASSERT_EQ(link.connect(sim->device("Cam-GT").ip, sim->device("Cam-GT").port), Status::kOk);
    simproto::DeviceInfo info;
    EXPECT_EQ(link.login(row.user, row.password, &info), row.expected) << row.user << "/" << row.password;
    if (row.expected == Status::kOk) {
      EXPECT_EQ(info.name, "Cam-GT");
      EXPECT_EQ(info.family, simproto::Family::kGt);
      EXPECT_EQ(info.videoChannels, 2);
      EXPECT_EQ(info.alarmInputs, 2);
      EXPECT_EQ(info.audioChannels, 1);
      EXPECT_EQ(info.typeCode, 7);
      EXPECT_EQ(info.serial, "GT-1");
    }
  }
}

// The link is connected but has no session, so the refusals show the missing login and not a
// missing connection.
TEST_F(LiveAndLogin, RequestsBeforeLoginAreRefused) {
  devlink::DeviceLink link;
  ASSERT_EQ(link.connect(sim->device("Cam-SK").ip, sim->device("Cam-SK").port), Status::kOk);
  simproto::DeviceInfo info;
  EXPECT_EQ(link.deviceInfo(&info), Status::kNotLoggedIn);
  StreamRecorder rec;
  simproto::StreamStarted started;
  EXPECT_EQ(link.startLive(0, StreamKind::kMain, rec.handlers(), &started), Status::kNotLoggedIn);
}

// A wrong password on a connection that is already logged in also drops the earlier login: its
// stream falls silent and later requests are answered as if nobody had logged in.
TEST_F(LiveAndLogin, AFailedSecondLoginEndsTheSessionsStreams) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Cam-SK")), Status::kOk);
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.startLive(0, StreamKind::kMain, rec.handlers(), &started), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.frameCount() >= 1; }, 15000));
  simproto::DeviceInfo info;
  ASSERT_EQ(link.login("admin", "wrong", &info), Status::kBadPassword);
  // Frames already on their way may still be delivered, so the count is taken after a short
  // settling time. At 20 fps a stream that was still running would add about six frames in the 300
  // ms that follow.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const size_t after = rec.frameCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(rec.frameCount(), after);
  EXPECT_EQ(link.deviceInfo(&info), Status::kNotLoggedIn);
}

TEST_F(LiveAndLogin, ConnectOutsideLoopbackIsRefused) {
  devlink::DeviceLink link;
  EXPECT_EQ(link.connect("192.0.2.1", 80), Status::kBadRequest);
}

// Frames are decoded by libavcodec at the configured size; the device's timestamps show the
// configured rate.
TEST_F(LiveAndLogin, LiveStreamsDecodeAtConfiguredSizeAndRate) {
  struct Row {
    const char* device;
    int channel;
    StreamKind kind;
    int width, height, fps;
  } rows[] = {
      {"Cam-GT", 0, StreamKind::kMain, 320, 240, 25},
      {"Cam-GT", 1, StreamKind::kSub, 160, 128, 10},
      {"Cam-SK", 0, StreamKind::kMain, 640, 360, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.device) + " channel " + std::to_string(row.channel));
    devlink::DeviceLink link;
    ASSERT_EQ(Open(link, sim->device(row.device)), Status::kOk);
    StreamRecorder rec;
    simproto::StreamStarted started;
    ASSERT_EQ(link.startLive(row.channel, row.kind, rec.handlers(), &started), Status::kOk);
    EXPECT_EQ(started.width, row.width);
    EXPECT_EQ(started.height, row.height);
    EXPECT_EQ(started.fps, row.fps);
    // Two seconds of video, for example 50 frames at 25 fps. Only video frames are counted,
    // because Cam-GT's first channel mixes audio blocks into the same stream.
    const size_t wanted = static_cast<size_t>(row.fps) * 2;
    ASSERT_TRUE(WaitFor([&] { return rec.videoCount() >= wanted; }, 15000));
    // This has to come before the loop below, which reads rec.frames without the lock: after the
    // stop no handler adds to the vector any more.
    EXPECT_EQ(link.stopStream(started.streamId), Status::kOk);

    H264Decoder decoder;
    std::vector<uint64_t> stamps;
    bool first = true;
    for (const SeenFrame& f : rec.frames) {
      if (f.head.audio()) continue;
      if (first) {
        EXPECT_TRUE(f.head.key()) << "a stream starts with a key frame";
      }
      first = false;
      const size_t skip = FramingOf(f);
      // FramingOf answers size + 1 for a header it cannot parse. Stopping here keeps the
      // subtraction in the next call from wrapping around to a huge length.
      ASSERT_LE(skip, f.data.size());
      decoder.decode(f.data.data() + skip, f.data.size() - skip);
      stamps.push_back(f.head.timestampMs);
      EXPECT_EQ(f.head.width, row.width);
      EXPECT_EQ(f.head.height, row.height);
    }
    // Two pictures fewer than wanted are accepted, since a decoder may still hold back the last
    // ones: 48 are enough for 50 frames.
    EXPECT_GE(decoder.pictures(), static_cast<int>(wanted) - 2);
    EXPECT_EQ(decoder.errors(), 0);
    EXPECT_EQ(decoder.width(), row.width);
    EXPECT_EQ(decoder.height(), row.height);
    // N timestamps enclose N - 1 intervals. 50 frames spaced 40 ms apart span 1960 ms, and 49 *
    // 1000 / 1960 gives 25 fps. The wait above guarantees at least 20 timestamps, so the count
    // never falls to zero here.
    const double rate = (stamps.size() - 1) * 1000.0 / static_cast<double>(stamps.back() - stamps.front());
    // The margin is 15 percent either way, so 25 fps passes between 21.25 and 28.75.
    EXPECT_NEAR(rate, row.fps, row.fps * 0.15);
  }
}

TEST_F(LiveAndLogin, GtFramesCarryTheStreamFramingOthersAnnexB) {
  for (const char* device : {"Cam-GT", "Cam-SK"}) {
    devlink::DeviceLink link;
    ASSERT_EQ(Open(link, sim->device(device)), Status::kOk);
    StreamRecorder rec;
    simproto::StreamStarted started;
    ASSERT_EQ(link.startLive(0, StreamKind::kMain, rec.handlers(), &started), Status::kOk);
    ASSERT_TRUE(WaitFor([&] { return rec.videoCount() >= 3; }, 15000));
    link.stopStream(started.streamId);
    const bool gt = std::string(device) == "Cam-GT";
    for (const SeenFrame& f : rec.frames) {
      EXPECT_EQ((f.head.flags & simproto::kFlagFramed) != 0, gt);
      if (!gt) {
        // Guards the four index reads below; it must be fatal, because a shorter frame would be
        // read past its end.
        ASSERT_GE(f.data.size(), 4u);
        if (!f.head.audio()) {
          EXPECT_TRUE(f.data[0] == 0 && f.data[1] == 0 && f.data[2] == 0 && f.data[3] == 1);
        }
        continue;
      }
      kdframe::FrameHeader h;
      ASSERT_EQ(kdframe::ParseFrameHeader(f.data.data(), f.data.size(), &h), kdframe::ParseResult::kOk);
      // Header and payload fill the frame exactly, with no bytes left over behind them.
      EXPECT_EQ(h.headerSize + h.payloadLength, f.data.size());
      // The kind in the framing header must agree with the flags DeviceLink reports beside the
      // data. A key frame's header also repeats the picture size and rate, which are Cam-GT's main
      // stream values.
      if (f.head.audio()) {
        EXPECT_EQ(h.kind, kdframe::HeaderKind::kAudio);
      } else if (f.head.key()) {
        EXPECT_EQ(h.kind, kdframe::HeaderKind::kKeyFrame);
        EXPECT_EQ(h.key.width, 320);
        EXPECT_EQ(h.key.height, 240);
        EXPECT_EQ(h.key.frameRate, 25);
      } else {
        EXPECT_EQ(h.kind, kdframe::HeaderKind::kOtherFrame);
      }
    }
  }
}

TEST_F(LiveAndLogin, AudioChannelsCarryG711Blocks) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Cam-GT")), Status::kOk);
  // Both channels stream at once over one link, each into its own recorder, so a block delivered
  // to the wrong stream would show up in `silent`.
  StreamRecorder audio, silent;
  simproto::StreamStarted a, s;
  ASSERT_EQ(link.startLive(0, StreamKind::kMain, audio.handlers(), &a), Status::kOk);
  ASSERT_EQ(link.startLive(1, StreamKind::kMain, silent.handlers(), &s), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return audio.frameCount() >= 40 && silent.frameCount() >= 20; }, 15000));
  link.stopStream(a.streamId);
  link.stopStream(s.streamId);
  size_t blocks = 0;
  for (const SeenFrame& f : audio.frames) {
    if (!f.head.audio()) continue;
    ++blocks;
    EXPECT_EQ(f.head.codec, simproto::Codec::kG711A);
    EXPECT_EQ(f.head.sampleRate, 8000u);
    // G.711 uses one byte per sample, so 160 bytes at 8000 samples per second are 20 ms of sound,
    // preceded by the framing header.
    EXPECT_EQ(f.data.size(), kdframe::kAudioHeaderSize + 160);
  }
  // Without this the loop above would also pass on a stream that carried no audio at all.
  EXPECT_GT(blocks, 0u);
  for (const SeenFrame& f : silent.frames) EXPECT_FALSE(f.head.audio()) << "channel 2 has no audio";
}

TEST_F(LiveAndLogin, ChannelsShowDifferentPictures) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Cam-GT")), Status::kOk);
  std::vector<uint8_t> keys[2];
  for (int ch = 0; ch < 2; ++ch) {
    StreamRecorder rec;
    simproto::StreamStarted started;
    ASSERT_EQ(link.startLive(ch, StreamKind::kMain, rec.handlers(), &started), Status::kOk);
    ASSERT_TRUE(WaitFor([&] { return rec.videoCount() >= 1; }, 15000));
    link.stopStream(started.streamId);
    std::lock_guard<std::mutex> lock(rec.mu);
    // The wait has seen at least one video frame, so front() exists.
    keys[ch] = rec.frames.front().data;
  }
  EXPECT_NE(keys[0], keys[1]);
}

TEST_F(LiveAndLogin, NoFrameHandlerRunsAfterStopReturned) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Cam-SK")), Status::kOk);
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.startLive(0, StreamKind::kMain, rec.handlers(), &started), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.frameCount() >= 2; }, 15000));
  ASSERT_EQ(link.stopStream(started.streamId), Status::kOk);
  // The stop is synchronous, so the count is final at once, with no settling time. Four more
  // frames would be due in the following 200 ms at 20 fps.
  const size_t after = rec.frameCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(rec.frameCount(), after);
  // The stream id is forgotten after the first stop, so a repeat is reported as not found.
  EXPECT_EQ(link.stopStream(started.streamId), Status::kNotFound);
}

// A handler may stop its own stream (the dispatch thread does not wait for itself).
TEST_F(LiveAndLogin, AHandlerMayStopItsOwnStream) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Cam-SK")), Status::kOk);
  std::atomic<int> seen{0};
  // Both values are written on the dispatch thread and polled by the test thread, hence atomic. -1
  // means that the handler has not stopped the stream yet.
  std::atomic<int> stopped{-1};
  devlink::StreamHandlers h;
  h.frame = [&](const devlink::Frame& f) {
    // The id comes from the frame itself, so the handler does not have to read `started`, which
    // startLive fills in for the test thread.
    if (++seen == 3) stopped = static_cast<int>(link.stopStream(f.head.streamId));
  };
  simproto::StreamStarted started;
  ASSERT_EQ(link.startLive(0, StreamKind::kMain, h, &started), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return stopped.load() != -1; }, 15000));
  EXPECT_EQ(stopped.load(), static_cast<int>(Status::kOk));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Exactly three: a frame that was already queued behind the third one must not reach the handler
  // either.
  EXPECT_EQ(seen.load(), 3);
}

TEST_F(LiveAndLogin, UnknownChannelIsNotFound) {
  devlink::DeviceLink link;
  ASSERT_EQ(Open(link, sim->device("Cam-SK")), Status::kOk);
  StreamRecorder rec;
  simproto::StreamStarted started;
  // Index 1 is one past Cam-SK's only channel. A negative index gets the same answer, not a bad
  // request.
  EXPECT_EQ(link.startLive(1, StreamKind::kMain, rec.handlers(), &started), Status::kNotFound);
  EXPECT_EQ(link.startLive(-1, StreamKind::kMain, rec.handlers(), &started), Status::kNotFound);
}

}  // namespace
}  // namespace simtest
