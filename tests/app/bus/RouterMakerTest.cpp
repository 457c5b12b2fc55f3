/*
 * Checks the router that a CAppContext builds through the maker set on it: a request that ends up
 * unhandled still has to come back as a reply, and a custom module factory has to be asked for the
 * modules. The context keeps handing out the same router until ReleaseLogicMdl, so both tests go
 * through get, use and release.
 */
#include "app/bus/RouterMaker.h"

#include "tests/app/core/CoreTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

COMMAND_MSG Message(int code)
{
    COMMAND_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = code;
    return msg;
}

class RouterMakerTest : public ::testing::Test {
protected:
    coretest::TempTree tree;
    CAppContext context{tree.ProgramFolder()};
    void SetUp() override { context.SetRouterMaker(MakeRouterMaker()); }
};

// Runs as the router's GUI callback. The user pointer is the context given to SetGuiCallback, and
// the test polls that same inbox.
int PushToInbox(MODULE_MSG* msg, void* user)
{
    static_cast<CAppContext*>(user)->PushGuiMessage(msg);
    return 0;
}

TEST_F(RouterMakerTest, RouterAnswersAnUnhandledRequestThroughTheInbox)
{
    CLogicMdl* router = context.GetLogicMdl();
    ASSERT_NE(nullptr, router);
    EXPECT_EQ(router, context.GetLogicMdl());

    for (int round = 0; round < 2; ++round) {
        router = context.GetLogicMdl();
        router->SetGuiCallback(PushToInbox, &context);
        COMMAND_MSG request = Message(CMD_GET_PRESETS);
        // The pending entry has to exist before a reply can arrive, so it is added before the
        // request is posted.
        context.AddPendingRequest(&request);
        router->PostGuiCommand(request);

        COMMAND_MSG reply;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A nonzero result means the inbox is still empty.
        while (context.TakeFirstGuiMessage(&reply) != 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no reply";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(MSG_KIND_REPLY, reply.Kind);
        EXPECT_EQ(BUS_RESULT_UNHANDLED, reply.Result);
        EXPECT_EQ(request.Seq, reply.Seq);
        COMMAND_MSG pending;
        EXPECT_EQ(0, context.TakePendingRequest(reply.Seq, &pending));
        // A released router is made anew on the next use.
        context.ReleaseLogicMdl();
    }
}

TEST_F(RouterMakerTest, RouterIsBuiltWithTheGivenModuleFactory)
{
    std::vector<int> asked;
    context.SetRouterMaker(MakeRouterMaker([&asked](MODULE_ID id, CProcessBase* router) {
        asked.push_back(id);
        return CLogicMdl::CreateDefaultModule(id, router);
    }));
    CLogicMdl* router = context.GetLogicMdl();
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(context.GetLogicMdl(), router);
    context.ReleaseLogicMdl();
    // The comparison covers order as well as content: five modules, each asked for once, in this
    // order.
    EXPECT_EQ(asked, (std::vector<int>{MODULE_REALPLAY, MODULE_LOGIN, MODULE_CONFIGURE, MODULE_TALK, MODULE_PLAYBACK}));
}

}  // namespace
