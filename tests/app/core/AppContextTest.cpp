/*
 * Tests the application context: its id counters, the GUI inbox, pending requests, linkage jobs,
 * the alarm notice pool, the window table, the edition setting and the router's lifetime. Each
 * fixture test gets a new context over its own temporary folder, so ids start at 1 and can be
 * written as literals. Many checks depend on the ids drawn earlier in the same test, so adding or
 * moving a call shifts the numbers after it. Where threads are used, they are joined before the
 * results are read.
 */
#include "app/core/AppContext.h"

#include "app/core/PlayWndInfo.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

using coretest::TempTree;

// Clears the whole block, padding included, so fields a test leaves unset are 0 and messages can
// be compared byte by byte.
COMMAND_MSG Message(int code)
{
    COMMAND_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = code;
    return msg;
}

class AppContextTest : public ::testing::Test {
protected:
    // Must stay above the context, whose initializer asks the tree for its folder.
    TempTree tree;
    CAppContext context{tree.ProgramFolder()};
};

TEST(IdGenerator, StartsAtOneAndNeverRepeatsAcrossThreads)
{
    CIdGenerator ids;
    EXPECT_EQ(1, ids.Next());
    // One list per thread, so the generator is the only thing the threads share.
    std::vector<std::vector<int>> drawn(4);
    std::vector<std::thread> threads;
    for (auto& list : drawn)
        threads.emplace_back([&ids, &list] {
            for (int i = 0; i < 1000; ++i)
                list.push_back(ids.Next());
        });
    for (auto& thread : threads)
        thread.join();
    // Holds the 1 drawn above, then gains 4 x 1000 ids. A set drops duplicates, so 4001 entries
    // with 4001 as the highest mean no number was repeated or skipped.
    std::set<int> all{1};
    for (const auto& list : drawn)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(4001u, all.size());
    EXPECT_EQ(4001, *all.rbegin());
}

TEST_F(AppContextTest, InboxIsTakenLowestIdFirst)
{
    // 99 is a marker that shows whether a failed take writes to the output.
    COMMAND_MSG out = Message(99);
    EXPECT_EQ(-1, context.TakeFirstGuiMessage(&out));
    EXPECT_EQ(99, out.Code);  // left alone

    COMMAND_MSG first = Message(10);
    EXPECT_EQ(1, context.PushGuiMessage(&first));
    COMMAND_MSG a = Message(11);
    COMMAND_MSG b = Message(12);
    EXPECT_EQ(2, context.PushGuiMessage(&a));
    EXPECT_EQ(3, context.PushGuiMessage(&b));

    // Taking id 2 out of turn leaves ids 1 and 3, so the next two takes give codes 10 and 12.
    EXPECT_EQ(0, context.TakeGuiMessage(2, &out));
    EXPECT_EQ(11, out.Code);
    EXPECT_EQ(-1, context.TakeGuiMessage(2, &out));
    EXPECT_EQ(0, context.TakeFirstGuiMessage(&out));
    EXPECT_EQ(10, out.Code);
    EXPECT_EQ(0, context.TakeFirstGuiMessage(&out));
    EXPECT_EQ(12, out.Code);
    EXPECT_EQ(-1, context.TakeFirstGuiMessage(&out));
}

TEST_F(AppContextTest, InboxKeepsEachProducersOrder)
{
    constexpr int kProducers = 3;
    constexpr int kEach = 500;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([this, p] {
            for (int i = 0; i < kEach; ++i) {
                // Code names the producer and Param1 counts its messages, which lets the reader
                // check each producer's order separately.
                COMMAND_MSG msg = Message(p);
                msg.Param1 = i;
                context.PushGuiMessage(&msg);
            }
        });
    for (auto& thread : producers)
        thread.join();
    // The next Param1 due from each producer. Messages of different producers may mix freely; only
    // a gap or swap within one producer fails.
    int expected[kProducers] = {};
    COMMAND_MSG out;
    int taken = 0;
    while (context.TakeFirstGuiMessage(&out) == 0) {
        ASSERT_EQ(expected[out.Code], out.Param1);
        ++expected[out.Code];
        ++taken;
    }
    EXPECT_EQ(kProducers * kEach, taken);
}

