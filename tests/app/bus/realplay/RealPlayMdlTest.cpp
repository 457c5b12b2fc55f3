// The real-time video module's opens, closes, exchanges, releases and stream events over the
// fake adapters and the recording player library.
#include "tests/app/bus/realplay/RealPlayTestBench.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using bustest::kGt;
using bustest::kKlw;
using bustest::kStream;
using bustest::RealPlayTestBench;

// Compares the four fields one by one, so a default CHANNEL_PLAY_STATE{} can serve as the expected
// value for a channel with nothing open.
bool SameState(const CHANNEL_PLAY_STATE& a, const CHANNEL_PLAY_STATE& b)
{
    return a.status == b.status && a.OpenMode == b.OpenMode && a.StreamMask == b.StreamMask &&
           a.laseOpenBack == b.laseOpenBack;
}

TEST(RealPlayOpen, OnlineOpenAnnouncesAndStoresTheState)
{
    RealPlayTestBench bench;
    // Post runs the handler on the calling thread, so the notice and the stored state can be
    // checked right after it without waiting.
    bench.Post(bench.Open(1, 2, 0, realplay::kOpenModeLive, realplay::kMainStream));
    // Notices empties the router: messages with other codes are dropped too, so a second call for
    // another code would find nothing from this open.
    const auto notices = bench.Notices(NOTIFY_OPEN_VIDEO_RESULT);
    ASSERT_EQ(notices.size(), 1u);
    const MODULE_MSG& n = notices[0];
    EXPECT_EQ(n.SubType, 0);
    EXPECT_EQ(n.Channel, 2);
    EXPECT_EQ(n.Param1, 0);
    EXPECT_EQ(n.Param2, 0);  // window number
    EXPECT_EQ(n.DeviceID, 1);
    EXPECT_EQ(n.Param5, realplay::kOpenModeLive);
    EXPECT_EQ(n.SrcModule, MODULE_REALPLAY);
    EXPECT_EQ(n.DstModule, MODULE_GUI);
    EXPECT_TRUE(SameState(bench.State(1, 2), CHANNEL_PLAY_STATE{1, realplay::kMainStream, 1, 1}));
    const auto start = bench.gt->LastArgs("Qelv_StartRealPlay");
    ASSERT_GE(start.size(), 3u);
    // The login handle is the one the bench stores in the device when it sets it online; the open
    // has to pass it on to the adapter.
    EXPECT_EQ(start[0], bustest::kLoginHandle);
    EXPECT_EQ(start[1], 2);
    EXPECT_EQ(start[2], realplay::kMainStream);
    // Channel 2 of the device plays on port 0, the first of the pool. Ports are handed out per
    // opened stream and don't follow the camera's channel number.
    EXPECT_TRUE(bench.pool->GetChannel(0)->HasWindow(&bench.cellA));
}

// One camera has one adapter stream, however many windows show it. The first live open starts it,
// and a second open adds a window and a mode bit to the running stream, or is refused if live is
// already shown.
TEST(RealPlayOpen, OpenModesOfAStreamingChannel)
{
    struct Row {
        const char* what;
        int secondMode;
        int result;
        int mask;
        int windows;
    };
    // The mask adds one bit per open mode: live is 1, alarm 2 and tour 4. Live plus alarm gives 1
    // + 2 = 3, live plus tour 1 + 4 = 5. The second live open leaves both the mask at 1 and the
    // window count at 1.
    const Row rows[] = {
        {"second live window", realplay::kOpenModeLive, realplay::kResultModeShown, 1, 1},
        {"alarm window", realplay::kOpenModeAlarm, 0, 3, 2},
        {"tour", realplay::kOpenModeTour, 0, 5, 2},
    };
    for (const Row& row : rows) {
        RealPlayTestBench bench;
        ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0) << row.what;
        EXPECT_EQ(bench.OpenResult(bench.Open(1, 0, 1, row.secondMode)), row.result) << row.what;
        EXPECT_EQ(bench.State(1, 0).StreamMask, row.mask) << row.what;
        EXPECT_EQ(bench.WindowCount(0), row.windows) << row.what;
        EXPECT_EQ(bench.gt->CallCount("Qelv_StartRealPlay"), 1) << row.what;
    }
}

