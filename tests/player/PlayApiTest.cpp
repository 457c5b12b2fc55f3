// The exported calls of the staged library, as the decode channels and sessions call them.
#include "player/PlayApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "player/PlayerConstants.h"
#include "tests/player/support/PictureCollector.h"
#include "tests/player/support/TestStream.h"

using playtest::PictureCollector;

namespace {

constexpr int kW = 352;
constexpr int kH = 288;
const uint32_t kTime = playtest::TimeWord(2016, 10, 12, 10, 33, 8);

// Encoded on first use and shared by the tests: 20 frames with a key frame at 0 and 10.
const std::vector<playtest::EncodedFrame>& Frames() {
  static const auto frames = playtest::EncodeH264(kW, kH, 20, 10, 2);
  return frames;
}

// Each entry is reduced to a bool where false means the call failed or gave its neutral value, so
// one loop can check calls of different return types.
TEST(PlayApi, CallsOnNoPortFail) {
  const std::vector<std::pair<const char*, std::function<bool(int)>>> calls = {
      {"OpenStreamEx", [](int p) { return PlayApi_OpenStreamEx(p, 7680000, 0, nullptr, 1, nullptr); }},
      {"OpenStream", [](int p) { return PlayApi_OpenStream(p, 0, 0, 1024000); }},
      {"OpenFileEx", [](int p) { return PlayApi_OpenFileEx(p, "/dev/null", nullptr, nullptr, nullptr); }},
      {"StartPlay", [](int p) { return PlayApi_StartPlay(p, 0); }},
      {"InputData", [](int p) { return PlayApi_InputData(p, reinterpret_cast<const unsigned char*>("x"), 1, 3); }},
      {"SetColor", [](int p) { return PlayApi_SetColor(p, 0, 64, 64, 64, 64); }},
      {"SetVolume", [](int p) { return PlayApi_SetVolume(p, 100); }},
      {"SetParam", [](int p) {
         // The parameter value travels as an address in an integer, so the variable has to live
         // until the call returns.
         int32_t mode = 0;
         return PlayApi_SetParam(p, playapi::kParamDecryptMode, reinterpret_cast<intptr_t>(&mode));
       }},
      {"GetVolume", [](int p) { return PlayApi_GetVolume(p) != 0; }},
      {"GetPlayPos", [](int p) { return PlayApi_GetPlayPos(p) != 0.0f; }},
  };
  // The numbers lie below, between and above the ports that work: 98 is refused although 99 opens
  // in the talk test.
  for (int port : {-1, 80, 98, 101, 1000}) {
    for (const auto& call : calls) EXPECT_FALSE(call.second(port)) << call.first << " on " << port;
  }
}

TEST(PlayApi, LiveStreamInRandomChunksWithTimeQueryAndSnapshot) {
  playtest::TempDir dir;
  PictureCollector c;
  ASSERT_TRUE(PlayApi_OpenStreamEx(0, 7680000, playapi::kModeLive, &PictureCollector::Display, 1, &c));
  ASSERT_TRUE(PlayApi_StartPlay(0, 0));
  const std::vector<uint8_t> stream = playtest::FramedStream(Frames(), kW, kH, 25, kTime);
  std::mt19937 rng(3);
  for (size_t at = 0; at < stream.size();) {
    // Chunks of 1 to 5000 bytes with a fixed seed; the lower bound of 1 keeps the loop moving.
    const size_t n = std::min<size_t>(1 + rng() % 5000, stream.size() - at);
    std::vector<uint8_t> piece(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n));
    ASSERT_TRUE(PlayApi_InputData(0, piece.data(), static_cast<int>(n), 3));
    at += n;
  }
  // The time query and the snapshot below depend on the last picture being out, so the test waits
  // for all 20 first.
  ASSERT_TRUE(c.WaitFor(Frames().size()));

  char info[24] = {};
  int returned = 0;
  // Query 2 is refused, and so is query 1 with 20 bytes of room, because the answer is six 32-bit
  // fields, 24 bytes.
  EXPECT_FALSE(PlayApi_QueryInfo(0, 2, info, sizeof info, &returned));
  EXPECT_FALSE(PlayApi_QueryInfo(0, 1, info, 20, &returned));
  ASSERT_TRUE(PlayApi_QueryInfo(0, 1, info, sizeof info, &returned));
  EXPECT_EQ(returned, 24);
  int32_t fields[6];
  // Copied out because a char array need not be aligned for 32-bit reads.
  std::memcpy(fields, info, sizeof fields);
  // The second key frame's time (one second after the first) plus 9 frames: 10:33:09.
  EXPECT_EQ(std::vector<int32_t>(fields, fields + 6), (std::vector<int32_t>{2016, 10, 12, 10, 33, 9}));

  // Taken while the port is still open and playing. The size check proves that a file with content
  // was written, not what it shows.
  ASSERT_TRUE(PlayApi_CatchPic(0, dir.Path("snap.jpg").c_str(), 0));
  EXPECT_GT(playtest::ReadFile(dir.Path("snap.jpg")).size(), 100u);

