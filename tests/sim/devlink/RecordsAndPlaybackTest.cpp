/*
 * Searches the recordings of two simulated devices and then downloads or plays them back through
 * DeviceLink. The tests take a file's name from a search result and use the size and times listed
 * with it as the expected values for the stream that follows. Frames, positions and the end event
 * reach a StreamRecorder on another thread, so a test waits for a count or for the end and takes
 * the recorder's mutex before it reads the vectors. The recording layout set up for the suite
 * fixes the other numbers, such as 600 frames in a file.
 */
#include <ctime>

#include "tests/sim/devlink/LinkTestSupport.h"
#include "tests/sim/support/H264Decoder.h"

namespace simtest {
namespace {

using simproto::PlaybackOp;
using simproto::RecordEntry;
using simproto::RecordQuery;
using simproto::Status;

class RecordsAndPlayback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim = new DevsimProcess;
    std::string error;
    // One-minute files all day over two days (so yesterday's are complete whatever the hour),
    // every third one an alarm recording, and two pictures a day.
    const std::string record =
        "<Channels count=\"2\" width=\"176\" height=\"144\" fps=\"10\"/>"
        "<Record days=\"2\" from=\"00:00\" to=\"24:00\" fileMinutes=\"1\" alarmEvery=\"3\" picturesPerDay=\"2\"/>";
    // Both devices get the same layout, so the download test can expect the same numbers from
    // either family.
    const std::string xml = "<DevSim>" + DeviceXml("Rec-SK", "SK", "", record) +
                            DeviceXml("Rec-GT", "GT", "", record) + "</DevSim>";
    ASSERT_TRUE(sim->start(xml, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete sim;
    sim = nullptr;
  }

  // GoogleTest builds a new fixture for each test, so every test logs in on its own link. A fatal
  // failure here skips the test body.
  void SetUp() override { ASSERT_EQ(Open(link, sim->device("Rec-SK")), Status::kOk); }

  // The window is the last 48 hours up to now, not one calendar day. It reaches back beyond the
  // start of yesterday, so the first hit is the first file of a day; the alarm pattern in the
  // search test depends on that.
  static RecordQuery Yesterday(int channel, int type, bool pictures, int maxCount) {
    RecordQuery q;
    q.channel = channel;
    q.end = static_cast<int64_t>(time(nullptr));
    q.start = q.end - 2 * 86400;
    q.type = type;
    q.pictures = pictures;
    q.maxCount = maxCount;
    return q;
  }

  // A failed search is recorded but does not end the test, and the result may then be empty.
  // Callers that index into it assert its size first.
  std::vector<RecordEntry> Search(const RecordQuery& q) {
    std::vector<RecordEntry> out;
    EXPECT_EQ(link.searchRecords(q, &out), Status::kOk);
    return out;
  }

  static DevsimProcess* sim;
  devlink::DeviceLink link;
};
DevsimProcess* RecordsAndPlayback::sim = nullptr;

TEST_F(RecordsAndPlayback, SearchListsFilesInOrderWithSizesAndTypes) {
  const std::vector<RecordEntry> files = Search(Yesterday(1, simproto::kRecordTypeAny, false, 10));
  ASSERT_EQ(files.size(), 10u);
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].channel, 1);
    EXPECT_FALSE(files[i].picture);
    // One-minute files, and each one starts in the second in which the previous one ended, so the
    // list is in order and has no gaps.
    EXPECT_EQ(files[i].end - files[i].start, 60);
    EXPECT_GT(files[i].size, 0u);
    if (i > 0) {
      EXPECT_EQ(files[i].start, files[i - 1].end);
    }
    // Every third file of a day is an alarm recording.
    EXPECT_EQ(files[i].type, i % 3 == 2 ? simproto::RecordType::kAlarm : simproto::RecordType::kRegular);
  }
}

TEST_F(RecordsAndPlayback, SearchFiltersByTypePictureAndWindow) {
  for (const RecordEntry& e : Search(Yesterday(0, static_cast<int>(simproto::RecordType::kAlarm), false, 20))) {
    EXPECT_EQ(e.type, simproto::RecordType::kAlarm);
  }
  const std::vector<RecordEntry> pictures = Search(Yesterday(0, simproto::kRecordTypeAny, true, 100));
  // Yesterday's two pictures exist whatever the hour; today's may add to them, so only a minimum
  // is checked.
  ASSERT_GE(pictures.size(), 2u);
  for (const RecordEntry& e : pictures) EXPECT_TRUE(e.picture);
  RecordQuery empty = Yesterday(0, simproto::kRecordTypeAny, false, 10);
  // From five to four days ago, which is older than the two recorded days. A window without
  // recordings is a successful search with an empty list.
  empty.start = empty.end - 5 * 86400;
  empty.end = empty.end - 4 * 86400;
  EXPECT_TRUE(Search(empty).empty());
  // A maximum of zero means no entries, not an unlimited number.
  RecordQuery none = Yesterday(0, simproto::kRecordTypeAny, false, 0);
  EXPECT_TRUE(Search(none).empty());
  std::vector<RecordEntry> out;
  // Calls the link directly because Search expects kOk. A channel that does not exist is an error,
  // unlike an empty window.
  EXPECT_EQ(link.searchRecords(Yesterday(9, simproto::kRecordTypeAny, false, 10), &out), Status::kNotFound);
}

