/*
 * Checks how the hub numbers requests, parks a copy of them in the application context, and
 * matches a reply to its request by sequence number before handing both to the receiver registered
 * for that result. Other tests cover the inbox that OnLogicMessage fills and DispatchOne or the
 * dispatch thread empties, and the repeated stop requests for running recordings. The fixture's
 * receivers write into one list of deliveries, which the tests compare. Sleeping is a function
 * given to the hub, so no test waits for the real pauses.
 */
#include "app/bus/hub/CommandHub.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

using hub::Receiver;

// The record starts zeroed, so fields a test does not name, such as the device and channel, are 0.
COMMAND_MSG Record(int kind, int code, int seq = 0, int subType = 0)
{
    COMMAND_MSG msg{};
    msg.Kind = kind;
    msg.Code = code;
    msg.Seq = seq;
    msg.SubType = subType;
    return msg;
}

struct Delivery {
    Receiver tag;
    int code;
    int requestCode; // -1 for notifications
};

// Member order matters: the context is built from the folder's path and the hub from the context,
// so the folder has to come first and goes last.
class CommandHubTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    CAppContext context{folder.path()};
    std::vector<unsigned long> sleeps;
    // Pauses are written down instead of slept, which lets a test check both their number and
    // their length.
    CCommandHub hub{context, [this](unsigned long ms) { sleeps.push_back(ms); }};
    std::mutex lock;
    std::vector<Delivery> deliveries;

    void Receive(Receiver tag)
    {
        hub.SetReceiver(tag, [this, tag](const COMMAND_MSG& record, const COMMAND_MSG* request) {
            std::lock_guard<std::mutex> guard(lock);
            // The request pointer is null for notifications, so it is tested before its code is
            // read.
            deliveries.push_back({tag, record.Code, request ? request->Code : -1});
        });
    }

    // Posts a request with `code` and answers it with a reply of the same code.
    int AskAndAnswer(int code)
    {
        // PostCommand writes the new sequence number back into the record, and the reply is built
        // from that number.
        COMMAND_MSG request = Record(hub::kKindRequest, code);
        hub.PostCommand(&request);
        return hub.DispatchMessage(Record(hub::kKindReply, code, request.Seq));
    }
};

TEST_F(CommandHubTest, RequestsGetFreshNumbersAndAreParkedNotificationsAreNot)
{
    COMMAND_MSG request = Record(hub::kKindRequest, 152);
    hub.PostCommand(&request);
    const int first = request.Seq;
    // Posting the same record again gives it the next number and parks a second copy; the first
    // stays parked under its own number. A result of 0 from TakePendingRequest means that the
    // request was found.
    hub.PostCommand(&request);
    EXPECT_EQ(request.Seq, first + 1);
    COMMAND_MSG out{};
    EXPECT_EQ(context.TakePendingRequest(first, &out), 0);
    EXPECT_EQ(context.TakePendingRequest(first + 1, &out), 0);

    // A notification keeps the number it came with, here 77, and leaves nothing parked under it.
    COMMAND_MSG notification = Record(hub::kKindNotification, 9, 77);
    hub.PostCommand(&notification);
    EXPECT_EQ(notification.Seq, 77);
    EXPECT_NE(context.TakePendingRequest(77, &out), 0);
}

TEST_F(CommandHubTest, ReplyReachesItsReceiverOnceWithTheRequest)
{
    Receive(Receiver::RealPlayHandle);
    COMMAND_MSG request = Record(hub::kKindRequest, 152);
    hub.PostCommand(&request);
    const COMMAND_MSG reply = Record(hub::kKindReply, 152, request.Seq);
    hub.DispatchMessage(reply);
    // The first dispatch took the parked request away, so the same reply finds no match the second
    // time and is dropped.
    hub.DispatchMessage(reply);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].tag, Receiver::RealPlayHandle);
    EXPECT_EQ(deliveries[0].requestCode, 152);
}

