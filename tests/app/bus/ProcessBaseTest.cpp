/*
 * Checks how a bus instance takes messages from its inbox, picks a handler by kind, answers failed
 * requests and matches replies to what it sent. Most tests start no thread and call
 * ProcessOneMessage themselves, so each step happens on the test's thread in a known order. A
 * second recording module in route mode often plays the router, and draining it shows what the
 * first one sent. Only the last two tests start a thread, to cover draining and stopping.
 */
#include "app/bus/ProcessBase.h"

#include "tests/app/bus/RecordingModule.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Drains an instance driven by hand (no thread); returns how many messages it handled.
int Drain(CProcessBase& instance)
{
    // ProcessOneMessage returns 0 for a handled message and 1 for an empty inbox, so the call that
    // ends the loop is not counted.
    int handled = 0;
    while (instance.ProcessOneMessage() == 0)
        ++handled;
    return handled;
}

TEST(ProcessBaseTest, InboxIsHandledFirstInFirstOut)
{
    RecordingModule module(nullptr);
    EXPECT_EQ(module.ProcessOneMessage(), 1);
    for (int code : {160, 163, 171})
        EXPECT_EQ(module.PushMessage(MakeBusMsg(code, MSG_KIND_NOTIFY)), 0);

    EXPECT_EQ(Drain(module), 3);
    auto events = module.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].msg.Code, 160);
    EXPECT_EQ(events[1].msg.Code, 163);
    EXPECT_EQ(events[2].msg.Code, 171);
}

TEST(ProcessBaseTest, FailedRequestIsAnsweredThroughTheRouter)
{
    struct Row { int handlerResult; bool replied; };
    // Any nonzero handler result, negative or positive, produces a reply that carries it. Zero
    // means the handler has taken care of the answer.
    const Row rows[] = {{0, false}, {-1, true}, {-2, true}, {3, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handlerResult);
        // Declared before the module, which holds a pointer to it.
        RecordingModule router(nullptr, true);
        RecordingModule module(&router);
        module.SetRequestResult(row.handlerResult);

        // Each field gets its own value, so the checks below show that the reply repeats the
        // request, with only kind, result and the swapped source and destination changed.
        MODULE_MSG request = MakeBusMsg(266, MSG_KIND_REQUEST, 42, MODULE_GUI, MODULE_CONFIGURE);
        request.DeviceID = 9;
        request.ContextID = 5;
        std::snprintf(request.Text1, sizeof(request.Text1), "%s", "kept");
        module.PushMessage(request);
        Drain(module);
        ASSERT_EQ(module.Events().size(), 1u);

        EXPECT_EQ(Drain(router), row.replied ? 1 : 0);
        if (!row.replied)
            continue;
        const MODULE_MSG reply = router.Events().at(0).msg;
        EXPECT_EQ(reply.Kind, MSG_KIND_REPLY);
        EXPECT_EQ(reply.Result, row.handlerResult);
        EXPECT_EQ(reply.Seq, 42);
        EXPECT_EQ(reply.ContextID, 5);
        EXPECT_EQ(reply.Code, 266);
        EXPECT_EQ(reply.DeviceID, 9);
        EXPECT_STREQ(reply.Text1, "kept");
        EXPECT_EQ(reply.SrcModule, MODULE_CONFIGURE);
        EXPECT_EQ(reply.DstModule, MODULE_GUI);
    }
}

TEST(ProcessBaseTest, FailedRequestWithoutRouterGetsNoReply)
{
    RecordingModule module(nullptr);
    module.SetRequestResult(-1);
    module.PushMessage(MakeBusMsg(266, MSG_KIND_REQUEST, 1));
    // The failed request still counts as handled and reaches its handler once; without a router
    // there is nowhere to send the error.
    EXPECT_EQ(Drain(module), 1);
    EXPECT_EQ(module.Events().size(), 1u);
}

