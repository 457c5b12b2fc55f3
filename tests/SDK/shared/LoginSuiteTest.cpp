// Login and logout through the exported interface, per adapter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tests/SDK/shared/AdapterSuite.h"
#include "tests/SDK/shared/StreamRecord.h"

namespace adaptersuite {
namespace {

class LoginSuite : public AdapterSuite {};

// Whether every byte still holds the 0x55 it was filled with.
bool Untouched(const void* buffer, size_t size) {
  const auto* b = static_cast<const uint8_t*>(buffer);
  // An empty range counts as untouched, and a write of 0x55 itself would go unnoticed.
  for (size_t i = 0; i < size; ++i) {
    if (b[i] != 0x55) return false;
  }
  return true;
}

TEST_P(LoginSuite, RightPasswordLogsInAndFillsTheLoginBlock) {
  // The device's counters are compared as differences from this snapshot, so logins counted before
  // it do not matter.
  const auto before = Stats('A');
  LOGIN_DEVICE_INFO info{};
  // Non-zero and different from each other, so that a login that clears or swaps the two flags is
  // noticed.
  info.CfgLoginFlag = 1;
  info.ExtFlag = 2;
  const int login = Login('A', "right", &info);
  ASSERT_NE(login, 0);
  // A row that does not take the channel count from the device must report 1, whatever the device
  // has.
  EXPECT_EQ(info.TotalChannel, Row().channels == ChannelCount::kFromDevice ? kDeviceAChannels : 1);
  EXPECT_EQ(info.DevType, kReportedDeviceType);
  EXPECT_EQ(info.CfgLoginFlag, 1) << "kept as passed";
  EXPECT_EQ(info.ExtFlag, 2) << "kept as passed";
  const auto after = Stats('A');
  EXPECT_EQ(after.at("logins") - before.at("logins"), Row().contact == LoginContact::kAtLogin ? 1 : 0)
      << "whether the login reached the device";
  EXPECT_EQ(after.at("failed"), before.at("failed"));
  EXPECT_EQ(adapter->Logout(login), Row().logoutResult);
}

TEST_P(LoginSuite, WrongPasswordIsRefusedByTheDevice) {
  const auto before = Stats('A');
  LOGIN_DEVICE_INFO info{};
  const int login = Login('A', "wrong", &info);
  // Rows differ in when the password reaches the device. With contact at login the login itself
  // fails and the test ends here; otherwise the login gives a handle and the live start has to
  // fail.
  if (Row().contact == LoginContact::kAtLogin) {
    EXPECT_EQ(login, 0);
    EXPECT_EQ(Stats('A').at("failed") - before.at("failed"), 1) << "the device refused the password";
    return;
  }
  // The login only prepared a session: the refusal comes with the live start.
  ASSERT_NE(login, 0);
  EXPECT_EQ(Stats('A').at("failed"), before.at("failed")) << "the login did not reach the device";
  StreamRecord record;
  int error = kErrorUntouched;
  EXPECT_EQ(adapter->StartRealPlay(login, 0, kQelvMainStream, &StreamRecord::Data, &record, &error), 0);
  EXPECT_EQ(error, Row().wrongPasswordStreamError);
  // before still dates from ahead of the login, so the difference of 1 covers the login and the
  // start together: one refusal in total, and no successful login.
  EXPECT_EQ(Stats('A').at("failed") - before.at("failed"), 1);
  EXPECT_EQ(Stats('A').at("logins"), before.at("logins"));
  EXPECT_EQ(record.Count(), 0u);
  adapter->Logout(login);
}

TEST_P(LoginSuite, LogoutClosesTheDeviceConnection) {
  const int login = Login('B', "right");
  ASSERT_NE(login, 0);
  StreamRecord record;
  int live = 0;
  if (Row().contact == LoginContact::kAtLogin) {
    // Polled, because the device's session count need not have changed by the time Login returns.
    EXPECT_TRUE(WaitFor([&] { return Stats('B').at("sessions") > 0; }, 5000)) << "the login holds a connection";
  } else {
    // Nothing is connected until a stream runs; the logout ends the login's stream as well.
    EXPECT_EQ(Stats('B').at("sessions"), 0);
    int error = kErrorUntouched;
    live = adapter->StartRealPlay(login, 0, kQelvSubStream, &StreamRecord::Data, &record, &error);
    ASSERT_NE(live, 0) << error;
    // Data has to be flowing before the logout, or the later check that nothing more arrives would
    // prove nothing.
    ASSERT_TRUE(WaitFor([&] { return record.Count() > 0; }, 15000));
  }
  EXPECT_EQ(adapter->Logout(login), Row().logoutResult);
  // Taken as soon as the logout returns, so data arriving during the wait for the connection to
  // close counts as a failure too. Rows that connect at login start no stream here, and their
  // count stays 0.
  const size_t atLogout = record.Count();
  EXPECT_TRUE(WaitFor([&] { return Stats('B').at("sessions") == 0; }, 5000)) << "the logout closed the connection";
  Pause(200);
  EXPECT_EQ(record.Count(), atLogout) << "nothing arrives for a login that is gone";
  EXPECT_EQ(adapter->Logout(login), Row().unknownLogoutResult) << "the handle is gone";
  if (live != 0) {
    // 0 is also what the stop gives for a handle that was not given out, so the stream must have
    // been forgotten along with its login.
    EXPECT_EQ(adapter->StopRealPlay(live, login, 0), 0) << "the stream went with its login";
  }
}

TEST_P(LoginSuite, ConfigurationReadsAfterLoginAnswerOrLeaveTheBufferAlone) {
  const int login = Login('A', "right");
  ASSERT_NE(login, 0);
  KD_CHANNELNAME_CFG names;
  // The 0x55 fill makes a partial write visible, and also a field that was skipped: in a zeroed
  // buffer a missing terminator or an entry left uncleared would look right.
  std::memset(&names, 0x55, sizeof(names));
  EXPECT_EQ(adapter->GetDevConfig(login, QELV_CFG_CHANNEL_NAME, -1, &names, -1), Row().readsChannelNames);
  TALK_AUDIO_CAPS caps;
  std::memset(&caps, 0x55, sizeof(caps));
  EXPECT_EQ(adapter->GetDevConfig(login, QELV_CFG_TALK_CAPS, -1, &caps, 1000), Row().readsTalkFormats);
  adapter->Logout(login);

  if (Row().readsChannelNames) {
    for (int i = 0; i < kQelvChannelNameEntries; ++i) {
      EXPECT_EQ(names.Channels[i].Index, i);
      // The search is bounded by the size of the name field, so a name that fills it without a
      // terminating zero fails instead of being read past its end.
      EXPECT_NE(std::memchr(names.Channels[i].Name, 0, kQelvChannelNameBytes), nullptr) << "name " << i << " ends";
    }
  } else {
    EXPECT_TRUE(Untouched(&names, sizeof(names))) << "a refused read leaves the buffer alone";
  }
  if (Row().readsTalkFormats) {
    ASSERT_GE(caps.Count, 0);
    ASSERT_LE(caps.Count, kQelvMaxTalkFormats);
    for (int i = 0; i < kQelvMaxTalkFormats; ++i) {
      // Entries past the count are cleared, and every entry's last word is 0.
      if (i >= caps.Count) {
        EXPECT_EQ(caps.Formats[i].AudioType, 0) << "entry " << i;
      }
      EXPECT_EQ(caps.Formats[i].Reserved, 0) << "entry " << i;
    }
  } else {
    EXPECT_TRUE(Untouched(&caps, sizeof(caps))) << "a refused read leaves the buffer alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, LoginSuite, ::testing::ValuesIn(AdapterRows()),
                         [](const ::testing::TestParamInfo<AdapterRow>& info) { return info.param.name; });

}  // namespace
}  // namespace adaptersuite