// A download delivers exactly the listed size, reports rising progress and ends.
TEST_F(RecordsAndPlayback, DownloadDeliversTheListedSizeWithProgress) {
  for (const char* device : {"Rec-SK", "Rec-GT"}) {
    SCOPED_TRACE(device);
    devlink::DeviceLink dl;
    ASSERT_EQ(Open(dl, sim->device(device)), Status::kOk);
    std::vector<RecordEntry> files;
    ASSERT_EQ(dl.searchRecords(Yesterday(0, simproto::kRecordTypeAny, false, 1), &files), Status::kOk);
    ASSERT_EQ(files.size(), 1u);
    StreamRecorder rec;
    simproto::StreamStarted started;
    ASSERT_EQ(dl.download(files[0].name, rec.handlers(), &started), Status::kOk);
    // For a file the total is counted in bytes; playback by time counts seconds instead.
    EXPECT_EQ(started.total, files[0].size);
    ASSERT_TRUE(WaitFor([&] { return rec.hasEnded(); }, 30000));
    std::lock_guard<std::mutex> lock(rec.mu);
    EXPECT_EQ(rec.endReason, simproto::EndReason::kFinished);
    uint64_t bytes = 0;
    H264Decoder decoder;
    for (const SeenFrame& f : rec.frames) {
      // Whole frames are summed, framing included, so the listed size of a Rec-GT file covers its
      // framing headers too. Only the decoder gets the payload without them.
      bytes += f.data.size();
      const size_t skip = FramingOf(f);
      decoder.decode(f.data.data() + skip, f.data.size() - skip);
    }
    EXPECT_EQ(bytes, files[0].size);
    EXPECT_EQ(rec.frames.size(), 600u);  // 60 s at 10 fps
    EXPECT_EQ(decoder.errors(), 0);
    ASSERT_FALSE(rec.positions.empty());
    // Equal neighbours are allowed, but progress never goes back, and the last report must reach
    // the full size.
    for (size_t i = 1; i < rec.positions.size(); ++i) EXPECT_GE(rec.positions[i].done, rec.positions[i - 1].done);
    EXPECT_EQ(rec.positions.back().done, files[0].size);
    EXPECT_EQ(rec.positions.back().total, files[0].size);
    // Frames carry the recording's own time.
    EXPECT_EQ(static_cast<int64_t>(rec.frames.front().head.timestampMs / 1000), files[0].start);
  }
}

TEST_F(RecordsAndPlayback, PictureDownloadIsAJpeg) {
  const std::vector<RecordEntry> pictures = Search(Yesterday(0, simproto::kRecordTypeAny, true, 1));
  ASSERT_EQ(pictures.size(), 1u);
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.download(pictures[0].name, rec.handlers(), &started), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.hasEnded(); }, 10000));
  std::lock_guard<std::mutex> lock(rec.mu);
  // A picture arrives as one frame through the same handlers as video and is followed by the end
  // event.
  ASSERT_EQ(rec.frames.size(), 1u);
  const std::vector<uint8_t>& jpeg = rec.frames[0].data;
  EXPECT_EQ(rec.frames[0].head.codec, simproto::Codec::kJpeg);
  EXPECT_EQ(jpeg.size(), pictures[0].size);
  ASSERT_GE(jpeg.size(), 4u);
  // A JPEG starts with the marker FF D8 and ends with FF D9, so this also shows that the tail was
  // not cut off.
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
}

TEST_F(RecordsAndPlayback, UnknownFilesAreNotFound) {
  StreamRecorder rec;
  simproto::StreamStarted started;
  // The names cover a proper form for a time without a recording, a word of no such form, a
  // channel the device lacks and a path. All of them get the same answer, for playback and
  // download alike.
  for (const char* name : {"ch01_19990101_000000.h264", "nonsense", "ch09_20260101_000000.h264", "../etc/passwd"}) {
    EXPECT_EQ(link.playFile(name, rec.handlers(), &started), Status::kNotFound) << name;
    EXPECT_EQ(link.download(name, rec.handlers(), &started), Status::kNotFound) << name;
  }
}