// Tour differs from live here: opening the same channel again in the same mode succeeds and adds a
// window. Three opens give three windows but still the single tour bit, so the mask can't be used
// to count windows.
TEST(RealPlayOpen, ATourShowsAChannelAnyNumberOfTimes)
{
    RealPlayTestBench bench;
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_EQ(bench.OpenResult(bench.Open(1, 0, cell, realplay::kOpenModeTour)), 0) << cell;
    EXPECT_EQ(bench.State(1, 0).StreamMask, realplay::kTourModeBit);
    EXPECT_EQ(bench.WindowCount(0), 3);
}

// Each refusal must come back as a result code in the open notice and leave the channel's play
// state at its defaults, so that no half-opened stream shows up in the data center.
TEST(RealPlayOpen, RefusedOpens)
{
    struct Row {
        const char* what;
        int device;
        std::function<void(RealPlayTestBench&)> prepare;
        int result;
    };
    // Builds a prepare step that makes the adapter's start call return 0, which the module takes
    // as failure, and scripts the error code that is read afterwards. The error is captured by
    // value because the step runs later, inside the row loop.
    const auto adapterError = [](int error) {
        return [error](RealPlayTestBench& b) {
            b.gt->ScriptResult("Qelv_StartRealPlay", 0);
            b.gt->ScriptResult("Qelv_StartRealPlay:error", error);
        };
    };
    // Device 4 is in the list but the bench never sets it online, so the first row needs no
    // preparation. Four adapter errors have results of their own, for example -11204 becomes -13;
    // -10009 and -4242 both end as -1. In the last row the key is released first, and Open still
    // sends the old number.
    const Row rows[] = {
        {"logged out", 4, [](RealPlayTestBench&) {}, realplay::kResultOffline},
        {"offline", 4, [](RealPlayTestBench& b) { b.center.SetDeviceState(4, core::kDeviceOffline); },
         realplay::kResultOffline},
        {"unknown device", 99, [](RealPlayTestBench&) {}, realplay::kResultUnknownDevice},
        {"64 ports busy", 1,
         [](RealPlayTestBench& b) {
             for (int port = 0; port < media::kLivePortCount; ++port)
                 b.pool->SetPortFree(port, 0);
         },
         realplay::kResultFailed},
        {"no free port error", 1, adapterError(-10009), -1},
        {"-11204", 1, adapterError(-11204), -13},
        {"-11202", 1, adapterError(-11202), -12},
        {"-11200", 1, adapterError(-11200), -11},
        {"-10005", 1, adapterError(-10005), -5},
        {"other error", 1, adapterError(-4242), -1},
        {"unknown window key", 1, [](RealPlayTestBench& b) { b.handles.Release(b.keys[0]); }, realplay::kResultFailed},
    };
    for (const Row& row : rows) {
        // A new bench per row keeps scripted errors, busy ports and released keys from leaking
        // into the next row.
        RealPlayTestBench bench;
        // The preparation has to come after the bench is built, since the constructor sets devices
        // online, scripts a working stream handle and registers the window keys.
        row.prepare(bench);
        EXPECT_EQ(bench.OpenResult(bench.Open(row.device, 0, 0)), row.result) << row.what;
        EXPECT_TRUE(SameState(bench.State(row.device, 0), CHANNEL_PLAY_STATE{})) << row.what;
    }
}

