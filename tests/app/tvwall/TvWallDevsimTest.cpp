// The decoder page against a decoder of devsim: its requests run through the configuration
// module and the test adapter on a worker thread, as on the dispatch thread, and devsim's stats
// show what the decoder took.
#include "app/bus/configure/ConfigureMdl.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"
#include "app/tvwall/DecoderLink.h"
#include "app/tvwall/GridPanelItem.h"
#include "app/tvwall/MyLabel.h"
#include "app/tvwall/MyTreeForChTour.h"
#include "app/tvwall/TVWall.h"
#include "app/tvwall/TVWallPage.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/bus/support/LoginCommand.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/tvwall/TvWallDevsim.h"
#include "tests/app/widgets/WidgetEvents.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>

namespace {

using tvwalltest::kAdapterId;
using tvwalltest::kCamId;
using tvwalltest::kHallId;

// The page's requests as configuration-module messages, run one at a time on a worker thread.
class ModuleLink : public CDecoderLink {
public:
    // Keeps references only, so module, router and handle table have to outlive the link. The
    // fixture resets the link before the module.
    ModuleLink(CConfigureMdl& module, RecordingModule& router, CHandleTable& handles)
        : m_module(module), m_router(router), m_handles(handles)
    {
    }
    // Requests are only queued here, so a test can count what the page asked for before anything
    // runs. The block is passed by address and has to stay valid until runOne has handled the
    // request.
    void GetDecoderConfig(int d, int o, void* b) override { m_pending.push_back(Message(CMD_GET_DECODER_TOUR, d, o, b)); }
    void SetDecoderConfig(int d, int o, void* b) override { m_pending.push_back(Message(CMD_SET_DECODER_TOUR, d, o, b)); }
    void SetDecoderScreenDiv(int d, int one, int) override
    {
        // The one-screen flag travels in Channel. There is no block to fill, so Param3 stays 0,
        // and runOne emits no signal for this code.
        MODULE_MSG msg = Message(CMD_SET_SCREEN_DIV, d, 0, nullptr);
        msg.Channel = one;
        m_pending.push_back(msg);
    }
    // Does nothing, since the fixture logs the decoder in itself through the adapter.
    void LoginDevice(int) override {}
    size_t pending() const { return m_pending.size(); }

    // Runs the oldest request and delivers its answer; its result.
    int runOne()
    {
        // Needs a queued request, as front() on an empty deque is undefined. The tests check
        // pending() first.
        const MODULE_MSG msg = m_pending.front();
        m_pending.pop_front();
        int result = 99;
        // Module and signals run on a thread other than the page's, so queued or automatic Qt
        // connections do not call the page here but leave an event for its thread.
        std::thread worker([&] {
            m_module.PushMessage(msg);
            m_module.ProcessOneMessage();
            // The module may send other messages too, so only a reply with the request's own code
            // gives the result.
            for (const MODULE_MSG& sent : m_router.TakeNewMessages())
                if (sent.Kind == MSG_KIND_REPLY && sent.Code == msg.Code)
                    result = sent.Result;
            // A handle lives for one request: Message registers the block and it is released once
            // the module is done. The value 0 means that there was no block.
            if (msg.Param3 != 0)
                m_handles.Release(msg.Param3);
            if (msg.Code == CMD_GET_DECODER_TOUR)
                emit updateDigiChTourCfg(result >= 0);
            else if (msg.Code == CMD_SET_DECODER_TOUR)
                emit digiChTourSeted(result >= 0);
        });
        // After the join the worker no longer touches `result` or the module. The processEvents
        // call then lets the page take the answer, which may queue a further request, such as the
        // read after a write.
        worker.join();
        QCoreApplication::processEvents();
        return result;
    }

private:
    MODULE_MSG Message(int code, int decoder, int output, void* block)
    {
        // The helper builds a general command for the device, which is then addressed to the
        // configuration module. The output goes in Param5, and the block travels as a handle that
        // the module looks up in the shared table.
        MODULE_MSG msg = bustest::LoginCommand(code, MSG_KIND_REQUEST, decoder);
        msg.DstModule = MODULE_CONFIGURE;
        msg.Param5 = output;
        msg.Param3 = block != nullptr ? m_handles.Register(block) : 0;
        return msg;
    }

    CConfigureMdl& m_module;
    RecordingModule& m_router;
    CHandleTable& m_handles;
    std::deque<MODULE_MSG> m_pending;
};

// There is no hub or dispatch thread here: ModuleLink feeds the module directly, so a request runs
// only when the test calls runOne and the steps in between can be checked.
class TvWallDevsimTest : public tvwalltest::DecoderSuite {
protected:
    static void SetUpTestSuite() { StartWorld("127.0.0.61", "127.0.0.62"); }

    void SetUp() override
    {
        ASSERT_NE(sim, nullptr) << world->error;
        // Devsim is shared by the suite, and the test of the slow decoder changes this delay.
        sim->command("delay Hall 0");
        adapter = manager->GetNetSdk(kAdapterId);
        ASSERT_NE(adapter, nullptr);
        loaded = world->LoadUser(*center);
        CONFIGURE_ENVIRONMENT env;
        env.center = center;
        env.sdk = manager;
        // The same table that ModuleLink registers its blocks in. With another one the module
        // could not find them.
        env.handles = &handles;
        module = std::make_unique<CConfigureMdl>(&router, env);
        link = std::make_unique<ModuleLink>(*module, router, handles);
        TipsDlg::SetAnswerer([this](TipsDlg& tips) {
            prompts.push_back(tips.Text());
            return 1;
        });
        // Comes before the page, so that the page is built with its decoder already online.
        LoginHall();
        page = std::make_unique<CTVWallPage>(nullptr, link.get());
        page->changeEditMode(EDITMODE_TOUR);
        monitor = page->form().m_TVWall->decoderItems().value(kHallId);
        ASSERT_NE(monitor, nullptr);
    }