TEST_F(CommandHubTest, RepliesWithoutReceiverAreDroppedAndTheirCopyGoes)
{
    Receive(Receiver::RealPlayHandle);
    Receive(Receiver::ConfigureHandle);
    Receive(Receiver::MonitorOptionPtz);
    Receive(Receiver::PlaybackReply);
    // Codes 160, 258 and 407 have no receiver in the routing, while 275 belongs to a page that is
    // not registered here. The four registered receivers must not get them by mistake.
    for (int code : {160, 258, 275, 407}) {
        SCOPED_TRACE(code);
        COMMAND_MSG request = Record(hub::kKindRequest, code);
        hub.PostCommand(&request);
        hub.DispatchMessage(Record(hub::kKindReply, code, request.Seq));
        COMMAND_MSG out{};
        // The parked copy is removed even though nobody takes the reply; otherwise such requests
        // would pile up in the context.
        EXPECT_NE(context.TakePendingRequest(request.Seq, &out), 0);
    }
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(CommandHubTest, PageNotBuiltDropsItsResults)
{
    // Both results belong to pages without a receiver yet. They are dropped rather than kept:
    // registering one of them afterwards brings nothing from before.
    AskAndAnswer(274);
    hub.DispatchMessage(Record(hub::kKindNotification, 9));
    EXPECT_TRUE(deliveries.empty());
    Receive(Receiver::DevicePageChange);
    AskAndAnswer(274);
    hub.ClearReceiver(Receiver::DevicePageChange);
    // Of the three answered requests, just the one sent while the receiver was registered is
    // delivered.
    AskAndAnswer(274);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].tag, Receiver::DevicePageChange);
}

TEST_F(CommandHubTest, UnaskedRepliesAreDropped)
{
    Receive(Receiver::RealPlayHandle);
    // No request was parked under 12345. The next line dispatches a request instead of a result,
    // which goes nowhere either.
    hub.DispatchMessage(Record(hub::kKindReply, 152, 12345));
    hub.DispatchMessage(Record(hub::kKindRequest, 152));
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(CommandHubTest, NotificationFiveSplitsBySubType)
{
    Receive(Receiver::OperationLog);
    Receive(Receiver::AlarmNotice);
    // Sub-type 10 is an operation log entry; 3 stands for the other values, which go to the alarm
    // notice.
    hub.DispatchMessage(Record(hub::kKindNotification, 5, 0, 10));
    hub.DispatchMessage(Record(hub::kKindNotification, 5, 0, 3));
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].tag, Receiver::OperationLog);
    EXPECT_EQ(deliveries[1].tag, Receiver::AlarmNotice);
}

TEST_F(CommandHubTest, CallbackFillsTheInboxInOrderAndNullUserDrops)
{
    Receive(Receiver::RealPlayHandle);
    MODULE_MSG msg{};
    msg.Kind = hub::kKindNotification;
    for (int code : {1, 3, 6}) {
        // One message is reused for the three calls, so the inbox has to hold copies: with
        // pointers, the codes would all read the same later.
        msg.Code = code;
        EXPECT_EQ(CCommandHub::OnLogicMessage(&msg, &hub), 0);
    }
    msg.Code = 4;
    CCommandHub::OnLogicMessage(&msg, nullptr);
    // DispatchOne returns false once the inbox is empty, so this loop drains it on the test's own
    // thread.
    while (hub.DispatchOne()) {
    }
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].code, 1);
    EXPECT_EQ(deliveries[1].code, 3);
    EXPECT_EQ(deliveries[2].code, 6);
}

