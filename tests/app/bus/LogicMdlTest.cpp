/*
 * Drives the router between the GUI and the five bus modules from both ends. Commands enter
 * through PostGuiCommand and are sent on by code range, while module messages are sent on by their
 * destination; what is meant for the GUI comes out through a callback into GuiSink. The fixture
 * swaps in recording modules through the router's factory, and other tests use the real modules or
 * small ones that answer. Routing mostly happens on other threads, so a test waits for a number of
 * records before it reads them. GuiSink is the state shared between those threads and the test,
 * and it must outlive the router.
 */
#include "app/bus/LogicMdl.h"

#include "tests/app/bus/RecordingModule.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

// Collects what the router hands to the GUI callback.
class GuiSink
{
public:
    // The router takes a plain function pointer, so the sink travels in the user argument. The
    // record is copied, so it need not outlive the call.
    static int Callback(MODULE_MSG* msg, void* user)
    {
        static_cast<GuiSink*>(user)->Add(*msg);
        return 0;
    }

    // Records that came in before the call count as well, so an early arrival is not missed. True
    // means at least that many; a test that needs the exact number checks the size afterwards.
    bool WaitFor(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_seen.wait_for(lock, limit, [&] { return m_records.size() >= count; });
    }

    // Hands out a copy made under the lock, so a test can walk it while the router's thread goes
    // on adding.
    std::vector<MODULE_MSG> Records()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }

private:
    void Add(const MODULE_MSG& msg)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_records.push_back(msg);
        }
        // Notified after the lock is released, so the woken waiter can take it at once.
        m_seen.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_seen;
    std::vector<MODULE_MSG> m_records;
};

COMMAND_MSG GuiCommand(int code, int kind, int seq)
{
    COMMAND_MSG cmd{};
    cmd.Code = code;
    cmd.Kind = kind;
    cmd.Seq = seq;
    return cmd;
}

// A router whose five modules are recording modules, so a test sees what reaches each.
class RecordingRouterTest : public ::testing::Test
{
protected:
    // The factory stores each module under its id before handing it to the router. The map is
    // declared before the router, so it exists by the time the factory fills it.
    RecordingRouterTest()
        : router([this](MODULE_ID id, CProcessBase* logic) {
              auto* module = new RecordingModule(logic);
              modules[id] = module;
              return module;
          })
    {
    }

    GuiSink sink; // outlives the router, whose thread calls it
    std::map<int, RecordingModule*> modules;
    CLogicMdl router;
};

TEST_F(RecordingRouterTest, GuiCommandsGoToTheModuleOfTheirCodeRange)
{
    struct Row { int code; int module; };
    // Each pair holds the first and last code tested for one module, for example 202 and 249 for
    // the login module.
    const Row rows[] = {
        {152, MODULE_REALPLAY}, {199, MODULE_REALPLAY}, {202, MODULE_LOGIN}, {249, MODULE_LOGIN},
        {252, MODULE_CONFIGURE}, {349, MODULE_CONFIGURE}, {352, MODULE_TALK}, {399, MODULE_TALK},
        {402, MODULE_PLAYBACK}, {499, MODULE_PLAYBACK},
    };
    // Codes outside every range go to the router, which neither forwards nor answers them.
    for (int code : {0, 150, 151, 200, 201, 250, 251, 350, 351, 400, 401, 500})
        router.PostGuiCommand(GuiCommand(code, MSG_KIND_REQUEST, code));
    int seq = 1000;
    for (const Row& row : rows)
        router.PostGuiCommand(GuiCommand(row.code, MSG_KIND_NOTIFY, ++seq));

    // Groups the codes by module in posting order, since order is kept within one module but not
    // across modules.
    std::map<int, std::vector<int>> expected;
    for (const Row& row : rows)
        expected[row.module].push_back(row.code);
    for (const auto& [id, codes] : expected) {
        SCOPED_TRACE(id);
        RecordingModule* module = modules.at(id);
        ASSERT_TRUE(module->WaitForEvents(codes.size()));
        // The wait above accepts more events than asked for; the exact size check is what catches
        // an extra one.
        auto events = module->Events();
        ASSERT_EQ(events.size(), codes.size());
        for (size_t i = 0; i < codes.size(); ++i) {
            EXPECT_EQ(events[i].msg.Code, codes[i]);
            EXPECT_EQ(events[i].handler, BusEvent::Notify);
            EXPECT_EQ(events[i].msg.SrcModule, MODULE_GUI);
            EXPECT_EQ(events[i].msg.DstModule, id);
            EXPECT_GT(events[i].msg.Seq, 1000); // kept as the GUI numbered it
        }
    }
}

