/*
 * Checks the network search that the configure module runs over several adapters at once, outside
 * the thread that posts the request. The fakes can hold a search open, which lets a test observe
 * which searches overlap before it lets them go on. A search request produces one start notice,
 * followed by an end notice for each adapter. Resetting the module waits for running searches, so
 * tests do that before they read stored results or final notices.
 */
#include "tests/app/bus/configure/ConfigureTestBench.h"

#include "app/bus/configure/ConfigureConstants.h"
#include "app/core/records/ProtocolIds.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using bustest::ConfigureTestBench;
using namespace configure;

// Polls a condition that other threads make true; false after a generous bound.
bool Eventually(const std::function<bool()>& condition)
{
    // Ten seconds only limit how long a failing test hangs. A condition that holds is noticed
    // within about a millisecond.
    QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

MODULE_MSG SearchNotice()
{
    MODULE_MSG msg = ConfigureTestBench::Request(CMD_SEARCH_LAN, 0);
    msg.Kind = MSG_KIND_NOTIFY;
    return msg;
}

KD_SEARCH_DEVICE_INFO Found(int protocolId, int index)
{
    KD_SEARCH_DEVICE_INFO entry;
    std::memset(&entry, 0, sizeof entry);
    std::snprintf(entry.IpAddress, sizeof entry.IpAddress, "10.0.%d.%d", index / 200, index % 200 + 1);
    entry.ProtocolId = protocolId;
    entry.Port = 37777;
    return entry;
}

// Notifications 9 the module sent: {Result, Channel, SubType}.
std::vector<std::vector<int>> Notices(const std::vector<MODULE_MSG>& sent)
{
    std::vector<std::vector<int>> notices;
    for (const MODULE_MSG& msg : sent) {
        // These are EXPECT checks because the ASSERT forms return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(msg.Code, NOTIFY_LAN_SEARCH_DONE);
        EXPECT_EQ(msg.Kind, MSG_KIND_NOTIFY);
        EXPECT_EQ(msg.DstModule, MODULE_GUI);
        notices.push_back({msg.Result, msg.Channel, msg.SubType});
    }
    return notices;
}

int StoredCount(CDataCenter& center, int protocolId)
{
    KD_SEARCH_DEVICE_INFO entry;
    int count = 0;
    // A result of 0 means that an entry was delivered, so the loop ends at the first nonzero
    // result and an empty list gives 0.
    for (int more = center.FirstSearchResult(&entry, protocolId); more == 0;
         more = center.NextSearchResult(&entry, protocolId))
        ++count;
    return count;
}

TEST(LanSearchTest, PairsNeverSearchTogether)
{
    ConfigureTestBench bench({0, 3, 5, 11});
    // The holds must be in place before the request is posted, or a search could finish before the
    // test has looked at it.
    for (auto& fake : bench.fakes)
        fake.second->HoldSearch(true);
    // Posting happens on its own thread because the module may have to wait for one search before
    // it starts the next, while this thread has to release the holds.
    std::thread module([&bench] { bench.Post(SearchNotice()); });
    // HoldSearch also returns how many searches are being held. Passing true again leaves the hold
    // in place, so this serves as a query.
    auto searching = [&bench](int id) { return bench.fakes[id]->HoldSearch(true) == 1; };
    auto called = [&bench](int id) { return bench.fakes[id]->CallCount("Qelv_SearchDevice"); };

    EXPECT_TRUE(Eventually([&] { return searching(0) && searching(11); }));
    EXPECT_EQ(called(3), 0);
    EXPECT_EQ(called(5), 0);
    // Ending the search of 11 lets 3 start while 5 still waits. Only the end of 0 lets 5 start, so
    // the pairs are 11 with 3 and 0 with 5.
    bench.fakes[11]->HoldSearch(false);
    EXPECT_TRUE(Eventually([&] { return searching(3); }));
    EXPECT_EQ(called(5), 0);
    bench.fakes[0]->HoldSearch(false);
    EXPECT_TRUE(Eventually([&] { return searching(5); }));
    bench.fakes[3]->HoldSearch(false);
    bench.fakes[5]->HoldSearch(false);
    module.join();
    bench.module.reset();  // waits for the last searches

    auto notices = Notices(bench.Sent());
    ASSERT_EQ(notices.size(), 5u);
    // The start notice comes first and carries the number of searches, 4, in its Channel.
    EXPECT_EQ(notices[0], (std::vector<int>{0, 4, kSearchStartSubType}));
    std::vector<int> ended;
    for (size_t i = 1; i < notices.size(); ++i) {
        EXPECT_EQ(notices[i][0], 0);
        EXPECT_EQ(notices[i][1], 0);
        ended.push_back(notices[i][2]);
    }
    // The searches end on different threads, so the order of their notices is not fixed and has to
    // be sorted before comparing.
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, (std::vector<int>{0, 3, 5, 11}));
    for (int id : {0, 3, 5, 11})
        EXPECT_EQ(bench.fakes[id]->LastArgs("Qelv_SearchDevice").back(), kSearchWaitMs);
}