// Playback by file runs at the frame rate, stops sending while paused, and continues from the
// key frame at the asked second after a seek.
TEST_F(RecordsAndPlayback, FilePlaybackPausesSeeksAndChangesSpeed) {
  const std::vector<RecordEntry> files = Search(Yesterday(0, simproto::kRecordTypeAny, false, 1));
  ASSERT_EQ(files.size(), 1u);
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.playFile(files[0].name, rec.handlers(), &started), Status::kOk);
  EXPECT_EQ(started.total, files[0].size);
  ASSERT_TRUE(WaitFor([&] { return rec.frameCount() >= 5; }, 10000));

  // The last argument switches the pause: 1 holds the stream and 0 lets it run on.
  ASSERT_EQ(link.playbackControl(started.streamId, PlaybackOp::kPause, 1), Status::kOk);
  // Lets frames that were already on their way arrive before the count is taken. At 10 fps an
  // unpaused stream would then add about three frames in 300 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const size_t paused = rec.frameCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(rec.frameCount(), paused);

  // The seek is made while paused, so nothing from the old position can slip in between: the frame
  // at index `paused` is the first one sent from the new position.
  ASSERT_EQ(link.playbackControl(started.streamId, PlaybackOp::kSeekSeconds, 30), Status::kOk);
  ASSERT_EQ(link.playbackControl(started.streamId, PlaybackOp::kPause, 0), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.frameCount() > paused; }, 5000));
  {
    std::lock_guard<std::mutex> lock(rec.mu);
    const SeenFrame& f = rec.frames[paused];
    EXPECT_TRUE(f.head.key());
    EXPECT_EQ(static_cast<int64_t>(f.head.timestampMs / 1000), files[0].start + 30);
  }
  EXPECT_EQ(link.playbackControl(started.streamId, PlaybackOp::kSpeed, 400), Status::kOk);
  // The speed has a lower and an upper limit. A refused value leaves the stream in place, as the
  // accepted seek and stop further down show.
  for (int64_t bad : {0, 24, 1601}) {
    EXPECT_EQ(link.playbackControl(started.streamId, PlaybackOp::kSpeed, bad), Status::kBadRequest) << bad;
  }
  // The file is 60 seconds long, so second 61 lies beyond its end.
  EXPECT_EQ(link.playbackControl(started.streamId, PlaybackOp::kSeekSeconds, 61), Status::kBadRequest);
  EXPECT_EQ(link.playbackControl(started.streamId, PlaybackOp::kSeekBytes, static_cast<int64_t>(files[0].size) / 2),
            Status::kOk);
  EXPECT_EQ(link.stopStream(started.streamId), Status::kOk);
}

TEST_F(RecordsAndPlayback, TimePlaybackReportsSecondsAndEnds) {
  const std::vector<RecordEntry> files = Search(Yesterday(0, simproto::kRecordTypeAny, false, 1));
  ASSERT_EQ(files.size(), 1u);
  simproto::PlayTimeRequest req;
  req.channel = 0;
  req.start = files[0].start;
  // Two seconds inside the first one-minute file.
  req.end = files[0].start + 2;
  StreamRecorder rec;
  simproto::StreamStarted started;
  ASSERT_EQ(link.playTime(req, rec.handlers(), &started), Status::kOk);
  // Playback by time measures its total and its positions in seconds.
  EXPECT_EQ(started.total, 2u);
  ASSERT_EQ(link.playbackControl(started.streamId, PlaybackOp::kSpeed, 800), Status::kOk);
  ASSERT_TRUE(WaitFor([&] { return rec.hasEnded(); }, 10000));
  std::lock_guard<std::mutex> lock(rec.mu);
  // 2 s at 10 fps. The raised speed shortens the wait but drops no frames.
  EXPECT_EQ(rec.frames.size(), 20u);
  ASSERT_FALSE(rec.positions.empty());
  EXPECT_EQ(rec.positions.back().done, 2u);
  EXPECT_EQ(rec.positions.back().total, 2u);

  // The recorder's mutex is still held from here on. That does not block, because the refused
  // requests start no stream whose handlers would want it.
  simproto::PlayTimeRequest before = req;
  // Ten days earlier there are no recordings, so a valid range is answered with not found.
  before.start = req.start - 10 * 86400;
  before.end = before.start + 60;
  EXPECT_EQ(link.playTime(before, rec.handlers(), &started), Status::kNotFound);
  simproto::PlayTimeRequest backwards = req;
  // The end equals the start, so even an empty range is refused as a bad request.
  backwards.end = req.start;
  EXPECT_EQ(link.playTime(backwards, rec.handlers(), &started), Status::kBadRequest);
}

}  // namespace
}  // namespace simtest