TEST_F(RecordingRouterTest, DeviceReleasedClosesLiveVideoAndTalk)
{
    // One GUI notification has to become two, one for each module below. Device and channel get
    // different nonzero values to show which of them is carried over.
    COMMAND_MSG released = GuiCommand(CMD_DEVICE_RELEASED, MSG_KIND_NOTIFY, 0);
    released.DeviceID = 7;
    released.Channel = 3;
    router.PostGuiCommand(released);

    struct Row { int module; int code; };
    for (const Row& row : {Row{MODULE_REALPLAY, CMD_CLOSE_DEVICE_LIVE}, Row{MODULE_TALK, CMD_STOP_DEVICE_TALK}}) {
        SCOPED_TRACE(row.code);
        RecordingModule* module = modules.at(row.module);
        ASSERT_TRUE(module->WaitForEvents(1));
        // Copied by value, because Events() returns a temporary vector.
        const MODULE_MSG msg = module->Events().at(0).msg;
        EXPECT_EQ(msg.Code, row.code);
        EXPECT_EQ(msg.Kind, MSG_KIND_NOTIFY);
        EXPECT_EQ(msg.DeviceID, 7);
        EXPECT_EQ(msg.Channel, 0); // a fresh record, not a copy of the GUI's
        EXPECT_EQ(msg.SrcModule, MODULE_LOGIC);
        EXPECT_EQ(msg.DstModule, row.module);
    }
}

TEST_F(RecordingRouterTest, ModuleMessagesAreDeliveredByDestination)
{
    router.SetGuiCallback(&GuiSink::Callback, &sink);
    // A module sends through the router: a request to the login module and a reply to the GUI.
    MODULE_MSG login = MakeBusMsg(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST, 0, MODULE_CONFIGURE, MODULE_LOGIN);
    ASSERT_EQ(modules.at(MODULE_CONFIGURE)->SendMessage(login), 0);
    MODULE_MSG reply = MakeBusMsg(CMD_GET_CONFIG, MSG_KIND_REPLY, 9, MODULE_CONFIGURE, MODULE_GUI);
    reply.Result = -3;
    ASSERT_EQ(modules.at(MODULE_CONFIGURE)->SendMessage(reply), 0);

    ASSERT_TRUE(modules.at(MODULE_LOGIN)->WaitForEvents(1));
    // SendMessage wrote the new number into login itself, so this compares the delivered record
    // with the number assigned on sending. The reply below keeps its own 9.
    EXPECT_EQ(modules.at(MODULE_LOGIN)->Events().at(0).msg.Seq, login.Seq);
    ASSERT_TRUE(sink.WaitFor(1));
    EXPECT_EQ(sink.Records().at(0).Seq, 9);
    EXPECT_EQ(sink.Records().at(0).Result, -3);
}

TEST_F(RecordingRouterTest, RecordsForTheGuiAreDroppedUntilACallbackIsSet)
{
    // RouteMessage is called directly on the test's thread and the callback runs inside it, so no
    // wait is needed. A dropped record still returns 0; Param1 tells the two apart.
    MODULE_MSG first = MakeBusMsg(3, MSG_KIND_NOTIFY, 0, MODULE_REALPLAY, MODULE_GUI);
    first.Param1 = 1;
    EXPECT_EQ(router.RouteMessage(first), 0);

    router.SetGuiCallback(&GuiSink::Callback, &sink);
    MODULE_MSG second = first;
    second.Param1 = 2;
    EXPECT_EQ(router.RouteMessage(second), 0);

    auto records = sink.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Param1, 2);
}