TEST(ProcessBaseTest, ReplyIsMatchedOnceToItsPendingRequest)
{
    RecordingModule target(nullptr);
    RecordingModule sender(nullptr);

    MODULE_MSG first = MakeBusMsg(202, MSG_KIND_REQUEST, 0, MODULE_CONFIGURE, MODULE_LOGIN);
    first.DeviceID = 11;
    // Copied before the first send, so both start with number 0 and get their own numbers, 1 and
    // 2, written back by SendMessage.
    MODULE_MSG second = first;
    second.DeviceID = 12;
    ASSERT_EQ(sender.SendMessage(first, &target), 0);
    ASSERT_EQ(sender.SendMessage(second, &target), 0);
    EXPECT_EQ(first.Seq, 1);
    EXPECT_EQ(second.Seq, 2);
    EXPECT_EQ(Drain(target), 2);

    MODULE_MSG reply{};
    // Answers the second request while the first is still open, so the match has to go by number
    // and not by age.
    CProcessBase::MakeReply(target.Events().at(1).msg, reply, 0);
    sender.PushMessage(reply);
    sender.PushMessage(reply); // a second reply to the same request
    MODULE_MSG stray = reply;
    stray.Seq = 77; // nothing was sent under this number
    sender.PushMessage(stray);
    // All three are taken from the inbox, but only the first finds a pending request. The repeat
    // and the stray are dropped before any handler.
    EXPECT_EQ(Drain(sender), 3);

    auto events = sender.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].handler, BusEvent::Reply);
    EXPECT_EQ(events[0].msg.Seq, 2);
    EXPECT_EQ(events[0].request.DeviceID, 12);
    EXPECT_EQ(events[0].request.Seq, 2);

    MODULE_MSG left{};
    // The reply to number 2 left number 1 pending.
    EXPECT_EQ(sender.TakePendingRequest(1, left), 0);
    EXPECT_EQ(left.DeviceID, 11);
}

TEST(ProcessBaseTest, SendMessageNumbersOnlyRequests)
{
    struct Row { int kind; int seqAfter; bool pending; };
    // A request has its 33 replaced by the sender's first number, 1, and is remembered for its
    // reply. Replies and notifications keep 33, the number of the exchange they belong to, and
    // leave nothing pending.
    const Row rows[] = {{MSG_KIND_REQUEST, 1, true}, {MSG_KIND_REPLY, 33, false}, {MSG_KIND_NOTIFY, 33, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        RecordingModule target(nullptr, true);
        RecordingModule sender(&target);
        MODULE_MSG msg = MakeBusMsg(160, row.kind, 33);
        ASSERT_EQ(sender.SendMessage(msg), 0); // the router is the default target
        EXPECT_EQ(msg.Seq, row.seqAfter);
        MODULE_MSG copy{};
        EXPECT_EQ(sender.TakePendingRequest(row.seqAfter, copy) == 0, row.pending);

        Drain(target);
        ASSERT_EQ(target.Events().size(), 1u);
        // The delivered copy carries the new number too, so it is assigned before the message is
        // pushed.
        EXPECT_EQ(target.Events()[0].msg.Seq, row.seqAfter);
    }
}

TEST(ProcessBaseTest, SendMessageWithNowhereToGoFailsUnnumbered)
{
    RecordingModule sender(nullptr);
    MODULE_MSG msg = MakeBusMsg(202, MSG_KIND_REQUEST, 0);
    EXPECT_EQ(sender.SendMessage(msg), -1);
    EXPECT_EQ(msg.Seq, 0);
    // The failed send used up no number: the first one handed out is still 1. Nothing is left
    // pending under the unchanged 0 either.
    EXPECT_EQ(sender.NextSequence(), 1);
    MODULE_MSG copy{};
    EXPECT_EQ(sender.TakePendingRequest(0, copy), -1);
}

TEST(ProcessBaseTest, NotificationsAndUnknownKindsAreNeverAnswered)
{
    RecordingModule router(nullptr, true);
    RecordingModule module(&router);
    module.PushMessage(MakeBusMsg(163, MSG_KIND_NOTIFY));
    // Kinds 3 and -1 match no handler. They are taken from the inbox and counted by Drain, but
    // leave no event.
    module.PushMessage(MakeBusMsg(163, 3));
    module.PushMessage(MakeBusMsg(163, -1));
    EXPECT_EQ(Drain(module), 3);

    auto events = module.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].handler, BusEvent::Notify);
    // The recording handler returns -5 for the notification, and still nothing reaches the router.
    EXPECT_EQ(Drain(router), 0);
}

