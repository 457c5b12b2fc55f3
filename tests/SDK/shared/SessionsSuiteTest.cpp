// Several logins and streams at once through the exported interface, per adapter: the program
// calls the exports from several threads, and each stream's data must reach its own callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/SDK/shared/AdapterSuite.h"
#include "tests/SDK/shared/StreamRecord.h"

namespace adaptersuite {
namespace {

class SessionsSuite : public AdapterSuite {};

// The width of the first key frame a record holds, 0 when it holds none or does not parse.
int FirstKeyWidth(StreamRecord& record, FrameDelivery delivery) {
  std::vector<DeliveredFrame> frames;
  std::string why;
  if (!JoinFrames(record.Calls(), delivery, &frames, &why)) {
    // Records the failure without ending the test. The 0 returned then fails the caller's width
    // comparison as well, but this message gives the cause.
    ADD_FAILURE() << why;
    return 0;
  }
  for (const DeliveredFrame& f : frames) {
    if (f.header.kind == kdframe::HeaderKind::kKeyFrame) return f.header.key.width;
  }
  return 0;
}

// Reduces a record to the distinct handles its calls carried. Comparing the result with a set of
// one handle fails both when another stream's data got in and when nothing was delivered.
std::set<int> Handles(StreamRecord& record) {
  std::set<int> handles;
  for (const DeliveredCall& c : record.Calls()) handles.insert(c.handle);
  return handles;
}

TEST_P(SessionsSuite, TwoStreamsOfOneLoginEachReachTheirOwnCallback) {
  const int login = Login('A', "right");
  ASSERT_NE(login, 0);
  // The two streams differ in size, so a key frame's width later tells whose data reached which
  // callback, independently of the handles.
  StreamRecord sub, main;
  int error = kErrorUntouched;
  const int first = adapter->StartRealPlay(login, 0, kQelvSubStream, &StreamRecord::Data, &sub, &error);
  ASSERT_NE(first, 0) << "error " << error;
  // The sub stream needs its key frame before the second start: where that start replaces the
  // first stream, nothing more will come, and FirstKeyWidth would find none.
  ASSERT_TRUE(WaitFor([&] { return sub.KeyFrames() > 0; }, 15000));
  const int second = adapter->StartRealPlay(login, 1, kQelvMainStream, &StreamRecord::Data, &main, &error);
  ASSERT_NE(second, 0) << "error " << error;
  // Taken once the second start has returned. Depending on the row, it is the count the first
  // stream must exceed or the one it must stay at.
  const size_t subAtSecondStart = sub.Count();
  EXPECT_NE(first, second);
  EXPECT_TRUE(WaitFor([&] { return main.KeyFrames() > 0; }, 15000));

  if (Row().streamsPerLogin == StreamsPerLogin::kMany) {
    // Both run; stopping the second leaves the first running.
    EXPECT_TRUE(WaitFor([&] { return sub.Count() > subAtSecondStart + 10; }, 5000)) << "the first stream runs on";
    EXPECT_NE(adapter->StopRealPlay(second, login, 1), 0);
    const size_t mainAtStop = main.Count();
    const size_t subAtStop = sub.Count();
    EXPECT_TRUE(WaitFor([&] { return sub.Count() > subAtStop + 10; }, 5000)) << "the first stream outlives the second";
    EXPECT_EQ(main.Count(), mainAtStop);
    EXPECT_NE(adapter->StopRealPlay(first, login, 0), 0);
  } else {
    // The second start replaced the first: its data ended with the start, its handle is gone.
    Pause(300);
    EXPECT_EQ(sub.Count(), subAtSecondStart) << "the replaced stream delivers nothing more";
    EXPECT_EQ(adapter->StopRealPlay(first, login, 0), 0);
    EXPECT_NE(adapter->StopRealPlay(second, login, 1), 0);
  }
  adapter->Logout(login);

  // The records are examined after the logout, so the checks cover what was delivered up to the
  // end of both streams.
  EXPECT_EQ(Handles(sub), std::set<int>{first});
  EXPECT_EQ(Handles(main), std::set<int>{second});
  EXPECT_EQ(FirstKeyWidth(sub, Row().delivery), kSubWidth) << "the sub stream's data reached the first callback";
  EXPECT_EQ(FirstKeyWidth(main, Row().delivery), kMainWidth) << "the main stream's data reached the second callback";
}

TEST_P(SessionsSuite, LoginsFromSeveralThreadsGetDistinctHandles) {
  constexpr int kThreads = 4;
  constexpr int kLoginsEach = 3;
  std::mutex mu;
  std::vector<int> logins;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kLoginsEach; ++i) {
        // Logs in before taking the lock, so that logins from different threads can overlap; the
        // mutex guards the shared list alone. A failed login is stored as 0 and judged later on
        // the main thread.
        const int login = Login('B', "right");
        std::lock_guard<std::mutex> lock(mu);
        logins.push_back(login);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_EQ(logins.size(), static_cast<size_t>(kThreads * kLoginsEach));
  EXPECT_EQ(std::count(logins.begin(), logins.end(), 0), 0) << "every login succeeded";
  // The set drops duplicates, so a handle given to two logins makes it smaller than the list.
  EXPECT_EQ(std::set<int>(logins.begin(), logins.end()).size(), logins.size()) << "no handle given twice";
  if (Row().contact == LoginContact::kAtLogin) {
    EXPECT_EQ(Stats('B').at("sessions"), kThreads * kLoginsEach) << "one connection per login";
  }

  // The threads have been joined, so they can be destroyed here; destroying one still joinable
  // would end the process.
  threads.clear();
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      // Gives each thread its own run of three handles: thread 2 takes indexes 6, 7 and 8. The
      // twelve handles are thus logged out once each, and as the list is just read, no lock is
      // needed.
      for (int i = 0; i < kLoginsEach; ++i) adapter->Logout(logins[static_cast<size_t>(t * kLoginsEach + i)]);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(WaitFor([&] { return Stats('B').at("sessions") == 0; }, 5000)) << "every logout closed its connection";
}

INSTANTIATE_TEST_SUITE_P(Adapters, SessionsSuite, ::testing::ValuesIn(AdapterRows()),
                         [](const ::testing::TestParamInfo<AdapterRow>& info) { return info.param.name; });

}  // namespace
}  // namespace adaptersuite