// The real modules answer every request with the error reply of an unhandled code.
TEST(LogicMdlTest, UnhandledRequestsComeBackToTheGuiAsErrorReplies)
{
    struct Row { int code; int module; };
    const Row rows[] = {
        {155, MODULE_REALPLAY}, {161, MODULE_REALPLAY}, {CMD_LOGIN_DEVICE, MODULE_LOGIN},
        {CMD_UNHANDLED_CONFIG, MODULE_CONFIGURE}, {CMD_START_TALK, MODULE_TALK},
        {CMD_SEARCH_RECORD, MODULE_PLAYBACK},
    };
    GuiSink sink;
    CLogicMdl router;
    router.SetGuiCallback(&GuiSink::Callback, &sink);
    // Neither a request nor a notification addressed to the router itself is answered, nor a
    // notification inside a module's range. They are posted first, so an answer to any of them
    // would reach the GUI before the replies below and push one of those out of the count.
    router.PostGuiCommand(GuiCommand(150, MSG_KIND_REQUEST, 1));
    router.PostGuiCommand(GuiCommand(150, MSG_KIND_NOTIFY, 2));
    router.PostGuiCommand(GuiCommand(CMD_OPEN_VIDEO, MSG_KIND_NOTIFY, 3));

    int seq = 100;
    for (const Row& row : rows) {
        COMMAND_MSG cmd = GuiCommand(row.code, MSG_KIND_REQUEST, ++seq);
        // The device id repeats the code, so each reply can be checked for carrying its own
        // request's data.
        cmd.DeviceID = row.code;
        router.PostGuiCommand(cmd);
    }
    ASSERT_TRUE(sink.WaitFor(std::size(rows)));

    // The modules answer on their own threads and in no fixed order, so replies are looked up by
    // number. Six distinct numbers also prove that no request was answered twice in place of
    // another.
    std::map<int, MODULE_MSG> bySeq;
    for (const MODULE_MSG& msg : sink.Records())
        bySeq[msg.Seq] = msg;
    ASSERT_EQ(bySeq.size(), std::size(rows));
    // Starts again from the same base, so row by row the numbers 101 to 106 match those posted.
    seq = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        ASSERT_EQ(bySeq.count(++seq), 1u);
        const MODULE_MSG& reply = bySeq[seq];
        EXPECT_EQ(reply.Code, row.code);
        EXPECT_EQ(reply.Kind, MSG_KIND_REPLY);
        EXPECT_EQ(reply.Result, BUS_RESULT_UNHANDLED);
        EXPECT_EQ(reply.DeviceID, row.code);
        EXPECT_EQ(reply.SrcModule, row.module);
        EXPECT_EQ(reply.DstModule, MODULE_GUI);
    }
}

TEST(LogicMdlTest, EachPostingThreadKeepsItsOrder)
{
    constexpr int kPerThread = 1000;
    // One code for each thread, each belonging to a different module, so three modules answer at
    // the same time.
    const int codes[] = {161, CMD_UNHANDLED_CONFIG, CMD_SEARCH_RECORD};
    GuiSink sink;
    CLogicMdl router;
    router.SetGuiCallback(&GuiSink::Callback, &sink);

    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t) {
        // The thread index is captured by value because the loop goes on changing it. The router
        // and the codes are captured by reference and stay alive until the joins below.
        posters.emplace_back([&router, &codes, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Numbers do not overlap between threads: thread 2 at i = 5 sends 2 * 1000 + 5 + 1
                // = 2006.
                COMMAND_MSG cmd = GuiCommand(codes[t], MSG_KIND_REQUEST, t * kPerThread + i + 1);
                cmd.Param1 = t;
                cmd.Param2 = i;
                router.PostGuiCommand(cmd);
            }
        });
    }
    for (std::thread& poster : posters)
        poster.join();
    ASSERT_TRUE(sink.WaitFor(3 * kPerThread));

    // Holds the next index expected from each thread. Replies of different threads may mix freely,
    // so (0,0), (2,0), (0,1) passes, but (0,1) before (0,0) does not.
    int next[3] = {0, 0, 0};
    for (const MODULE_MSG& msg : sink.Records()) {
        // Fatal, because Param1 is used as an array index right after.
        ASSERT_GE(msg.Param1, 0);
        ASSERT_LT(msg.Param1, 3);
        EXPECT_EQ(msg.Param2, next[msg.Param1]++);
        EXPECT_EQ(msg.Seq, msg.Param1 * kPerThread + msg.Param2 + 1);
    }
    EXPECT_EQ(next[0], kPerThread);
    EXPECT_EQ(next[1], kPerThread);
    EXPECT_EQ(next[2], kPerThread);
}