TEST(LanSearchTest, ResultsAreCutToTheArrayAndKeptWithinTheirFields)
{
    ConfigureTestBench bench;
    std::vector<KD_SEARCH_DEVICE_INFO> found;
    for (int i = 0; i < kQelvMaxSearchEntries; ++i)
        found.push_back(Found(protocol::kGt, i));
    std::memset(found[0].Name, 'n', sizeof found[0].Name);  // no NUL
    std::memset(found[0].UserName, 'u', sizeof found[0].UserName);
    // The adapter claims 130 results while the array handed to it holds only
    // kQelvMaxSearchEntries. The module must not trust the count, or it would read past the array.
    bench.gt->ScriptSearch(found, 130);
    bench.Post(SearchNotice());
    bench.module.reset();
    EXPECT_EQ(StoredCount(bench.center, protocol::kGt), kQelvMaxSearchEntries);
    KD_SEARCH_DEVICE_INFO first;
    // Only the address is filled in because it is the search key. The call then overwrites the
    // structure with the stored entry.
    std::strcpy(first.IpAddress, "10.0.0.1");
    ASSERT_EQ(bench.center.GetSearchResultByIp(&first), 0);
    // One character less than the field size: the last byte is given up for the NUL that the
    // device's text lacked.
    EXPECT_EQ(std::string(first.Name), std::string(sizeof first.Name - 1, 'n'));
    EXPECT_EQ(std::string(first.UserName), std::string(sizeof first.UserName - 1, 'u'));
    EXPECT_EQ(first.Port, 37777);
}

TEST(LanSearchTest, FailedOrEmptySearchStoresNothing)
{
    struct Row {
        int adapterResult;
        int reported;
        int notice;
    };
    // An adapter result of 0 is a failure and gives -1, even with 5 results reported. A successful
    // search with a count of -1 counts as empty and gives 0. Neither stores the entry offered.
    for (const Row& row : {Row{0, 5, -1}, Row{1, -1, 0}}) {
        SCOPED_TRACE(row.reported);
        ConfigureTestBench bench;
        bench.gt->ScriptSearch({Found(protocol::kGt, 0)}, row.reported);
        bench.gt->ScriptResult("Qelv_SearchDevice", row.adapterResult);
        bench.Post(SearchNotice());
        bench.module.reset();
        EXPECT_EQ(StoredCount(bench.center, protocol::kGt), 0);
        const auto notices = Notices(bench.Sent());
        ASSERT_EQ(notices.size(), 2u);
        EXPECT_EQ(notices[1], (std::vector<int>{row.notice, 0, protocol::kGt}));
    }
}

TEST(LanSearchTest, BusySlotAnnouncesItsEndAtOnce)
{
    ConfigureTestBench bench;
    bench.gt->HoldSearch(true);
    bench.Post(SearchNotice());
    // The first search must really be running before the second request is posted, otherwise the
    // slot might not be busy yet.
    EXPECT_TRUE(Eventually([&bench] { return bench.gt->HoldSearch(true) == 1; }));
    bench.Post(SearchNotice());
    EXPECT_EQ(bench.gt->CallCount("Qelv_SearchDevice"), 1);
    auto notices = Notices(bench.Sent());
    // Two start notices and the immediate -1 for the second request. The first search is still
    // held and has not announced its end.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2], (std::vector<int>{-1, 0, protocol::kGt}));
    bench.gt->HoldSearch(false);
    bench.module.reset();
    notices = Notices(bench.Sent());
    // Sent hands over only what has arrived since the last call, so just the end of the first
    // search is left.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (std::vector<int>{0, 0, protocol::kGt}));
}

}  // namespace