// A failed start leaves the session in the module's table without a stream. The next open of the
// same channel has to work from that state and bring the status to 1.
TEST(RealPlayOpen, AFailedOpenKeepsTheSessionForTheNextOpen)
{
    RealPlayTestBench bench;
    bench.gt->ScriptResult("Qelv_StartRealPlay", 0);
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), realplay::kResultFailed);
    // The session is there: closing by camera finds it.
    EXPECT_EQ(bench.Run(RealPlayTestBench::Message(CMD_CLOSE_VIDEO_BY_CAMERA, MSG_KIND_REQUEST, 1, 0)), 0);
    // Puts a nonzero handle back in place of the scripted 0, so that this time the start succeeds.
    bench.gt->ScriptResult("Qelv_StartRealPlay", kStream);
    EXPECT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    EXPECT_EQ(bench.State(1, 0).status, 1);
}

TEST(RealPlayOpen, CaptureAfterOpen)
{
    RealPlayTestBench bench;
    MODULE_MSG open = bench.Open(1, 0, 0);
    // In the open message a Param5 of 1 asks for a picture once the stream is open. Param2 is
    // handed back as the SubType of the capture notice, here 12, so the sender can match the
    // answer to its request.
    open.Param5 = 1;
    open.Param2 = 12;
    bench.Post(open);
    // Takes both messages in one call to check their order: the open result goes out before the
    // capture result. Two calls of Notices would lose the second code.
    const auto sent = bench.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Code, NOTIFY_OPEN_VIDEO_RESULT);
    EXPECT_EQ(sent[1].Code, NOTIFY_CAPTURE_RESULT);
    EXPECT_EQ(sent[1].Result, 0);
    EXPECT_EQ(sent[1].SubType, 12);
    EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_CatchPic").size(), 1u);
}

TEST(RealPlayClose, ClosingTheLastWindowClearsTheChannel)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    // Run gives 99 when no reply was sent, so 0 and -1 in these tests are real answers of the
    // module.
    EXPECT_EQ(bench.Run(bench.Close(1, 0, 0)), 0);
    EXPECT_TRUE(SameState(bench.State(1, 0), CHANNEL_PLAY_STATE{}));
    EXPECT_EQ(bench.gt->CallCount("Qelv_StopRealPlay"), 1);
    EXPECT_EQ(bench.WindowCount(0), 0);
    // No table entry is left.
    EXPECT_EQ(bench.Run(RealPlayTestBench::Message(CMD_CLOSE_VIDEO_BY_CAMERA, MSG_KIND_REQUEST, 1, 0)), -1);
    // Closing the last window removed the session, so the same close repeated finds nothing and
    // answers -1.
    EXPECT_EQ(bench.Run(bench.Close(1, 0, 0)), -1);
}

TEST(RealPlayClose, ClosingOneWindowClearsOnlyItsModesBit)
{
    struct Row {
        int cell;
        int mode;
        int mask;
    };
    // With all three modes open the mask is 1 + 2 + 4 = 7. Closing live leaves 6, closing alarm 5
    // and closing tour 3.
    const Row rows[] = {{0, realplay::kOpenModeLive, 6}, {1, realplay::kOpenModeAlarm, 5}, {2, realplay::kOpenModeTour, 3}};
    for (const Row& row : rows) {
        RealPlayTestBench bench;
        ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0, realplay::kOpenModeLive)), 0);
        ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 1, realplay::kOpenModeAlarm)), 0);
        ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 2, realplay::kOpenModeTour)), 0);
        EXPECT_EQ(bench.Run(bench.Close(1, 0, row.cell, row.mode)), 0) << row.mode;
        const CHANNEL_PLAY_STATE state = bench.State(1, 0);
        EXPECT_EQ(state.StreamMask, row.mask) << row.mode;
        EXPECT_EQ(state.status, 1) << row.mode;
        EXPECT_EQ(bench.WindowCount(0), 2) << row.mode;
        // Two windows still show the stream, so the adapter must not be told to stop it.
        EXPECT_EQ(bench.gt->CallCount("Qelv_StopRealPlay"), 0) << row.mode;
    }
}