TEST(LogicMdlTest, RecordsPushedAfterTheRouterStoppedAreNeverRouted)
{
    GuiSink sink;
    {
        CLogicMdl router;
        router.SetGuiCallback(&GuiSink::Callback, &sink);
        // Waits until the thread has ended, so nothing takes records from the inbox after this.
        // The first record below would reach the sink directly and the second through an error
        // reply, and the end of the block destroys the router with both still queued.
        ASSERT_TRUE(router.StopThread(BUS_WAIT_FOREVER));
        router.PushMessage(MakeBusMsg(NOTIFY_STREAM_CLOSED, MSG_KIND_NOTIFY, 0, MODULE_REALPLAY, MODULE_GUI));
        router.PostGuiCommand(GuiCommand(CMD_UNHANDLED_CONFIG, MSG_KIND_REQUEST, 1));
    }
    EXPECT_TRUE(sink.Records().empty());
}

// Answers every request itself: the device is already online.
class LoginAnswerer : public CProcessBase
{
public:
    using CProcessBase::CProcessBase;
    // The thread calls virtual handlers, so it has to end before this class's part of the object
    // is destroyed.
    ~LoginAnswerer() override { StopThread(BUS_WAIT_FOREVER); }

    int DealWithOneRequest(const MODULE_MSG& msg) override
    {
        MODULE_MSG reply{};
        MakeReply(msg, reply, 1);
        SendMessage(reply);
        // Zero tells the base class that the request is dealt with; a nonzero result would send a
        // second reply.
        return 0;
    }
};

// Parks each request, asks the login module for a login and finishes the parked request with
// the login's result when the reply comes.
class ParkingModule : public CProcessBase
{
public:
    using CProcessBase::CProcessBase;
    ~ParkingModule() override { StopThread(BUS_WAIT_FOREVER); }

    int DealWithOneRequest(const MODULE_MSG& msg) override
    {
        MODULE_MSG login{};
        login.Code = CMD_LOGIN_DEVICE;
        login.Kind = MSG_KIND_REQUEST;
        login.DeviceID = msg.DeviceID;
        login.SrcModule = MODULE_CONFIGURE;
        login.DstModule = MODULE_LOGIN;
        // The id of the parked request travels in the login request. The base class keeps a copy
        // of what was sent and passes it back with the reply, which is how the parked request is
        // found again.
        login.ContextID = SaveContext(msg);
        return SendMessage(login);
    }

    int DealWithOneReply(const MODULE_MSG& reply, const MODULE_MSG& request) override
    {
        MODULE_MSG parked{};
        // Taking the context also removes it, so one parked request is finished at most once.
        if (TakeContext(request.ContextID, parked) != 0)
            return -1;
        MODULE_MSG answer{};
        // Built from the parked request and not from the login reply, so the answer carries the
        // GUI's number and goes back to the GUI with the login's result.
        MakeReply(parked, answer, reply.Result);
        return SendMessage(answer);
    }
};

TEST(LogicMdlTest, ParkedRequestIsFinishedWhenTheLoginReplies)
{
    GuiSink sink;
    // The return type is spelled out because the branches return pointers to different classes.
    CLogicMdl router([](MODULE_ID id, CProcessBase* logic) -> CProcessBase* {
        if (id == MODULE_LOGIN)
            return new LoginAnswerer(logic, false);
        if (id == MODULE_CONFIGURE)
            return new ParkingModule(logic, false);
        return new RecordingModule(logic);
    });
    router.SetGuiCallback(&GuiSink::Callback, &sink);
    for (int device : {5, 6}) {
        // Numbers 75 and 76 differ from those the module gives its own login requests, so a mix-up
        // of the two would show.
        COMMAND_MSG cmd = GuiCommand(CMD_GET_CONFIG, MSG_KIND_REQUEST, 70 + device);
        cmd.DeviceID = device;
        router.PostGuiCommand(cmd);
    }

    ASSERT_TRUE(sink.WaitFor(2));
    auto records = sink.Records();
    ASSERT_EQ(records.size(), 2u);
    // Both requests pass through the same modules in turn, so device 5 is finished before device
    // 6.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(records[i].Code, CMD_GET_CONFIG);
        EXPECT_EQ(records[i].Kind, MSG_KIND_REPLY);
        EXPECT_EQ(records[i].DeviceID, 5 + i);
        EXPECT_EQ(records[i].Seq, 75 + i); // the GUI's number, not the module's
        EXPECT_EQ(records[i].Result, 1);
        EXPECT_EQ(records[i].SrcModule, MODULE_CONFIGURE);
        EXPECT_EQ(records[i].DstModule, MODULE_GUI);
    }
}

} // namespace
