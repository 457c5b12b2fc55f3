// The vendor callbacks of a device object, called as qv_net calls them, without a device.
#include <gtest/gtest.h>

#include <vector>

#include "SDK/Corvane/CorvaneDevice.h"

namespace {

// Collects what the callbacks report. A test passes its address as the user pointer and declares
// it before the device, so it outlives the device that holds the pointer.
struct Log {
  int lost = 0;
  std::vector<int> codes;
  std::vector<std::vector<uint8_t>> blocks;
  int talkBytes = 0;
};

void OnLost(int, const char*, int, void* user) { ++static_cast<Log*>(user)->lost; }

void OnMessage(int, int code, const void* buffer, int length, void* user) {
  Log* log = static_cast<Log*>(user);
  const auto* p = static_cast<const uint8_t*>(buffer);
  log->codes.push_back(code);
  // Copied, so the test can compare the bytes after the callback has returned.
  log->blocks.emplace_back(p, p + length);
}

void OnTalk(int, const void*, int length, int, void* user) { static_cast<Log*>(user)->talkBytes += length; }

CorvaneCallbacks Callbacks(Log* log) {
  CorvaneCallbacks c;
  c.connection = &OnLost;
  c.connectionUser = log;
  c.message = &OnMessage;
  c.messageUser = log;
  return c;
}

TEST(CorvaneCallbacks, StreamLossMarkerReportsTheConnection) {
  const struct {
    const char* what;
    int type;
    int length;
    int lost;
  } rows[] = {
      {"type 256 with length 3", QV_DATA_STREAM_LOST, kQvLostMarker, 1},
      {"type 256 with another length", QV_DATA_STREAM_LOST, 2, 0},
      {"another type", 7, kQvLostMarker, 0},
  };
  // A fresh log and device for each row keep one row's count out of the next.
  for (const auto& row : rows) {
    Log log;
    CCorvaneDevice device(Callbacks(&log));
    CCorvaneDevice::OnStream(1, row.type, nullptr, row.length, 0, 0, nullptr, nullptr, &device);
    EXPECT_EQ(log.lost, row.lost) << row.what;
  }
}

TEST(CorvaneCallbacks, AlarmsBecomeMessagesWithTheFirstChannelSet) {
  Log log;
  CCorvaneDevice device(Callbacks(&log));
  // Seven alarm values go in and five codes must come out in order, so two of them yield no
  // message.
  for (int alarm : {4, 8, 16, 32, 64, 128, 1}) CCorvaneDevice::OnAlarm(9, alarm, 3, nullptr, &device);
  EXPECT_EQ(log.codes, (std::vector<int>{1, 2, 3, 5, 10}));
  std::vector<uint8_t> block(32, 0);
  block[0] = 1;
  for (const auto& b : log.blocks) EXPECT_EQ(b, block);
}

TEST(CorvaneCallbacks, WithoutAMessageCallbackAlarmsAreDropped) {
  Log log;
  CorvaneCallbacks c = Callbacks(&log);
  // With the pointer null nothing can write to the log, so the point is that OnAlarm returns
  // without calling through it.
  c.message = nullptr;
  CCorvaneDevice device(c);
  CCorvaneDevice::OnAlarm(9, 32, 0, nullptr, &device);
  EXPECT_TRUE(log.codes.empty());
}

TEST(CorvaneCallbacks, FailedTalkStartReturnsZeroAndKeepsNoCallback) {
  Log log;
  CCorvaneDevice device(Callbacks(&log));
  // The refused start must not leave OnTalk registered; otherwise the complete 160-byte block
  // delivered below would raise talkBytes to 160.
  EXPECT_EQ(device.StartTalk(&OnTalk, &log), 0) << "the vendor knows no such login";
  const uint8_t audio[160] = {};
  const QV_TALK_INFO complete{2, 8000, 16, 1};
  CCorvaneDevice::OnTalk(1, QV_TALK_AUDIO, audio, 160, 0, 0, 0, &complete, &device);
  EXPECT_EQ(log.talkBytes, 0);
}

}  // namespace