TEST_F(AppContextTest, PendingRequestGetsItsSequenceAndIsTakenOnce)
{
    // Uses up number 1, so the request added below gets 2 in place of its own 777. The 3 drawn at
    // the end shows that both calls share one counter.
    EXPECT_EQ(1, context.NewRequestSeq());
    COMMAND_MSG request = Message(160);
    request.Seq = 777;
    request.DeviceID = 4;
    context.AddPendingRequest(&request);
    EXPECT_EQ(2, request.Seq);

    COMMAND_MSG out = Message(0);
    EXPECT_EQ(0, context.TakePendingRequest(2, &out));
    // The request already carries its new number here, so equal bytes prove that the stored copy
    // has it too.
    EXPECT_EQ(0, std::memcmp(&request, &out, sizeof out));
    EXPECT_EQ(-1, context.TakePendingRequest(2, &out));
    EXPECT_EQ(-1, context.TakePendingRequest(777, &out));
    EXPECT_EQ(3, context.NewRequestSeq());
}

TEST_F(AppContextTest, LinkageJobsCarryTheirRule)
{
    ALARM_LINK_JOB out;
    EXPECT_EQ(-1, context.TakeLinkageJob(5, &out));

    // The rule's owner is watched through a shared guard: parked jobs keep it alive.
    auto guard = std::make_shared<int>(0);
    ALARM_LINK_JOB job;
    job.nDevID = 3;
    job.nChannel = 2;
    job.nChannelType = 1;
    // The aliasing constructor shares the guard's count while pointing at null, so ownership can
    // be followed through use_count without building a real rule.
    job.pRule = std::shared_ptr<CAlarmLinkRule>(guard, nullptr);
    const int id = context.PushLinkageJob(&job);
    EXPECT_EQ(1, id);
    EXPECT_EQ(id, job.nID);
    job.pRule.reset();
    // One reference is the guard's own and the other belongs to the parked job, as the local job
    // has just dropped its share.
    EXPECT_EQ(2, guard.use_count());

    ASSERT_EQ(0, context.TakeLinkageJob(id, &out));
    EXPECT_EQ(id, out.nID);
    EXPECT_EQ(3, out.nDevID);
    EXPECT_EQ(2, out.nChannel);
    EXPECT_EQ(1, out.nChannelType);
    EXPECT_EQ(-1, context.TakeLinkageJob(id, &out));
    out.pRule.reset();
    // Back to 1 only if taking the job also removed the context's own reference.
    EXPECT_EQ(1, guard.use_count());

    ALARM_LINK_JOB parked;
    parked.pRule = std::shared_ptr<CAlarmLinkRule>(guard, nullptr);
    const int second = context.PushLinkageJob(&parked);
    parked.pRule.reset();
    // Clearing must release the parked rules as well as forget the ids, hence the count of 1
    // below.
    context.ClearLinkageJobs();
    EXPECT_EQ(1, guard.use_count());
    EXPECT_EQ(-1, context.TakeLinkageJob(second, &out));
}

TEST_F(AppContextTest, NoticeItemsAreRecycledWithFreshIds)
{
    ALARM_NOTICE_ITEM* first = context.AllocAlarmNotice();
    ALARM_NOTICE_ITEM* second = context.AllocAlarmNotice();
    EXPECT_EQ(1, first->nID);
    EXPECT_EQ(2, second->nID);
    first->nDevID = 9;
    first->tTime = 1234;
    EXPECT_EQ(first, context.FindAlarmNotice(1));

    context.FreeAlarmNotice(1);
    EXPECT_EQ(nullptr, context.FindAlarmNotice(1));
    // The old pointer can still be read after the free, because the pool keeps the item for reuse;
    // freeing also marks it handled.
    EXPECT_EQ(1, first->bHandled);
    context.FreeAlarmNotice(1);  // no longer registered: nothing changes
    context.FreeAlarmNotice(42);

    ALARM_NOTICE_ITEM* reused = context.AllocAlarmNotice();
    // The same memory comes back with the next id, 3, and cleared fields. A pointer kept from
    // before the free would now show another notice, so holders need to go by id.
    EXPECT_EQ(first, reused);
    EXPECT_EQ(3, reused->nID);
    EXPECT_EQ(0, reused->nDevID);
    EXPECT_EQ(0, reused->tTime);
    EXPECT_EQ(0, reused->bHandled);
    // A stale id no longer names the reused item: marking it changes nothing.
    EXPECT_EQ(nullptr, context.FindAlarmNotice(1));
    EXPECT_FALSE(context.SetAlarmNoticeHandled(1));
    EXPECT_EQ(0, reused->bHandled);
    // The counter simply moves on to 4, although ids 1 and 2 were handed out before and 1 is free
    // again.
    EXPECT_EQ(4, context.AllocAlarmNotice()->nID);
}

