// A port fed through its data input: decoding, chunking, resolution switch, buffer limits,
// pause and steps, time query, snapshot, sound.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "player/PlayerConstants.h"
#include "player/output/PictureWriter.h"
#include "player/port/Port.h"
#include "tests/player/support/FakeAudio.h"
#include "tests/player/support/PictureCollector.h"
#include "tests/player/support/TestStream.h"

using playapi::Port;
using playtest::PictureCollector;

namespace {

// CIF size. One I420 picture is 352 * 288 * 3 / 2 = 152064 bytes, the size the display callback
// has to report.
constexpr int kW = 352;
constexpr int kH = 288;
// Goes into the frame headers; QueryTimeIsTheKeyFrameTime expects the same six values back from
// the port.
const uint32_t kTime = playtest::TimeWord(2013, 5, 17, 8, 30, 15);

// Encoded once on first use and then shared by the tests, so callers copy frames before they
// damage them. The counts below rest on 30 frames in which a new key frame stands at index 10.
const std::vector<playtest::EncodedFrame>& Cif() {
  static const auto frames = playtest::EncodeH264(kW, kH, 30);
  return frames;
}

// Opens a live port that shows into `c` and starts it.
void OpenLive(Port& port, PictureCollector& c, uint32_t limit = 7680000) {
  // A failed ASSERT leaves this helper but not the test that called it; the test then goes on with
  // a port that is not running.
  ASSERT_TRUE(port.OpenStream(limit, playapi::kModeLive, &PictureCollector::Display, &c));
  ASSERT_TRUE(port.Start(0));
}

// Feeds the bytes in chunks of the given sizes (cycled), each chunk a separate buffer.
void Feed(Port& port, const std::vector<uint8_t>& bytes, const std::vector<size_t>& chunks) {
  // `chunks` needs at least one entry, and a non-zero one, or the loop cannot advance. The last
  // piece is cut to what is left: 2000 bytes with {777} go in as 777, 777 and 446.
  size_t at = 0;
  for (size_t i = 0; at < bytes.size(); ++i) {
    const size_t n = std::min(chunks[i % chunks.size()], bytes.size() - at);
    // A fresh heap copy of exactly n bytes, freed after the call. A read past the end, or a
    // pointer kept by the port, would touch memory outside a live buffer instead of the next bytes
    // of the stream.
    std::vector<uint8_t> piece(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
    ASSERT_TRUE(port.Input(piece.data(), piece.size()));
    at += n;
  }
}

// Gives the reference checksums the other tests compare with, from a port of its own with
// untouched settings. It returns a value, so it has to use EXPECT where a void function could use
// ASSERT.
std::vector<uint64_t> DecodeWhole(const std::vector<playtest::EncodedFrame>& frames, int w, int h) {
  Port port(1);
  PictureCollector c;
  OpenLive(port, c);
  for (const auto& f : frames) {
    const std::vector<uint8_t> one = playtest::Framed(f, w, h, 25, kTime);
    // Header and payload in two calls, as the adapters deliver them.
    const size_t header = f.key ? 16 : 8;
    EXPECT_TRUE(port.Input(one.data(), header));
    EXPECT_TRUE(port.Input(one.data() + header, one.size() - header));
  }
  EXPECT_TRUE(c.WaitFor(frames.size()));
  return c.checksums();
}

// How the input is cut must not matter: headers and payloads split at random places have to give
// the same pictures as frames delivered header first, then payload.
TEST(PortStream, RandomChunksDecodeLikeWholeFrames) {
  ASSERT_EQ(Cif().size(), 30u);
  const std::vector<uint64_t> whole = DecodeWhole(Cif(), kW, kH);
  ASSERT_EQ(whole.size(), 30u);
  const std::vector<uint8_t> stream = playtest::FramedStream(Cif(), kW, kH, 25, kTime);
  std::mt19937 rng(11);
  for (int round = 0; round < 3; ++round) {
    std::vector<size_t> chunks;
    // Sizes run from 1 to 3000 bytes, so a piece may end inside a header or span several small
    // frames. The fixed seed makes a failure repeatable, and since the generator runs on between
    // rounds, each round cuts differently.
    for (int i = 0; i < 97; ++i) chunks.push_back(1 + rng() % 3000);
    Port port(2);
    PictureCollector c;
    OpenLive(port, c);
    Feed(port, stream, chunks);
    ASSERT_TRUE(c.WaitFor(30));
    EXPECT_EQ(c.checksums(), whole) << "round " << round;
    const auto shown = c.shown();
    EXPECT_EQ(shown[0].width, kW);
    EXPECT_EQ(shown[0].height, kH);
    EXPECT_EQ(shown[0].size, kW * kH * 3 / 2);
    // Equal pictures alone would not show that the parser lost and found its place; the zero count
    // does.
    EXPECT_EQ(port.Counters().parser.dropped, 0u);
  }
}

TEST(PortStream, ResolutionSwitchMidStream) {
  const auto small = playtest::EncodeH264(176, 144, 10, 10, 3);
  // Frames 0 to 9 form one complete group, so the next thing in the stream is the key frame of the
  // smaller size.
  std::vector<uint8_t> stream = playtest::FramedStream(std::vector<playtest::EncodedFrame>(Cif().begin(), Cif().begin() + 10), kW, kH, 25, kTime);
  const std::vector<uint8_t> second = playtest::FramedStream(small, 176, 144, 25, kTime);
  stream.insert(stream.end(), second.begin(), second.end());
  Port port(3);
  PictureCollector c;
  OpenLive(port, c);
  // 777 is not aligned to frames, so the change of size can fall in the middle of a chunk.
  Feed(port, stream, {777});
  ASSERT_TRUE(c.WaitFor(20));
  const auto shown = c.shown();
  // Pictures 0 to 9 must still come out at the old size and 10 to 19 at the new one: 152064 bytes
  // each, then 176 * 144 * 3 / 2 = 38016.
  for (size_t i = 0; i < shown.size(); ++i) {
    const int w = i < 10 ? kW : 176;
    const int h = i < 10 ? kH : 144;
    EXPECT_EQ(shown[i].width, w) << i;
    EXPECT_EQ(shown[i].height, h) << i;
    EXPECT_EQ(shown[i].size, w * h * 3 / 2) << i;
  }
}

TEST(PortStream, DecodingStartsAtTheFirstKeyFrame) {
  // Joining a stream in the middle of a group: frames before the next key frame are skipped.
  std::vector<playtest::EncodedFrame> late(Cif().begin() + 4, Cif().end());
  Port port(4);
  PictureCollector c;
  OpenLive(port, c);
  Feed(port, playtest::FramedStream(late, kW, kH, 25, kTime), {4096});
  ASSERT_TRUE(c.WaitFor(20));
  // The stream begins at frame 4 and the next key frame is 10, so frames 4 to 9 are skipped and 10
  // to 29 make up the 20 pictures.
  EXPECT_EQ(port.Counters().skippedBeforeKey, 6u);
  const std::vector<uint64_t> whole = DecodeWhole(Cif(), kW, kH);
  // The pictures equal those of a full decode from index 10 on, which shows that nothing from the
  // skipped frames leaked into them.
  EXPECT_EQ(c.checksums(), std::vector<uint64_t>(whole.begin() + 10, whole.end()));
}

// Frame 3 is damaged, so frames 4 to 9 have no valid reference. Showing them would give smeared
// pictures, so the port has to wait for key frame 10.
TEST(PortStream, ALostFrameStopsDecodingUntilTheNextKeyFrame) {
  std::vector<uint8_t> stream;
  for (size_t i = 0; i < Cif().size(); ++i) {
    std::vector<uint8_t> f = playtest::Framed(Cif()[i], kW, kH, 25, kTime);
    if (i == 3) f.resize(f.size() / 2);  // cut short: the next header follows at once
    stream.insert(stream.end(), f.begin(), f.end());
  }
  Port port(16);
  PictureCollector c;
  OpenLive(port, c);
  Feed(port, stream, {1500});
  // 3 pictures before the damage plus 20 from the key frame on. The cut frame counts as dropped by
  // the parser, while the 6 intact ones after it count as skipped.
  ASSERT_TRUE(c.WaitFor(23));
  const std::vector<uint64_t> whole = DecodeWhole(Cif(), kW, kH);
  std::vector<uint64_t> expected(whole.begin(), whole.begin() + 3);
  expected.insert(expected.end(), whole.begin() + 10, whole.end());
  EXPECT_EQ(c.checksums(), expected);
  EXPECT_EQ(port.Counters().parser.dropped, 1u);
  EXPECT_EQ(port.Counters().skippedBeforeKey, 6u);
}

TEST(PortStream, QueryTimeIsTheKeyFrameTime) {
  Port port(5);
  PictureCollector c;
  OpenLive(port, c);
  playapi::CalendarTime t;
  // Before any input there is no time to report, and the call says so by failing.
  EXPECT_FALSE(port.CurrentTime(&t));
  Feed(port, playtest::Framed(Cif()[0], kW, kH, 25, kTime), {100000});
  ASSERT_TRUE(c.WaitFor(1));
  ASSERT_TRUE(port.CurrentTime(&t));
  EXPECT_EQ(t.year, 2013);
  EXPECT_EQ(t.month, 5);
  EXPECT_EQ(t.day, 17);
  EXPECT_EQ(t.hour, 8);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 15);
}

TEST(PortStream, InputIsRefusedWhenTheBufferIsFull) {
  Port port(6);
  PictureCollector c;
  ASSERT_TRUE(port.OpenStream(4096, playapi::kModeLive, &PictureCollector::Display, &c));
  std::vector<uint8_t> frame(8);
  // The header announces 1000 payload bytes and takes 8 itself; the resize adds the payload behind
  // it, which makes 1008 bytes per frame.
  kdframe::WriteOtherFrameHeader(frame.data(), 1000);
  frame.resize(1008, 0x33);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(port.Input(frame.data(), frame.size())) << i;  // not started: held
  // 4 * 1008 = 4032 bytes fit below the limit of 4096; a fifth frame would need 5040 and is
  // refused as a whole. The port is not started, so nothing drains the buffer and the numbers are
  // exact.
  EXPECT_EQ(port.BufferValue(playapi::kBufferVideo), 4032);
  EXPECT_EQ(port.BufferValue(playapi::kBufferFrames), 4);
  EXPECT_FALSE(port.Input(frame.data(), frame.size()));
  EXPECT_EQ(port.SourceRemain(), 4032);
  // The reset empties the buffer without closing the stream, so the frame that was just refused is
  // now accepted.
  EXPECT_TRUE(port.ResetSource());
  EXPECT_EQ(port.SourceRemain(), 0);
  EXPECT_TRUE(port.Input(frame.data(), frame.size()));
}

TEST(PortStream, RefusedInputCountsAsALostFrame) {
  // Whole frames refused while the port is full: the frames after them are not decoded from a
  // missing reference, decoding resumes at the next key frame.
  Port port(17);
  PictureCollector c;
  // Start comes after all the input, so the first three frames are still held when the large block
  // arrives.
  ASSERT_TRUE(port.OpenStream(7680000, playapi::kModeLive, &PictureCollector::Display, &c));
  std::vector<std::vector<uint8_t>> frames;
  for (const auto& f : Cif()) frames.push_back(playtest::Framed(f, kW, kH, 25, kTime));
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(port.Input(frames[i].data(), frames[i].size()));
  // As large as the whole limit, so it cannot fit beside the three frames already held.
  const std::vector<uint8_t> huge(7680000, 0);
  EXPECT_FALSE(port.Input(huge.data(), huge.size()));  // frame 3 "lost" this way
  for (size_t i = 4; i < frames.size(); ++i) ASSERT_TRUE(port.Input(frames[i].data(), frames[i].size()));
  ASSERT_TRUE(port.Start(0));
  // Frames 0 to 2 and 10 to 29 are shown. Frames 4 to 9 arrive undamaged, yet count as skipped
  // because the refusal broke the chain of references.
  ASSERT_TRUE(c.WaitFor(23));
  EXPECT_EQ(port.Counters().skippedBeforeKey, 6u);
}

// Stopping from inside a display callback would make the port wait for the very callback that is
// asking. Both calls must therefore return false at once, and work afterwards from the test's own
// thread.
TEST(PortStream, CallbacksCannotStopOrCloseTheirOwnPort) {
  struct Closer {
    static void Display(int, char*, int, int, int, int, int, void* user) {
      auto* self = static_cast<Closer*>(user);
      std::lock_guard<std::mutex> lock(self->mutex);
      // One attempt is enough; later pictures must not overwrite its results.
      if (self->done) return;
      self->stopped = self->port->Stop();
      self->closed = self->port->CloseStream();
      self->done = true;
      self->changed.notify_all();
    }
    Port* port = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    // The results start as true, so the EXPECT_FALSE checks pass only if the callback really
    // stored a refusal.
    bool done = false, stopped = true, closed = true;
  };
  Port port(18);
  Closer closer;
  closer.port = &port;
  ASSERT_TRUE(port.OpenStream(7680000, playapi::kModeLive, &Closer::Display, &closer));
  ASSERT_TRUE(port.Start(0));
  Feed(port, playtest::Framed(Cif()[0], kW, kH, 25, kTime), {100000});
  std::unique_lock<std::mutex> lock(closer.mutex);
  // The predicate also covers a callback that finished before the wait began; the timeout turns a
  // deadlock inside the callback into a failure.
  ASSERT_TRUE(closer.changed.wait_for(lock, std::chrono::seconds(20), [&] { return closer.done; }));
  EXPECT_FALSE(closer.stopped);
  EXPECT_FALSE(closer.closed);
  // Released before Stop, since a callback waiting for this mutex could otherwise keep Stop from
  // finishing.
  lock.unlock();
  EXPECT_TRUE(port.Stop());
  EXPECT_TRUE(port.CloseStream());
}

TEST(PortStream, PauseHoldsPicturesAndStepsShowOneEach) {
  Port port(7);
  PictureCollector c;
  OpenLive(port, c);
  // Paused before any input, so each picture that appears comes from a step.
  ASSERT_TRUE(port.Pause(true));
  Feed(port, playtest::FramedStream(Cif(), kW, kH, 25, kTime), {65536});
  ASSERT_TRUE(port.StepForward());
  ASSERT_TRUE(c.WaitFor(1));
  ASSERT_TRUE(port.StepForward());
  ASSERT_TRUE(c.WaitFor(2));
  EXPECT_EQ(c.shown().size(), 2u);
  ASSERT_TRUE(port.Pause(false));
  ASSERT_TRUE(c.WaitFor(30));
  // Same 30 checksums in the same order: pausing and stepping neither lost a picture nor showed
  // one twice.
  EXPECT_EQ(c.checksums(), DecodeWhole(Cif(), kW, kH));
}

// What is on screen when a live window is paused is what its snapshot shows, though frames
// keep coming in and the decoder's buffers go round.
TEST(PortStream, ASnapshotAfterPauseIsThePausedPicture) {
  playtest::TempDir dir;
  Port port(11);
  PictureCollector c;
  OpenLive(port, c);
  const std::vector<playtest::EncodedFrame> first(Cif().begin(), Cif().begin() + 12);
  Feed(port, playtest::FramedStream(first, kW, kH, 25, kTime), {65536});
  ASSERT_TRUE(c.WaitFor(first.size()));
  ASSERT_TRUE(port.Pause(true));
  // Count and bytes are taken after the pause, so they describe the picture that is on screen.
  const size_t paused = c.shown().size();
  const std::vector<uint8_t> onScreen = c.last();
  Feed(port, playtest::FramedStream(std::vector<playtest::EncodedFrame>(Cif().begin() + 12, Cif().end()), kW, kH,
                                    25, kTime),
       {4096});
  // The remaining 18 frames show nothing while paused, so there is no event to wait for. The sleep
  // gives the port time to take them in, which could overwrite a picture that was not held
  // properly.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(port.CatchPicture(dir.Path("paused.bmp"), 1));
  EXPECT_EQ(c.shown().size(), paused);

  playapi::Picture expected;
  expected.width = kW;
  expected.height = kH;
  expected.data = onScreen;
  // The expected file goes through the same BMP writer, so a difference between the files comes
  // from the picture itself.
  ASSERT_TRUE(playapi::WriteBmp(dir.Path("expected.bmp"), expected));
  EXPECT_EQ(playtest::ReadFile(dir.Path("paused.bmp")), playtest::ReadFile(dir.Path("expected.bmp")));
}

TEST(PortStream, RefreshShowsTheLastPictureAgain) {
  Port port(8);
  PictureCollector c;
  OpenLive(port, c);
  // With nothing shown yet there is no picture to repeat.
  EXPECT_FALSE(port.Refresh());
  Feed(port, playtest::FramedStream(std::vector<playtest::EncodedFrame>(Cif().begin(), Cif().begin() + 3), kW, kH, 25, kTime), {65536});
  ASSERT_TRUE(c.WaitFor(3));
  ASSERT_TRUE(port.Refresh());
  // The repeat reaches the display callback as a fourth picture although only three frames were
  // fed.
  ASSERT_TRUE(c.WaitFor(4));
  EXPECT_EQ(c.checksums()[3], c.checksums()[2]);
}

TEST(PortStream, SnapshotJpegDecodesAtFrameSizeAndBmpHasItsHeader) {
  playtest::TempDir dir;
  Port port(9);
  PictureCollector c;
  OpenLive(port, c);
  EXPECT_FALSE(port.CatchPicture(dir.Path("none.jpg"), playapi::kPictureJpeg));  // nothing shown yet
  Feed(port, playtest::Framed(Cif()[0], kW, kH, 25, kTime), {100000});
  ASSERT_TRUE(c.WaitFor(1));
  ASSERT_TRUE(port.CatchPicture(dir.Path("a.jpg"), playapi::kPictureJpeg));
  ASSERT_TRUE(port.CatchPicture(dir.Path("a.bmp"), 1));
  // The directory does not exist, so the failure to write has to reach the caller.
  EXPECT_FALSE(port.CatchPicture(dir.Path("missing/a.jpg"), playapi::kPictureJpeg));

  const std::vector<uint8_t> jpeg = playtest::ReadFile(dir.Path("a.jpg"));
  ASSERT_GT(jpeg.size(), 100u);
  // Decoding the file with libavcodec checks the whole JPEG, where a look at its first bytes would
  // check just the markers.
  const AVCodec* mjpeg = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  AVCodecContext* ctx = avcodec_alloc_context3(mjpeg);
  ASSERT_GE(avcodec_open2(ctx, mjpeg, nullptr), 0);
  AVPacket* packet = av_packet_alloc();
  // av_new_packet also allocates the zeroed padding that libavcodec requires behind the payload; a
  // pointer into the vector would lack it.
  av_new_packet(packet, static_cast<int>(jpeg.size()));
  std::copy(jpeg.begin(), jpeg.end(), packet->data);
  AVFrame* frame = av_frame_alloc();
  ASSERT_GE(avcodec_send_packet(ctx, packet), 0);
  ASSERT_GE(avcodec_receive_frame(ctx, frame), 0);
  EXPECT_EQ(frame->width, kW);
  EXPECT_EQ(frame->height, kH);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);