TEST(RealPlayClose, RecordingStopsWithTheLastWindowOrOnRequest)
{
    struct Row {
        const char* what;
        bool twoWindows;
        int stopFlag;
        size_t stopped;
    };
    // With flag 0 a recording outlives the close as long as another window shows the channel. Flag
    // 1 ends it at once, even with a window left. The last window ends it whatever the flag, and
    // the reason reported is the same in both stopping cases.
    const Row rows[] = {
        {"only window, flag 0", false, 0, 1},
        {"one of two, flag 0", true, 0, 0},
        {"one of two, flag 1", true, 1, 1},
    };
    for (const Row& row : rows) {
        RealPlayTestBench bench;
        ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
        if (row.twoWindows) {
            ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 1, realplay::kOpenModeAlarm)), 0);
        }
        ASSERT_EQ(bench.Run(RealPlayTestBench::Message(CMD_START_LOCAL_RECORD, MSG_KIND_REQUEST, 1, 0)), 0);
        // Post is used instead of Run because Run would take the sent messages into bench.last,
        // and the Notices call below would then come up empty.
        bench.Post(bench.Close(1, 0, 0, realplay::kOpenModeLive, row.stopFlag));
        const auto stops = bench.Notices(NOTIFY_LOCAL_RECORD_STOPPED);
        ASSERT_EQ(stops.size(), row.stopped) << row.what;
        if (row.stopped == 1) {
            EXPECT_EQ(stops[0].SubType, realplay::kRecordStopRequested) << row.what;
            EXPECT_EQ(stops[0].DeviceID, 1) << row.what;
            EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_StopDataRecord").size(), 1u) << row.what;
        }
    }
}

// Closing by camera drops all windows and the stream at once but keeps the table entry. This
// differs from closing the last window by its key, after which the entry is gone and a further
// close answers -1.
TEST(RealPlayClose, CloseByCameraStopsTheStreamAndKeepsTheSession)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 1, realplay::kOpenModeAlarm)), 0);
    ASSERT_EQ(bench.Run(RealPlayTestBench::Message(CMD_START_LOCAL_RECORD, MSG_KIND_REQUEST, 1, 0)), 0);
    EXPECT_EQ(bench.Run(RealPlayTestBench::Message(CMD_CLOSE_VIDEO_BY_CAMERA, MSG_KIND_REQUEST, 1, 0)), 0);
    size_t stops = 0;
    // Run has already emptied the router, so the stop notices are counted in bench.last, where it
    // kept the messages.
    for (const MODULE_MSG& msg : bench.last)
        stops += msg.Code == NOTIFY_LOCAL_RECORD_STOPPED ? 1 : 0;
    EXPECT_EQ(stops, 1u);
    EXPECT_EQ(bench.gt->CallCount("Qelv_StopRealPlay"), 1);
    EXPECT_EQ(bench.WindowCount(0), 0);
    EXPECT_TRUE(SameState(bench.State(1, 0), CHANNEL_PLAY_STATE{}));
    // Still in the table, without a stream: a second close answers 0 and does nothing.
    EXPECT_EQ(bench.Run(RealPlayTestBench::Message(CMD_CLOSE_VIDEO_BY_CAMERA, MSG_KIND_REQUEST, 1, 0)), 0);
    EXPECT_EQ(bench.gt->CallCount("Qelv_StopRealPlay"), 1);
}

