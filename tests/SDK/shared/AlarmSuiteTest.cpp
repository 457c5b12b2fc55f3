// Device alarms through the exported interface, per adapter: a motion alarm raised on devsim
// reaches the message callback (kind 0) as code 1 with the login and a 32-byte state block.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "tests/SDK/shared/AdapterSuite.h"
#include "tests/SDK/shared/StreamRecord.h"

namespace adaptersuite {
namespace {

// The channel (1-based, as devsim's control port counts) the alarm is raised on.
constexpr int kAlarmChannel = 2;

struct MessageRecord {
  struct Message {
    int login;
    int code;
    std::vector<uint8_t> block;
  };
  std::mutex mu;
  std::vector<Message> messages;
  static void Received(int login, int code, const void* buffer, int length, void* user) {
    auto* r = static_cast<MessageRecord*>(user);
    const auto* b = static_cast<const uint8_t*>(buffer);
    std::lock_guard<std::mutex> lock(r->mu);
    r->messages.push_back({login, code, b && length > 0 ? std::vector<uint8_t>(b, b + length) : std::vector<uint8_t>()});
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mu);
    return messages.size();
  }
};

class AlarmSuite : public AdapterSuite {
 protected:
  void TearDown() override {
    if (adapter) adapter->SetMessageCallback(QELV_CALLBACK_MESSAGE, nullptr, nullptr);
  }
};

TEST_P(AlarmSuite, MotionAlarmReachesTheMessageCallback) {
  MessageRecord record;
  // Registered before the login: some adapters hand each login the callbacks current at its start.
  adapter->SetMessageCallback(QELV_CALLBACK_MESSAGE, reinterpret_cast<void*>(&MessageRecord::Received), &record);
  const int login = Login('A', "right");
  ASSERT_NE(login, 0);
  // Where alarms need a stream, and where none are reported at all, a live stream runs, so the
  // device is connected and watched.
  StreamRecord stream;
  int live = 0;
  if (Row().alarms != AlarmDelivery::kWhileLoggedIn) {
    int error = kErrorUntouched;
    live = adapter->StartRealPlay(login, 0, kQelvSubStream, &StreamRecord::Data, &stream, &error);
    ASSERT_NE(live, 0) << "error " << error;
    ASSERT_TRUE(WaitFor([&] { return stream.Count() > 0; }, 15000));
  }
  const std::string device = DeviceName('A');
  ASSERT_EQ(Command("alarm " + device + " motion " + std::to_string(kAlarmChannel) + " on"), "OK");
  if (Row().alarms == AlarmDelivery::kNone) {
    Pause(500);
  } else {
    EXPECT_TRUE(WaitFor([&] { return record.Count() > 0; }, 5000)) << "the alarm reached the callback";
  }
  Command("alarm " + device + " motion " + std::to_string(kAlarmChannel) + " off");
  if (live != 0) adapter->StopRealPlay(live, login, 0);
  adapter->Logout(login);

  std::lock_guard<std::mutex> lock(record.mu);
  if (Row().alarms == AlarmDelivery::kNone) {
    EXPECT_TRUE(record.messages.empty());
    return;
  }
  ASSERT_FALSE(record.messages.empty());
  const MessageRecord::Message& first = record.messages.front();
  EXPECT_EQ(first.login, login);
  EXPECT_EQ(first.code, QELV_MSG_MOTION);
  std::vector<uint8_t> block(kQelvMessageBlockSize, 0);
  block[Row().alarmBlock == AlarmBlock::kChannelStates ? kAlarmChannel - 1 : 0] = 1;
  EXPECT_EQ(first.block, block);
}

INSTANTIATE_TEST_SUITE_P(Adapters, AlarmSuite, ::testing::ValuesIn(AdapterRows()),
                         [](const ::testing::TestParamInfo<AdapterRow>& info) { return info.param.name; });

}  // namespace
}  // namespace adaptersuite