TEST(ProcessBaseTest, RouteModeSendsEveryKindToRouteMessage)
{
    RecordingModule router(nullptr, true);
    // Would cause error replies if the request handler ran; in route mode it is bypassed, whatever
    // the kind.
    router.SetRequestResult(-1);
    for (int kind : {0, 1, 2, 3})
        router.PushMessage(MakeBusMsg(150, kind, 4));
    EXPECT_EQ(Drain(router), 4);
    auto events = router.Events();
    ASSERT_EQ(events.size(), 4u);
    for (const BusEvent& event : events)
        EXPECT_EQ(event.handler, BusEvent::Route);
}

TEST(ProcessBaseTest, PendingRequestWithSameSeqIsReplaced)
{
    RecordingModule module(nullptr);
    MODULE_MSG msg = MakeBusMsg(402, MSG_KIND_REQUEST, 8);
    msg.DeviceID = 1;
    EXPECT_EQ(module.AddPendingRequest(msg), 0);
    // Same number, different device, so the value taken out shows which of the two was kept.
    msg.DeviceID = 2;
    EXPECT_EQ(module.AddPendingRequest(msg), 0);

    MODULE_MSG out{};
    EXPECT_EQ(module.TakePendingRequest(8, out), 0);
    EXPECT_EQ(out.DeviceID, 2);
    // Replacing leaves one entry and not two, so a second take fails.
    EXPECT_EQ(module.TakePendingRequest(8, out), -1);
}

TEST(ProcessBaseTest, ParkedContextIsTakenBackOnce)
{
    RecordingModule module(nullptr);
    MODULE_MSG first = MakeBusMsg(262, MSG_KIND_REQUEST, 3);
    MODULE_MSG second = MakeBusMsg(263, MSG_KIND_REQUEST, 4);
    const int firstId = module.SaveContext(first);
    const int secondId = module.SaveContext(second);
    // Context ids count from 1 and have nothing to do with the message numbers 3 and 4.
    EXPECT_EQ(firstId, 1);
    EXPECT_EQ(secondId, 2);

    MODULE_MSG out{};
    // Taken in the opposite order to saving, since each context is found by its id.
    EXPECT_EQ(module.TakeContext(secondId, out), 0);
    EXPECT_EQ(out.Code, 263);
    EXPECT_EQ(module.TakeContext(secondId, out), -1);
    EXPECT_EQ(module.TakeContext(firstId, out), 0);
    EXPECT_EQ(out.Code, 262);
    EXPECT_EQ(module.TakeContext(99, out), -1);
}

TEST(ProcessBaseTest, ThreadDrainsInboxAndStops)
{
    RecordingModule module(nullptr);
    // Started before the pushes, so messages arrive while the thread is already handling earlier
    // ones.
    module.StartThread(BUS_THREAD_PRIORITY);
    for (int i = 0; i < 200; ++i) {
        MODULE_MSG msg = MakeBusMsg(160, MSG_KIND_NOTIFY);
        msg.Param1 = i;
        module.PushMessage(msg);
    }
    ASSERT_TRUE(module.WaitForEvents(200));
    EXPECT_TRUE(module.StopThread(BUS_WAIT_FOREVER));
    EXPECT_TRUE(module.isFinished());

    // The index in Param1 shows that nothing was lost, repeated or reordered between the two
    // threads.
    auto events = module.Events();
    ASSERT_EQ(events.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(events[i].msg.Param1, i);
}

TEST(ProcessBaseTest, StopThreadKeepsTheInbox)
{
    RecordingModule module(nullptr);
    module.StartThread(BUS_THREAD_PRIORITY);
    EXPECT_TRUE(module.StopThread(BUS_WAIT_FOREVER));
    // Pushing still works after the stop, but the message only waits in the inbox. With the thread
    // ended, the test can take it by hand: the first call handles it and the second finds the
    // inbox empty.
    module.PushMessage(MakeBusMsg(160, MSG_KIND_NOTIFY));
    EXPECT_TRUE(module.Events().empty());
    EXPECT_EQ(module.ProcessOneMessage(), 0);
    EXPECT_EQ(module.ProcessOneMessage(), 1);
}

} // namespace