TEST_F(CommandHubTest, DispatchThreadDeliversAndSleepsOnlyWhenIdle)
{
    MODULE_MSG msg{};
    msg.Kind = hub::kKindNotification;
    msg.Code = 2;
    // The burst is queued through the fixture's hub but delivered by `threaded`, which is built on
    // the same context. It is complete before the thread starts; otherwise the loop could find the
    // inbox empty in between and the check for zero sleeps would depend on timing.
    for (int i = 0; i < 100; ++i)
        CCommandHub::OnLogicMessage(&msg, &hub);
    std::atomic<int> idleSleeps{0};
    std::atomic<int> delivered{0};
    // Holds the number of idle sleeps at the moment of the hundredth delivery; -1 means that it
    // was not reached.
    std::atomic<int> sleptBeforeLast{-1};
    // The seam pauses only briefly, so the loop keeps turning while the test waits.
    CCommandHub threaded(context, [&](unsigned long ms) {
        EXPECT_EQ(ms, static_cast<unsigned long>(CCommandHub::kIdleSleepMs));
        ++idleSleeps;
        QThread::usleep(100);
    });
    threaded.SetReceiver(Receiver::AlarmHandle, [&](const COMMAND_MSG&, const COMMAND_MSG*) {
        if (++delivered == 100)
            sleptBeforeLast = idleSleeps.load();
    });
    threaded.StartDispatchThread();
    while (delivered.load() < 100)
        QThread::yieldCurrentThread();
    // Waits for the first idle sleep before stopping, which shows that the loop does rest after
    // the burst.
    while (idleSleeps.load() == 0)
        QThread::yieldCurrentThread();
    threaded.StopDispatchThread();
    EXPECT_EQ(delivered.load(), 100);
    // A burst is drained without a pause; the loop rests once the inbox is empty.
    EXPECT_EQ(sleptBeforeLast.load(), 0);
}

// Adds the recording states that the drain reads. A key is "device:channel", and state 1 means
// that the recording runs.
class DrainTest : public CommandHubTest {
protected:
    CDataCenter center;
};

TEST_F(DrainTest, NoRecordingEndsAfterOneWalkWithoutSleeping)
{
    center.SetManualRecordState(QStringLiteral("12:3"), 0);
    // The result is the number of walks over the states. A stopped recording needs no request, so
    // the first walk is also the last.
    EXPECT_EQ(hub.StopPendingRecords(center), 1);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(DrainTest, RunningRecordingIsAskedEverySecondUntilItStops)
{
    center.SetManualRecordState(QStringLiteral("12:3"), 1);
    // This recording is already stopped, so no request may be parked for it; the count at the end
    // would show one.
    center.SetManualRecordState(QStringLiteral("4294967309:1"), 0);
    // The recording reports its stop after the second request.
    int asked = 0;
    // Walk 1 asks and sleeps, walk 2 asks and sleeps, and during that second sleep the state turns
    // to 0. Walk 3 finds nothing running and ends the drain: three walks, two sleeps, two
    // requests.
    CCommandHub drain(context, [&](unsigned long ms) {
        sleeps.push_back(ms);
        ++asked;
        if (asked == 2)
            center.SetManualRecordState(QStringLiteral("12:3"), 0);
    });
    EXPECT_EQ(drain.StopPendingRecords(center), 3);
    EXPECT_EQ(sleeps, (std::vector<unsigned long>{1000, 1000}));
    // Each walk parked one stop request for device 12, channel 3.
    int parked = 0;
    for (int seq = 1; seq < 100; ++seq) {
        COMMAND_MSG out{};
        if (context.TakePendingRequest(seq, &out) == 0) {
            ++parked;
            EXPECT_EQ(out.Code, 158);
            EXPECT_EQ(out.DeviceID, 12);
            EXPECT_EQ(out.Channel, 3);
        }
    }
    EXPECT_EQ(parked, 2);
}

TEST_F(DrainTest, RecordingThatNeverStopsEndsAfterThirtyWalks)
{
    center.SetManualRecordState(QStringLiteral("4294967309:1"), 1);
    EXPECT_EQ(hub.StopPendingRecords(center), CCommandHub::kMaxDrainWalks);
    // There is no pause after the last walk, hence one sleep fewer than walks.
    EXPECT_EQ(sleeps.size(), static_cast<size_t>(CCommandHub::kMaxDrainWalks - 1));
    COMMAND_MSG out{};
    // Numbering in a new context starts at 1, so this is the request of the first walk. 4294967309
    // is 2^32 + 13, which leaves 13 as the device.
    ASSERT_EQ(context.TakePendingRequest(1, &out), 0);
    // The id is read as a 64-bit number and its low 32 bits are kept.
    EXPECT_EQ(out.DeviceID, 13);
    EXPECT_EQ(out.Channel, 1);
}

}  // namespace