  const std::vector<uint8_t> bmp = playtest::ReadFile(dir.Path("a.bmp"));
  // 14 bytes of file header, 40 of info header, then 24-bit rows. A row is 352 * 3 = 1056 bytes,
  // already a multiple of 4, so it needs no padding: 54 + 304128 = 304182.
  ASSERT_EQ(bmp.size(), 54u + kW * 3 * kH);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  // Width, height and bits per pixel at their fixed offsets in the file. The positive height means
  // that rows are stored bottom up.
  EXPECT_EQ(kdframe::GetLe32(bmp.data() + 18), static_cast<uint32_t>(kW));
  EXPECT_EQ(kdframe::GetLe32(bmp.data() + 22), static_cast<uint32_t>(kH));
  EXPECT_EQ(kdframe::GetLe16(bmp.data() + 28), 24);
}

TEST(PortStream, SoundPlaysDecodedAudioAtTheVolume) {
  playtest::FakeAudio audio;
  // The backend is shared by the whole process, so the test puts it back to null at the end.
  // `audio` is declared before the port and so outlives it.
  playapi::SetAudioBackend(&audio);
  Port port(10);
  PictureCollector c;
  OpenLive(port, c);
  ASSERT_TRUE(port.PlaySound());
  // Half volume: the two samples of 5504 are to arrive as 2752. The value 65536 is refused and
  // must leave this setting as it is.
  ASSERT_TRUE(port.SetVolume(32768));
  EXPECT_FALSE(port.SetVolume(65536));
  std::vector<uint8_t> stream = playtest::FramedAudio(kdframe::kTalkCodecAlaw, {0x80, 0x80});  // +5504 each
  const std::vector<uint8_t> video = playtest::Framed(Cif()[0], kW, kH, 25, kTime);
  stream.insert(stream.end(), video.begin(), video.end());
  // Pieces of 5 bytes split even the 8-byte header of the audio frame.
  Feed(port, stream, {5});
  // The fake backend offers nothing to wait on. The video frame stands behind the audio in the
  // stream, so its picture signals that the audio has been handled.
  ASSERT_TRUE(c.WaitFor(1));
  EXPECT_EQ(audio.played(), (std::vector<int16_t>{2752, 2752}));
  EXPECT_TRUE(port.StopSound());
  EXPECT_FALSE(port.StopSound());
  playapi::SetAudioBackend(nullptr);
}