TEST_F(AppContextTest, NoticeCopiesAndHandledFlagGoThroughThePool)
{
    ALARM_NOTICE_ITEM* item = context.AllocAlarmNotice();
    item->nDevID = 7;
    item->byAlarmType = 1;
    ALARM_NOTICE_ITEM copy;
    ASSERT_TRUE(context.CopyAlarmNotice(item->nID, &copy));
    EXPECT_EQ(7, copy.nDevID);
    EXPECT_EQ(0, copy.bHandled);
    EXPECT_TRUE(context.SetAlarmNoticeHandled(item->nID));
    // The first copy is a snapshot and does not follow the pool, so the handled flag shows only
    // after copying again.
    ASSERT_TRUE(context.CopyAlarmNotice(item->nID, &copy));
    EXPECT_EQ(1, copy.bHandled);
    EXPECT_FALSE(context.CopyAlarmNotice(99, &copy));
    EXPECT_FALSE(context.SetAlarmNoticeHandled(99));
}

TEST_F(AppContextTest, InitialValues)
{
    EXPECT_EQ(8, context.m_nPtzSpeed);
    EXPECT_EQ(0, context.m_nTalkingDevice);
    EXPECT_EQ(0, context.m_runState.nBackupState);
    EXPECT_EQ(core::kOemStandard, context.GetOEMType());
    EXPECT_TRUE(context.ResourcesFolder().isEmpty());
}

// One edition case: the text of the settings file and the type number it must give.
struct OemRow {
    const char* configText;  // nullptr: no Config.ini
    int type;
};

class OemTypeTest : public ::testing::TestWithParam<OemRow> {};

// The file is written before the context is built, so the result does not depend on when the
// context reads it.
TEST_P(OemTypeTest, ReadsTheEditionExactly)
{
    TempTree tree;
    if (GetParam().configText != nullptr)
        tree.Write(QStringLiteral("User/Config.ini"), GetParam().configText);
    CAppContext context(tree.ProgramFolder());
    EXPECT_EQ(GetParam().type, context.GetOEMType());
}

// The match is case-sensitive: oem_morvik gives 0, just like a missing file or a missing key.
INSTANTIATE_TEST_SUITE_P(Editions, OemTypeTest,
                         ::testing::Values(OemRow{nullptr, 0},
                                           OemRow{"[UIStyle]\nOEMType=OEM_Morvik\n", 1},
                                           OemRow{"[UIStyle]\nOEMType=OEM_Tolvane\n", 2},
                                           OemRow{"[UIStyle]\nOEMType=oem_morvik\n", 0},
                                           OemRow{"[Basic]\nTitle=x\n", 0}));

