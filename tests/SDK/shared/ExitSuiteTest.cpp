// The program never releases an adapter: it ends with every plug-in loaded and its objects alive,
// after logins, streams and searches. A process that used an adapter so must still end cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/SDK/shared/AdapterSuite.h"
#include "tests/SDK/shared/StreamRecord.h"

namespace adaptersuite {
namespace {

class ExitSuite : public AdapterSuite {
 protected:
  // Runs in a process of its own: uses the adapter the way the program does, then ends the
  // process without Qelv_UnInitSDK. Any failure on the way ends it with a code of its own.
  [[noreturn]] void UseThenEnd() {
    const int login = Login('A', "right");
    if (login == 0) std::_Exit(2);
    StreamRecord record;
    int error = kErrorUntouched;
    const int live = adapter->StartRealPlay(login, 0, kQelvSubStream, &StreamRecord::Data, &record, &error);
    if (live == 0) std::_Exit(3);
    if (!WaitFor([&] { return record.KeyFrames() > 0; }, 15000)) std::_Exit(4);
    adapter->StopRealPlay(live, login, 0);
    adapter->Logout(login);
    std::vector<KD_SEARCH_DEVICE_INFO> entries(kQelvMaxSearchEntries);
    int count = 0;
    adapter->SearchDevice(entries.data(), &count, 1000);
    StopDevsim();
    std::exit(0);
  }
};

TEST_P(ExitSuite, ProcessEndsCleanlyWithoutReleasingTheAdapter) {
  // The child starts afresh (its own devsim, its own load of the plug-in) rather than forking
  // this process's threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(UseThenEnd(), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Adapters, ExitSuite, ::testing::ValuesIn(AdapterRows()),
                         [](const ::testing::TestParamInfo<AdapterRow>& info) { return info.param.name; });

}  // namespace
}  // namespace adaptersuite