  EXPECT_TRUE(PlayApi_StopPlay(0));
  EXPECT_TRUE(PlayApi_CloseStream(0));
  // The same bytes were accepted before; it is the closed port that refuses them now.
  EXPECT_FALSE(PlayApi_InputData(0, stream.data(), 10, 3));
}

// Keeps every picture its display callback shows, as a window keeps its last one.
struct Keeper {
  // What is needed to check a picture later: the handle to give back, where its bytes lie, and
  // their checksum at the moment of display. The bytes may be read for as long as the handle is
  // not released.
  struct Kept {
    void* held;
    const uint8_t* bytes;
    size_t size;
    uint64_t checksum;
  };
  std::mutex mutex;
  std::vector<Kept> kept;
  // Counts holds granted for an address that is not the start of the shown picture; it has to stay
  // 0.
  int otherBytesHeld = 0;

  static void Display(int, char* frame, int size, int, int, int, int, void* user) {
    auto* self = static_cast<Keeper*>(user);
    // The hold has to be taken inside the callback, since the same call returns null once the
    // callback is over.
    void* held = PlayApi_HoldPicture(frame);
    // One byte past the start must not be taken for the picture. If a hold is granted all the
    // same, it is counted and given back below.
    void* other = PlayApi_HoldPicture(frame + 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
    // The mutex guards the list and the counter, because the test polls Count() while pictures are
    // still being shown.
    std::lock_guard<std::mutex> lock(self->mutex);
    self->kept.push_back({held, bytes, static_cast<size_t>(size), playtest::Checksum(bytes, static_cast<size_t>(size))});
    if (other != nullptr) {
      ++self->otherBytesHeld;
      PlayApi_ReleasePicture(other);
    }
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return kept.size();
  }
  // Pictures whose bytes are no longer what they showed.
  int Changed() {
    std::lock_guard<std::mutex> lock(mutex);
    int changed = 0;
    // Reads the held memory again, so it may be called only while the holds are in place.
    for (const Kept& k : kept) changed += playtest::Checksum(k.bytes, k.size) != k.checksum ? 1 : 0;
    return changed;
  }
};

TEST(PlayApi, AHeldPictureStaysAsItWasUntilItIsReleased) {
  Keeper keeper;
  ASSERT_TRUE(PlayApi_OpenStreamEx(2, 7680000, playapi::kModeLive, &Keeper::Display, 1, &keeper));
  ASSERT_TRUE(PlayApi_StartPlay(2, 0));
  const std::vector<uint8_t> stream = playtest::FramedStream(Frames(), kW, kH, 25, kTime);
  ASSERT_TRUE(PlayApi_InputData(2, stream.data(), static_cast<int>(stream.size()), 3));
  // Polls every 10 ms for up to 2000 rounds, about 20 seconds, and stops as soon as all pictures
  // are there.
  for (int wait = 0; wait < 2000 && keeper.Count() < Frames().size(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(keeper.Count(), Frames().size());
  for (const Keeper::Kept& k : keeper.kept) ASSERT_NE(k.held, nullptr);
  // Twenty callbacks each asked for frame + 1, and none may have been granted.
  EXPECT_EQ(keeper.otherBytesHeld, 0);
  // The decoder went on into buffers of its own; every picture differs from the next.
  EXPECT_EQ(keeper.Changed(), 0);
  // Its port closed and its decoder gone, a held picture is still there.
  EXPECT_TRUE(PlayApi_StopPlay(2));
  EXPECT_TRUE(PlayApi_CloseStream(2));
  EXPECT_EQ(keeper.Changed(), 0);
  // Releasing comes after the last Changed(), because the bytes may be gone from here on. The
  // pointer is still used below, but as an address the test does not read.
  for (const Keeper::Kept& k : keeper.kept) PlayApi_ReleasePicture(k.held);

  // Outside a display callback nothing is lent.
  EXPECT_EQ(PlayApi_HoldPicture(reinterpret_cast<const char*>(keeper.kept[0].bytes)), nullptr);
  EXPECT_EQ(PlayApi_HoldPicture(nullptr), nullptr);
  // Releasing null has to be harmless, so a caller can pass on a refused hold unchecked.
  PlayApi_ReleasePicture(nullptr);
}

TEST(PlayApi, LocalFilePlaysToItsEnd) {
  playtest::TempDir dir;
  const std::string path = dir.Path("02_Gate_1_20140101_120000.h264");
  ASSERT_TRUE(playtest::WriteFile(path, playtest::FramedStream(Frames(), kW, kH, 25, kTime)));
  PictureCollector c;
  ASSERT_TRUE(PlayApi_OpenFileEx(64, path.c_str(), &PictureCollector::FileRef, &PictureCollector::Display, &c));
  ASSERT_TRUE(PlayApi_StartPlay(64, 0));
  ASSERT_TRUE(PlayApi_SetFileEndCallBack(64, &PictureCollector::FileEnd, &c));
  // Four steps give 16 times the speed: 20 frames at 25 per second take about 50 ms instead of
  // 800.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(PlayApi_PlayFast(64));
  ASSERT_TRUE(c.WaitForFileEnd());
  EXPECT_EQ(c.shown().size(), Frames().size());
  // The position stays at the end until the file is closed, and then falls back to 0.
  EXPECT_FLOAT_EQ(PlayApi_GetPlayPos(64), 1.0f);
  EXPECT_TRUE(PlayApi_StopPlay(64));
  EXPECT_TRUE(PlayApi_CloseFile(64));
  EXPECT_FLOAT_EQ(PlayApi_GetPlayPos(64), 0.0f);
}

TEST(PlayApi, TalkPortOpensAndSoundFailsCleanlyWithoutADevice) {
  // No audio device here (and no Qt application object): sound is refused, nothing breaks.
  ASSERT_TRUE(PlayApi_OpenStream(99, 0, 0, 1024000));
  EXPECT_TRUE(PlayApi_SetStreamOpenMode(99, 0));
  EXPECT_TRUE(PlayApi_SetDisplayBuf(99, 6));
  EXPECT_TRUE(PlayApi_StartPlay(99, 0));
  // Sound is refused, yet the port stays open: the audio data after it is still accepted.
  EXPECT_FALSE(PlayApi_PlaySound(99));
  const std::vector<uint8_t> talk = playtest::FramedAudio(14, std::vector<uint8_t>(320, 0xD5));
  EXPECT_TRUE(PlayApi_InputData(99, talk.data(), static_cast<int>(talk.size()), 10));
  // Stopping sound succeeds although none was started, while closing a recorder that never opened
  // fails.
  EXPECT_TRUE(PlayApi_StopSound());
  EXPECT_TRUE(PlayApi_StopPlay(99));
  EXPECT_TRUE(PlayApi_CloseStream(99));
  EXPECT_FALSE(PlayApi_OpenAudioRecord([](char*, int, void*) {}, 16, 8000, 960, 0, nullptr));
  EXPECT_FALSE(PlayApi_CloseAudioRecord());
}

TEST(PlayApi, SettingsAndParameters) {
  // The port is opened without a display callback and gets no data, so each result below depends
  // on the call and its arguments alone.
  ASSERT_TRUE(PlayApi_OpenStreamEx(5, 7680000, 1, nullptr, 1, nullptr));
  EXPECT_TRUE(PlayApi_SetVolume(5, 58982));
  EXPECT_EQ(PlayApi_GetVolume(5), 58982);
  // A negative volume is refused, while 58982 is read back unchanged.
  EXPECT_FALSE(PlayApi_SetVolume(5, -1));
  int b = 0, c = 0, s = 0, h = 0;
  ASSERT_TRUE(PlayApi_SetColor(5, 0, 1, 128, 64, 30));
  ASSERT_TRUE(PlayApi_GetColor(5, 0, &b, &c, &s, &h));
  EXPECT_EQ((std::vector<int>{b, c, s, h}), (std::vector<int>{1, 128, 64, 30}));
  // A single null output pointer is enough to refuse the query.
  EXPECT_FALSE(PlayApi_GetColor(5, 0, &b, nullptr, &s, &h));

  int32_t mode = 1;
  EXPECT_TRUE(PlayApi_SetParam(5, playapi::kParamDecryptMode, reinterpret_cast<intptr_t>(&mode)));
  // The library reads the value through the address, so changing the variable is enough to try
  // another mode; 9 is not accepted.
  mode = 9;
  EXPECT_FALSE(PlayApi_SetParam(5, playapi::kParamDecryptMode, reinterpret_cast<intptr_t>(&mode)));
  // An address carries no length, so the buffer has to be the full kPasswordBlockBytes long.
  std::vector<uint8_t> block(playapi::kPasswordBlockBytes, 0);
  EXPECT_TRUE(PlayApi_SetParam(5, playapi::kParamPasswordBlock, reinterpret_cast<intptr_t>(block.data())));
  EXPECT_FALSE(PlayApi_SetParam(5, playapi::kParamPasswordBlock, 0));
  // The pointer is good here; the parameter number is what gets refused.
  EXPECT_FALSE(PlayApi_SetParam(5, 12, reinterpret_cast<intptr_t>(block.data())));

  EXPECT_TRUE(PlayApi_ResetBuffer(5, 3));
  EXPECT_TRUE(PlayApi_ResetBuffer(5, 1));
  EXPECT_FALSE(PlayApi_ResetBuffer(5, 9));
  // Nothing was fed, so there is nothing left to play.
  EXPECT_EQ(PlayApi_GetSourceBufferRemain(5), 0);
  EXPECT_TRUE(PlayApi_ResetSourceBuffer(5));
  EXPECT_TRUE(PlayApi_PlayPause(5, 1));
  EXPECT_TRUE(PlayApi_PlayPause(5, 0));
  EXPECT_FALSE(PlayApi_PlayOneByOneBack(5));  // streams cannot step back
  EXPECT_FALSE(PlayApi_RefreshPlay(5));
  // No recording was started, so there is none to stop.
  EXPECT_FALSE(PlayApi_StopDataRecord(5));
  EXPECT_TRUE(PlayApi_CloseStream(5));
}

}  // namespace