TEST(PortStream, WithoutSoundDeviceSoundFailsAndVideoGoesOn) {
  playtest::FakeAudio audio;
  // OpenOutput now returns null, which PlaySound has to report as a failure.
  audio.available = false;
  playapi::SetAudioBackend(&audio);
  Port port(11);
  PictureCollector c;
  OpenLive(port, c);
  EXPECT_FALSE(port.PlaySound());
  std::vector<uint8_t> stream = playtest::FramedAudio(kdframe::kTalkCodecAlaw, std::vector<uint8_t>(160, 0xD5));
  const std::vector<uint8_t> video = playtest::FramedStream(Cif(), kW, kH, 25, kTime);
  stream.insert(stream.end(), video.begin(), video.end());
  Feed(port, stream, {1000});
  // The audio frame at the head of the stream has nowhere to go, but must not hold up the 30
  // pictures behind it.
  EXPECT_TRUE(c.WaitFor(30));
  playapi::SetAudioBackend(nullptr);
}

TEST(PortStream, LiveAudioBeyondTheDisplayBuffersIsDropped) {
  Port port(99);
  ASSERT_TRUE(port.OpenStream(1024000, playapi::kModeLive, nullptr, nullptr));
  EXPECT_FALSE(port.SetDisplayBuffers(0));
  ASSERT_TRUE(port.SetDisplayBuffers(2));
  const std::vector<uint8_t> talk = playtest::FramedAudio(kdframe::kTalkCodecAlaw, std::vector<uint8_t>(320, 0xD5));
  // The port is not started, so frames pile up. Input succeeds all five times: audio beyond the
  // limit of 2 is discarded and counted, not refused.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(port.Input(talk.data(), talk.size()));
  EXPECT_EQ(port.BufferValue(playapi::kBufferFrames), 2);
  // Each held frame is 320 bytes of sound plus its 8-byte header, together 656.
  EXPECT_EQ(port.BufferValue(playapi::kBufferAudio), 2 * 328);
  EXPECT_EQ(port.Counters().droppedAudio, 3u);
}