// One table holds all cells: the alarm cells take slots 64 to 72 and the playback cells 73 to 81,
// so 82 is the first index out of range.
TEST_F(AppContextTest, WindowTableLayout)
{
    for (int i = 0; i < core::kLiveWndCount; ++i)
        ASSERT_EQ(i, context.GetWndInfo(i)->nWndNo);
    EXPECT_EQ(nullptr, context.GetWndInfo(-1));
    EXPECT_EQ(nullptr, context.GetWndInfo(82));
    EXPECT_EQ(context.GetWndInfo(81), context.GetPlaybackWndInfo(8));

    // Each accessor checks its own range: alarm cell 9 gives null and does not run on into slot
    // 73, the first playback cell.
    struct {
        CPlayWndInfo* record;
        CPlayWndInfo* expected;
    } rows[] = {
        {context.GetPlaybackWndInfo(0), context.GetWndInfo(73)},
        {context.GetAlarmWndInfo(0), context.GetWndInfo(64)},
        {context.GetAlarmWndInfo(8), context.GetWndInfo(72)},
        {context.GetAlarmWndInfo(9), nullptr},
        {context.GetPlaybackWndInfo(-1), nullptr},
        {context.GetPlaybackWndInfo(9), nullptr},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, row.record);
    // nWndNo is the number within the group, not the table slot: slot 73 holds 0 and slot 72 holds
    // 8.
    EXPECT_EQ(0, context.GetPlaybackWndInfo(0)->nWndNo);
    EXPECT_EQ(8, context.GetAlarmWndInfo(8)->nWndNo);

    context.SetPlaybackWndSurface(nullptr, 77, 2);
    context.SetAlarmWndSurface(nullptr, 66, 9);  // out of range: nothing happens
    context.SetWndSurface(nullptr, 55, 63);
    // Playback cell 2 is slot 73 + 2 = 75.
    EXPECT_EQ(WId(77), context.GetWndInfo(75)->hSurfaceWnd);
    EXPECT_EQ(WId(55), context.GetWndInfo(63)->hSurfaceWnd);
}

TEST_F(AppContextTest, FindsLiveAndPlaybackCellsByState)
{
    auto show = [](CPlayWndInfo* record, int state, int dev, int channel) {
        record->nState = state;
        record->nDevID = dev;
        record->nChannelNo = channel;
    };
    show(context.GetWndInfo(2), 0, 5, 1);  // shows the channel but idle
    show(context.GetWndInfo(7), 1, 5, 1);
    show(context.GetWndInfo(9), 1, 5, 1);
    // Cells 7 and 9 both match and the lower one is returned; cell 2 is passed over because its
    // state is 0.
    EXPECT_EQ(context.GetWndInfo(7), context.FindLiveWnd(5, 1));
    EXPECT_EQ(nullptr, context.FindLiveWnd(5, 2));

    // The same playback cell is rewritten for each state. It is found in states 2 and 3 but not in
    // 0 or 1, although 1 is enough for a live cell.
    for (int state : {0, 1}) {
        show(context.GetPlaybackWndInfo(1), state, 5, 1);
        EXPECT_EQ(nullptr, context.FindPlaybackWnd(5, 1)) << state;
    }
    for (int state : {2, 3}) {
        show(context.GetPlaybackWndInfo(1), state, 5, 1);
        EXPECT_EQ(context.GetPlaybackWndInfo(1), context.FindPlaybackWnd(5, 1)) << state;
    }
    // Live cells never count as playback cells.
    EXPECT_EQ(nullptr, context.FindPlaybackWnd(7, 0));
}

TEST_F(AppContextTest, RouterIsMadeOnceByTheInstalledMakerAndEndedByItsRelease)
{
    EXPECT_EQ(context.GetLogicMdl(), nullptr);  // no maker, no router

    // The context only holds the router: a stand-in pointer is never dereferenced.
    CLogicMdl* const madeRouter = reinterpret_cast<CLogicMdl*>(&context);
    int made = 0;
    std::vector<CLogicMdl*> released;
    // The maker counts its calls and the release records the pointer it is given, so both ends of
    // the router's life can be checked.
    context.SetRouterMaker({[&] { ++made; return madeRouter; }, [&](CLogicMdl* r) { released.push_back(r); }});
    EXPECT_EQ(context.GetLogicMdl(), madeRouter);
    EXPECT_EQ(context.GetLogicMdl(), madeRouter);
    EXPECT_EQ(made, 1);
    context.ReleaseLogicMdl();
    EXPECT_EQ(released, std::vector<CLogicMdl*>{madeRouter});
    context.ReleaseLogicMdl();  // nothing left to end
    EXPECT_EQ(released.size(), 1u);
    // Releasing ends the router but keeps the maker installed, so the next request makes another
    // one.
    EXPECT_EQ(context.GetLogicMdl(), madeRouter);  // made anew
    EXPECT_EQ(made, 2);
    // The two callbacks refer to locals of this test, while the context is a fixture member that
    // outlives them. Releasing here ends the router while those locals still exist.
    context.ReleaseLogicMdl();
}

}  // namespace

namespace {

}  // namespace