TEST(RealPlayClose, DeviceClosesAndReleases)
{
    struct Row {
        const char* what;
        int code;
        int kind;
        int reason;
        int reply;
    };
    // Both codes close the device's streams and remove its entries; they differ in the stop reason
    // and in the reply. The release is a notification and gets no reply, which Run reports as 99.
    const Row rows[] = {
        {"close device videos", CMD_CLOSE_DEVICE_VIDEO, MSG_KIND_REQUEST, realplay::kRecordStopRequested, 0},
        {"device released", CMD_CLOSE_DEVICE_LIVE, MSG_KIND_NOTIFY, realplay::kRecordStopReleased, 99},
    };
    for (const Row& row : rows) {
        RealPlayTestBench bench;
        ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
        ASSERT_EQ(bench.OpenResult(bench.Open(1, 1, 1)), 0);
        // The stream on device 5 is the control: it uses the other adapter and must keep running
        // while both streams of device 1 are stopped.
        ASSERT_EQ(bench.OpenResult(bench.Open(5, 0, 2)), 0);
        // Just channel 1 records, so one stop notice is expected although two streams are closed.
        ASSERT_EQ(bench.Run(RealPlayTestBench::Message(CMD_START_LOCAL_RECORD, MSG_KIND_REQUEST, 1, 1)), 0);
        EXPECT_EQ(bench.Run(RealPlayTestBench::Message(row.code, row.kind, 1, 0)), row.reply) << row.what;
        std::vector<MODULE_MSG> stops;
        for (const MODULE_MSG& msg : bench.last)
            if (msg.Code == NOTIFY_LOCAL_RECORD_STOPPED)
                stops.push_back(msg);
        ASSERT_EQ(stops.size(), 1u) << row.what;
        EXPECT_EQ(stops[0].SubType, row.reason) << row.what;
        EXPECT_EQ(stops[0].Channel, 1) << row.what;
        EXPECT_EQ(bench.gt->CallCount("Qelv_StopRealPlay"), 2) << row.what;
        EXPECT_EQ(bench.klw->CallCount("Qelv_StopRealPlay"), 0) << row.what;
        EXPECT_EQ(bench.State(1, 0).status, 0) << row.what;
        EXPECT_EQ(bench.State(1, 1).status, 0) << row.what;
        EXPECT_EQ(bench.State(5, 0).status, 1) << row.what;
        EXPECT_EQ(bench.Run(bench.Close(1, 0, 0)), -1) << row.what;  // entries removed
    }
}

TEST(RealPlayClose, RequestsWithoutSessionsOrStreams)
{
    RealPlayTestBench bench;
    EXPECT_EQ(bench.Run(bench.Close(1, 0, 0)), -1);
    EXPECT_EQ(bench.Run(RealPlayTestBench::Message(CMD_CLOSE_VIDEO_BY_CAMERA, MSG_KIND_REQUEST, 1, 0)), -1);
    // 154 with no stream: reply 0 and nothing else.
    EXPECT_EQ(bench.Run(RealPlayTestBench::Message(CMD_CLOSE_DEVICE_VIDEO, MSG_KIND_REQUEST, 1, 0)), 0);
    // The single message is the reply itself; no stop notice may go out for a device that has
    // nothing open.
    EXPECT_EQ(bench.last.size(), 1u);
    // A code of the module's range without a handler.
    EXPECT_EQ(bench.Run(RealPlayTestBench::Message(155, MSG_KIND_REQUEST, 1, 0)), BUS_RESULT_UNHANDLED);
    // A close naming a window key nobody registered.
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    MODULE_MSG close = bench.Close(1, 0, 0);
    // The channel has a session here, so the -1 comes from the key alone, and the window that is
    // really open must stay attached.
    close.Param3 = 9999;
    EXPECT_EQ(bench.Run(close), -1);
    EXPECT_EQ(bench.WindowCount(0), 1);
}

TEST(RealPlayExchange, AStreamMovesToAnEmptyWindow)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    // Kept for comparison at the end: moving a picture to another window must not change the
    // channel's mode, mask or status.
    const CHANNEL_PLAY_STATE before = bench.State(1, 0);
    MODULE_MSG swap = RealPlayTestBench::Message(CMD_SWAP_VIDEO, MSG_KIND_REQUEST, 0, 0);
    // An exchange names two cameras, so the usual DeviceID is left at 0 and the two devices travel
    // in Channel and SubType. Param3 and Param4 hold the window keys of the two sides.
    swap.Channel = 1;  // device A
    swap.Param1 = 0;   // channel A
    swap.SubType = 0;  // device B: an empty window
    swap.Param2 = 0;
    swap.Param3 = bench.keys[0];
    swap.Param4 = bench.keys[1];
    EXPECT_EQ(bench.Run(swap), 0);
    EXPECT_FALSE(bench.pool->GetChannel(0)->HasWindow(&bench.cellA));
    EXPECT_TRUE(bench.pool->GetChannel(0)->HasWindow(&bench.cellB));
    EXPECT_EQ(bench.gt->CallCount("Qelv_StopRealPlay"), 0);
    EXPECT_TRUE(SameState(bench.State(1, 0), before));

    swap.Param4 = 9999;
    EXPECT_EQ(bench.Run(swap), -1);
}