TEST(PortStream, LifecycleRules) {
  Port port(12);
  PictureCollector c;
  EXPECT_FALSE(port.Start(0));                     // nothing open
  EXPECT_FALSE(port.Input(Cif()[0].bytes.data(), 10));
  // A limit of zero and an unknown mode are both refused, and neither attempt leaves the port half
  // open: the valid open below still succeeds.
  EXPECT_FALSE(port.OpenStream(0, playapi::kModeLive, nullptr, nullptr));
  EXPECT_FALSE(port.OpenStream(1000, 7, nullptr, nullptr));
  ASSERT_TRUE(port.OpenStream(1000, playapi::kModeLive, &PictureCollector::Display, &c));
  EXPECT_FALSE(port.OpenStream(1000, playapi::kModeLive, nullptr, nullptr));  // already open
  EXPECT_FALSE(port.Stop());                       // not started
  EXPECT_FALSE(port.SetPosition(0.5f));            // streams have no position
  EXPECT_FALSE(port.Fast());                       // live streams are not paced
  // The mode may change while the stream is open, and Fast and Slow, refused in live mode, work
  // from then on.
  ASSERT_TRUE(port.SetStreamMode(playapi::kModePlayback));
  EXPECT_TRUE(port.Fast());
  EXPECT_TRUE(port.Slow());
  ASSERT_TRUE(port.Start(0));
  EXPECT_FALSE(port.Start(0));
  EXPECT_TRUE(port.Stop());
  // A stream is not closed as a file; the refusal leaves it open for CloseStream.
  EXPECT_FALSE(port.CloseFile());
  EXPECT_TRUE(port.CloseStream());
  EXPECT_FALSE(port.CloseStream());
}