    void TearDown() override
    {
        if (sim == nullptr)
            return;
        // The delay is taken back first, so that the logout below meets a decoder that answers at
        // once.
        sim->command("delay Hall 0");
        page.reset();
        link.reset();
        module.reset();
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        // Still 0 when SetUp stopped early, in which case the adapter may be null as well.
        if (login != 0)
            adapter->Qelv_Logout(login);
        center->RemoveDeviceState(kHallId);
    }

    // Logs the decoder in through the adapter, as the login module does, keeping what it reports.
    void LoginHall()
    {
        // The devices are configured with port 0, so the port to connect to has to be asked from
        // devsim.
        const simtest::Endpoint at = sim->device("Hall");
        std::memset(&info, 0, sizeof info);
        login = adapter->Qelv_LoginDevice(at.ip.c_str(), at.port, "admin", "right", &info, 0);
        ASSERT_NE(login, 0);
        // The data center has to know the login handle for the module to reach the decoder. The
        // user's record says 0 outputs, and the login replaces that with the reported 2.
        center->EditDevice(kHallId, [this](DEVICE_INFO& d) {
            d.LoginHandle = login;
            d.DigitChannel = info.DigitChannel;
        });
        center->SetDeviceState(kHallId, core::kDeviceOnline);
    }

    std::string Stat(const std::string& field) { return world->HallStat(field); }


    CDataCenter* center = CDataCenter::GetInstance();
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    CHandleTable handles;
    RecordingModule router{nullptr, true};
    std::unique_ptr<CConfigureMdl> module;
    std::unique_ptr<ModuleLink> link;
    std::unique_ptr<CTVWallPage> page;
    CNetSdkInterface* adapter = nullptr;
    LOGIN_DEVICE_INFO info;
    int login = 0;
    CGridPanelItem* monitor = nullptr;
    std::vector<QString> prompts;
};

TEST_F(TvWallDevsimTest, TheDecoderLogsInAsADecoderWithItsOutputs)
{
    // Both values come from devsim's description of Hall, type 4 and outputs 2. Its single
    // ordinary channel is not what DigitChannel counts.
    EXPECT_EQ(info.DevType, 4);
    EXPECT_EQ(info.DigitChannel, 2);
}

TEST_F(TvWallDevsimTest, ADroppedChannelReachesTheDecoderOutput)
{
    widgettest::Press(monitor->screen(1), QPoint(3, 3));
    // The whole exchange takes three requests: this read, the write after the apply, and the read
    // that follows the write.
    ASSERT_EQ(link->pending(), 1u);
    EXPECT_GE(link->runOne(), 0);
    const Ui_CTVWallPage& ui = page->form();
    ASSERT_TRUE(ui.rightStack->isEnabled());
    ASSERT_EQ(ui.m_treeChannelList->topLevelItemCount(), 8) << "the decoder's seeded entries";

    tvwalltest::ApplyCamChannelTour(ui, 2);
    ASSERT_EQ(link->pending(), 1u);
    EXPECT_GE(link->runOne(), 0);
    ASSERT_EQ(link->pending(), 1u) << "the record is read back";
    EXPECT_GE(link->runOne(), 0);
    EXPECT_EQ(Stat("tour1"), world->CamSource(2));
    EXPECT_EQ(Stat("tour0"), "0:none") << "only output 1 was written";
    EXPECT_EQ(sim->command("stats Hall").find("s3cret"), std::string::npos) << "no password in the stats";
    // There were 8 entries before the drop and there are 8 in the record read back, so the dropped
    // channel did not add a ninth.
    EXPECT_EQ(page->tourBlock().outputs[1].entryCount, 8);
    EXPECT_EQ(monitor->screen(1)->text(), QStringLiteral("multiple"));
}

TEST_F(TvWallDevsimTest, SwitchingToOneScreenShowsOneOutput)
{
    // Nothing reads the division in this fixture, so the test stores 4 itself and tells the wall.
    // That changes only the display: devsim still reports its starting mode 2 until the click has
    // been run.
    center->SetDecoderScreenDiv(kHallId, 4);
    page->form().m_TVWall->changeScreenNum(kHallId, 0);
    ASSERT_EQ(monitor->screenCount(), 4);
    EXPECT_EQ(Stat("div"), "2");
    monitor->divButton()->click();
    ASSERT_EQ(link->pending(), 1u);
    EXPECT_GE(link->runOne(), 0);
    EXPECT_EQ(Stat("div"), "0");
}

TEST_F(TvWallDevsimTest, ASlowDecoderGivesTheReadFailure)
{
    // The answer comes 3 seconds late, longer than the read waits, so the module reports a
    // negative result.
    sim->command("delay Hall 3000");
    widgettest::Press(monitor->screen(0), QPoint(3, 3));
    ASSERT_EQ(link->pending(), 1u);
    EXPECT_LT(link->runOne(), 0);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back(), QStringLiteral("Tip.Get digital Channel Tour failed!"));
    // A failed read has to enable the form again too, or the page would stay locked after the
    // prompt.
    EXPECT_TRUE(page->form().rightStack->isEnabled());
}

}  // namespace