TEST(RealPlayExchange, TwoStreamsTradeWindows)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    ASSERT_EQ(bench.OpenResult(bench.Open(5, 0, 1)), 0);
    MODULE_MSG swap = RealPlayTestBench::Message(CMD_SWAP_VIDEO, MSG_KIND_REQUEST, 0, 0);
    swap.Channel = 1;
    swap.SubType = 5;
    swap.Param3 = bench.keys[0];
    swap.Param4 = bench.keys[1];
    EXPECT_EQ(bench.Run(swap), 0);
    // Ports were given in the order of opening: 0 to device 1 and 1 to device 5. The streams stay
    // on their ports and just the windows change places, so each port still has one window.
    EXPECT_TRUE(bench.pool->GetChannel(0)->HasWindow(&bench.cellB));
    EXPECT_TRUE(bench.pool->GetChannel(1)->HasWindow(&bench.cellA));
    EXPECT_EQ(bench.WindowCount(0), 1);
    EXPECT_EQ(bench.WindowCount(1), 1);
}

// Stream events run on the module's event thread; the stepped clock lets it handle one per pass.
class RealPlayEvents : public ::testing::Test {
protected:
    // Delivers an event and waits until the thread has handled it and sleeps again.
    void Deliver(FakeAdapterControl& fake, int stream, int code)
    {
        fake.StreamEvent(stream, code);
        // The first event starts the thread, so it is enough to wait for its first sleep. Later
        // the thread is held in a sleep and needs Step to run a pass. The event is queued before
        // that, so the pass finds it. A failed assertion here leaves Deliver but not the calling
        // test.
        ASSERT_TRUE(m_delivered == 0 ? bench.clock.WaitSleeps(1) : bench.clock.Step());
        ++m_delivered;
    }

    RealPlayTestBench bench;

private:
    int m_delivered = 0;
};

TEST_F(RealPlayEvents, CodesAndTheirResults)
{
    struct Row {
        int code;
        bool closes;
        int result;
    };
    // Codes 3, 1 and 6 close the stream with result -1, codes 0 and 8 with -2. The last three rows
    // must neither close it nor send a notice.
    const Row rows[] = {{3, true, -1}, {1, true, -1}, {6, true, -1}, {0, true, -2}, {8, true, -2},
                        {7, false, 0}, {9, false, 0}, {-1, false, 0}};
    EXPECT_TRUE(bench.gt->HasCallback(QELV_CALLBACK_LIVE_EVENT));
    // The event thread is not started with the module; before the first event it isn't running,
    // which is what Deliver relies on.
    EXPECT_FALSE(bench.module->StreamEventsRunning());
    for (const Row& row : rows) {
        // The bench is shared by all rows. A closing event leaves the channel empty and it must be
        // opened again, while after an ignored one it is still open and a second live open would
        // be refused.
        if (bench.State(1, 2).status == 0) {
            ASSERT_EQ(bench.OpenResult(bench.Open(1, 2, 0)), 0) << row.code;
        }
        // The adapter's call count grows over the rows, so each row compares with the count just
        // before its event.
        const int stops = bench.gt->CallCount("Qelv_StopRealPlay");
        Deliver(*bench.gt, kStream, row.code);
        const auto notices = bench.Notices(NOTIFY_STREAM_CLOSED);
        ASSERT_EQ(notices.size(), row.closes ? 1u : 0u) << row.code;
        EXPECT_EQ(bench.gt->CallCount("Qelv_StopRealPlay"), stops + (row.closes ? 1 : 0)) << row.code;
        if (!row.closes)
            continue;
        EXPECT_EQ(notices[0].Channel, 1) << row.code;
        EXPECT_EQ(notices[0].SubType, row.result) << row.code;
        EXPECT_EQ(notices[0].DeviceID, 1) << row.code;
        // The camera's channel, 2, comes in Param5 of this notice, while Channel holds 1. A
        // receiver must not read Channel as the camera's channel.
        EXPECT_EQ(notices[0].Param5, 2) << row.code;
        EXPECT_TRUE(SameState(bench.State(1, 2), CHANNEL_PLAY_STATE{})) << row.code;
    }
    // Every pass slept one second.
    for (unsigned long ms : bench.clock.Slept())
        EXPECT_EQ(ms, realplay::kStreamEventPassMs);
}