TEST(PortStream, ColourIsCheckedKeptAndApplied) {
  Port port(13);
  PictureCollector c;
  playapi::ColorSettings s;
  // Colour belongs to an open port; before that there is nothing to read.
  EXPECT_FALSE(port.GetColor(&s));
  OpenLive(port, c);
  ASSERT_TRUE(port.GetColor(&s));
  EXPECT_TRUE(s == playapi::ColorSettings{});
  // One value out of range rejects the whole set.
  EXPECT_FALSE(port.SetColor({300, 64, 64, 64}));
  ASSERT_TRUE(port.SetColor({90, 70, 50, 64}));
  ASSERT_TRUE(port.GetColor(&s));
  EXPECT_TRUE(s == (playapi::ColorSettings{90, 70, 50, 64}));
  Feed(port, playtest::Framed(Cif()[0], kW, kH, 25, kTime), {100000});
  ASSERT_TRUE(c.WaitFor(1));
  // DecodeWhole uses another port with default colours, so a different checksum shows that the
  // settings reached the picture handed to the callback.
  EXPECT_NE(c.checksums()[0], DecodeWhole(Cif(), kW, kH)[0]);
}

TEST(PortStream, UndecodableKeyFrameIsReportedThroughTheErrorCallback) {
  struct Errors {
    static void Callback(int port, int code, void* user) {
      static_cast<std::vector<std::pair<int, int>>*>(user)->push_back({port, code});
    }
  };
  // Declared before the port, so it is still there for any callback until the port is destroyed.
  std::vector<std::pair<int, int>> errors;
  Port port(14);
  PictureCollector c;
  ASSERT_TRUE(port.SetErrorCallback(&Errors::Callback, &errors));
  OpenLive(port, c);
  // An IDR slice that refers to a parameter set nobody sent.
  playtest::EncodedFrame bogus{{0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00, 0x33, 0xFF, 0xFE, 0xF6, 0xF0}, true};
  Feed(port, playtest::Framed(bogus, kW, kH, 25, kTime), {100000});
  Feed(port, playtest::FramedStream(Cif(), kW, kH, 25, kTime), {100000});
  ASSERT_TRUE(c.WaitFor(30));
  // One report for the bad frame and none for the good stream after it, whose 30 pictures all
  // appear. The pair carries the port's own number, 14.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::make_pair(14, playapi::kErrorKeyFrameUndecodable));
}

TEST(PortStream, KeyFramesOfAnotherCodecAreSkipped) {
  std::vector<uint8_t> stream = playtest::Framed(Cif()[0], kW, kH, 25, kTime);
  // The low four bits of this header byte name the codec; the high four are kept, so the frame
  // still parses as a key frame.
  stream[4] = (stream[4] & 0xF0) | 5;  // not H.264
  const auto rest = playtest::FramedStream(std::vector<playtest::EncodedFrame>(Cif().begin() + 1, Cif().end()), kW, kH, 25, kTime);
  stream.insert(stream.end(), rest.begin(), rest.end());
  Port port(15);
  PictureCollector c;
  OpenLive(port, c);
  Feed(port, stream, {100000});
  ASSERT_TRUE(c.WaitFor(20));
  EXPECT_EQ(port.Counters().unsupportedCodec, 1u);
  // Without its key frame the first group is useless: frames 1 to 9 are skipped, and the 20
  // pictures start at frame 10.
  EXPECT_EQ(port.Counters().skippedBeforeKey, 9u);
}

}  // namespace