TEST_F(RealPlayEvents, EventsMatchTheAdapterAndTheHandle)
{
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    ASSERT_EQ(bench.OpenResult(bench.Open(5, 0, 1)), 0);  // KLW numbers its stream 77 too
    // Both adapters returned handle 77, so the handle alone would also match device 1. The event
    // has to be matched by the adapter it came from as well.
    Deliver(*bench.klw, kStream, 3);
    auto notices = bench.Notices(NOTIFY_STREAM_CLOSED);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].DeviceID, 5);
    EXPECT_EQ(bench.State(1, 0).status, 1);
    Deliver(*bench.gt, 12345, 3);  // no such stream
    EXPECT_TRUE(bench.Notices(NOTIFY_STREAM_CLOSED).empty());
    EXPECT_EQ(bench.State(1, 0).status, 1);
    // The session stays: the next open of the channel reuses it.
    EXPECT_EQ(bench.OpenResult(bench.Open(5, 0, 1)), 0);
}

TEST_F(RealPlayEvents, AtMostOneEventPerPass)
{
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    // Gives the second stream its own handle, 78, since two streams of one adapter with the same
    // handle could not be told apart by their events.
    bench.gt->ScriptResult("Qelv_StartRealPlay", kStream + 1);
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 2, 2)), 0);
    // Two events queued before the thread's first pass ends: one now, one a second later.
    bench.gt->StreamEvent(kStream + 1, 3);
    bench.gt->StreamEvent(kStream, 0);
    // The first sleep marks the end of the first pass, with one event handled and the other still
    // queued. The next Step handles that one, and the last Step shows that the queue is then
    // empty.
    ASSERT_TRUE(bench.clock.WaitSleeps(1));
    EXPECT_EQ(bench.Notices(NOTIFY_STREAM_CLOSED).size(), 1u);
    ASSERT_TRUE(bench.clock.Step());
    EXPECT_EQ(bench.Notices(NOTIFY_STREAM_CLOSED).size(), 1u);
    ASSERT_TRUE(bench.clock.Step());
    EXPECT_TRUE(bench.Notices(NOTIFY_STREAM_CLOSED).empty());
}

TEST(RealPlayLifecycle, TheCallbackGoesWithTheModule)
{
    RealPlayTestBench bench;
    EXPECT_TRUE(bench.gt->HasCallback(QELV_CALLBACK_LIVE_EVENT));
    EXPECT_TRUE(bench.klw->HasCallback(QELV_CALLBACK_LIVE_EVENT));
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    // The bench's destructor opens the clock before it destroys the module, to release sleeping
    // helper threads. No event has been delivered here, so there is no event thread to release
    // first.
    bench.module.reset();
    EXPECT_FALSE(bench.gt->HasCallback(QELV_CALLBACK_LIVE_EVENT));
    EXPECT_FALSE(bench.klw->HasCallback(QELV_CALLBACK_LIVE_EVENT));
    // The open stream was closed with the module.
    EXPECT_EQ(bench.gt->CallCount("Qelv_StopRealPlay"), 1);
    bench.gt->StreamEvent(kStream, 3);  // nothing registered: nothing happens
}

}  // namespace
