// The decoder page on the real bus: router, hub, login and configuration modules, the real-time
// and configuration handles, the test adapter and a decoder of devsim. The decoder logs in on its
// own, as at start-up, and everything it answers reaches the page as in the program.
#include "app/bus/configure/ConfigureMdl.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/bus/hub/HandleLinks.h"
#include "app/bus/IdleMdl.h"
#include "app/bus/LogicMdl.h"
#include "app/bus/login/LoginDeviceMdl.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/sdk/SdkManager.h"
#include "app/tvwall/DecoderLink.h"
#include "app/tvwall/GridPanelItem.h"
#include "app/tvwall/MyLabel.h"
#include "app/tvwall/MyTreeForChTour.h"
#include "app/tvwall/TVWall.h"
#include "app/tvwall/TVWallPage.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/bus/handles/HandleDoubles.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/tvwall/TvWallDevsim.h"
#include "tests/app/widgets/WidgetEvents.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tvwalltest::kCamId;
using tvwalltest::kHallId;
// Upper bound for each WaitFor. A wait ends as soon as its condition holds, so the full 20 seconds
// are spent only when the condition never comes.
constexpr int kWaitMs = 20000;

// The main window's part in a login: whatever path logged the device in, the configuration
// handle hears of it and reads its screen division.
class LoginRelay : public handletest::RecordingRelay {
public:
    using RecordingRelay::RecordingRelay;
    // The base class records the login first, then the notice goes on to the handle links. While
    // `links` is null, before SetUp has built them and again during TearDown, a login is recorded
    // and goes no further.
    void NotifyDeviceLogined(int devId) override
    {
        RecordingRelay::NotifyDeviceLogined(devId);
        if (links != nullptr)
            links->NotifyDeviceLogined(devId);
    }
    // Not owned. The links take the relay's address in their constructor, so this pointer can be
    // set only afterwards, and TearDown clears it before the links are destroyed.
    hub::CHandleLinks* links = nullptr;
};

// Each test builds its own router, handles, hub and page, while devsim and the adapter manager
// belong to the suite and the data center to the process. What a test changes in those shared
// parts has to be put back in TearDown.
class TvWallBusTest : public tvwalltest::DecoderSuite {
protected:
    static void SetUpTestSuite() { StartWorld("127.0.0.71", "127.0.0.72"); }

    void SetUp() override
    {
        // Without devsim there is no world to test against. The assertion leaves SetUp here, but
        // TearDown still runs and therefore makes the same check.
        ASSERT_NE(sim, nullptr) << world->error;
        sim->command("refuse Hall off");
        // Puts both devices into the data center and writes TVWall.xml, so it has to come before
        // the page is built, which finds the monitor bound to Hall in that layout.
        loaded = world->LoadUser(*center);

        LOGIN_ENVIRONMENT login;
        login.center = center;
        login.sdk = manager;
        login.clock = BusClock::System();
        CONFIGURE_ENVIRONMENT configuration;
        configuration.center = center;
        configuration.sdk = manager;
        configuration.handles = &CHandleTable::GetInstance();
        // Login and configuration get the real modules, and any other id gets an idle one. The
        // lambda copies both environments, so it does not depend on the locals of SetUp.
        router = std::make_unique<CLogicMdl>([login, configuration](MODULE_ID id, CProcessBase* logic) -> CProcessBase* {
            if (id == MODULE_LOGIN)
                return new CLoginDeviceMdl(logic, login);
            if (id == MODULE_CONFIGURE)
                return new CConfigureMdl(logic, configuration);
            return new CIdleMdl(logic);
        });

        realPlay = std::make_unique<CRealPlayHandle>(context, *center);
        configure = std::make_unique<CConfigureHandle>(*center, realPlay.get(), CHandleTable::GetInstance());
        hub::HANDLE_SET set;
        set.configure = configure.get();
        // The links and the relay point at each other, so the relay's side is completed on the
        // next line. The real-time handle gets both through its host, which is set before the
        // dispatch thread starts.
        links = std::make_unique<hub::CHandleLinks>(hub, set, &relay);
        relay.links = links.get();
        HANDLE_HOST host;
        host.poster = links.get();
        host.relay = &relay;
        realPlay->SetHost(host);
        // An answer arrives together with the request it belongs to. A message without a request
        // is a notification that a module sent by itself.
        hub.SetReceiver(hub::Receiver::RealPlayHandle, [this](const COMMAND_MSG& msg, const COMMAND_MSG* request) {
            if (request != nullptr)
                realPlay->OnCommandResult(*request, msg);
            else
                realPlay->OnNotify(msg);
        });
        hub.RegisterCallbacks(router.get());
        // Started last of the bus parts, so that receiver, host and router callbacks are in place
        // before the first message is dispatched.
        hub.StartDispatchThread();

        // Each prompt is answered with 1 and its text kept, so no dialog waits for a user and a
        // test can check both what was asked and that nothing was.
        TipsDlg::SetAnswerer([this](TipsDlg& tips) {
            prompts.push_back(tips.Text());
            return 1;
        });
        link = std::make_unique<CHandleDecoderLink>(configure.get());
        page = std::make_unique<CTVWallPage>(nullptr, link.get());
        // Looked up by device id. The result is null when the layout holds no monitor for Hall.
        monitor = page->form().m_TVWall->decoderItems().value(kHallId);
        ASSERT_NE(monitor, nullptr);
    }

    void TearDown() override
    {
        if (sim == nullptr)
            return;
        // The order matters: with the dispatch thread stopped and the router detached and gone, no
        // new answers come in. The processEvents call then delivers what is already queued while
        // page, links and handles still exist. After that each object goes before the ones it was
        // built on: the page before its link, the links before the configuration handle, and that
        // before the real-time handle.
        hub.StopDispatchThread();
        hub.DetachRouter();
        router.reset();
        QCoreApplication::processEvents();
        page.reset();
        link.reset();
        // The receiver uses `realPlay` through the captured fixture, so it is removed before that
        // handle is destroyed.
        hub.ClearReceiver(hub::Receiver::RealPlayHandle);
        relay.links = nullptr;
        links.reset();
        configure.reset();
        realPlay.reset();
        // The answerer captures this fixture and would outlive it.
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        center->RemoveDeviceState(kHallId);
        sim->command("refuse Hall off");
    }

    // Lets the queued answers reach the page until `done` holds, within a bound.
    static bool WaitFor(const std::function<bool()>& done)
    {
        // Events are processed before the condition is checked, so an answer already queued counts
        // in the first round. The sleep of 10 ms leaves the other threads time to work between
        // rounds.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kWaitMs) {
            QCoreApplication::processEvents();
            if (done())
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    // The decoder logs in on its own, as every device does at start-up.
    bool LogInOnItsOwn()
    {
        // This only hands the device over. The outcome is seen in the data center, whose state for
        // Hall turns to online.
        realPlay->AddAutoLogin(kHallId);
        return WaitFor([this] { return center->GetDeviceState(kHallId) == core::kDeviceOnline; });
    }

    std::string Stat(const std::string& field) { return world->HallStat(field); }
    bool ShowsFourScreens() const
    {
        // Not the opposite of ShowsOneDisabledScreen: a monitor with one screen and an enabled
        // button satisfies neither.
        return monitor->screenCount() == 4 && monitor->divButton()->isEnabled() && monitor->divButton()->isChecked();
    }
    bool ShowsOneDisabledScreen() const
    {
        return monitor->screenCount() == 1 && !monitor->divButton()->isEnabled() && !monitor->divButton()->isChecked();
    }


    CDataCenter* center = CDataCenter::GetInstance();
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    // Declared before `context`, whose initializer takes the folder from it. In the same way `log`
    // comes before `relay`, and `context` before `hub`.
    coretest::TempTree programTree;
    CAppContext context{programTree.ProgramFolder()};
    handletest::CallLog log;
    LoginRelay relay{log};
    CCommandHub hub{context};
    std::unique_ptr<CLogicMdl> router;
    std::unique_ptr<CRealPlayHandle> realPlay;
    std::unique_ptr<CConfigureHandle> configure;
    std::unique_ptr<hub::CHandleLinks> links;
    std::unique_ptr<CHandleDecoderLink> link;
    std::unique_ptr<CTVWallPage> page;
    // Belongs to the page and is invalid once `page` is reset.
    CGridPanelItem* monitor = nullptr;
    std::vector<QString> prompts;
};

TEST_F(TvWallBusTest, ADecoderThatLogsInOnItsOwnShowsItsDivisionAndItsSecondScreenTakesATour)
{
    ASSERT_TRUE(ShowsOneDisabledScreen()) << "no division is known before the decoder logs in";
    ASSERT_EQ(Stat("div"), "2") << "devsim's decoder starts with the split view";
    ASSERT_TRUE(LogInOnItsOwn());
    ASSERT_TRUE(WaitFor([this] { return ShowsFourScreens(); })) << "its division was read after the login";
    EXPECT_EQ(center->GetOnlineDeviceValue(kHallId), 4);

    // Tour mode: the second screen is the decoder's second output.
    page->changeEditMode(EDITMODE_TOUR);
    const Ui_CTVWallPage& ui = page->form();
    // Screens count from 0, so screen 1 is output 1, the channel checked below. The answer needs
    // an event round to reach the page, which is why the form is still disabled right after the
    // press.
    widgettest::Press(monitor->screen(1), QPoint(3, 3));
    EXPECT_FALSE(ui.rightStack->isEnabled()) << "until the read is answered";
    ASSERT_TRUE(WaitFor([&ui] { return ui.rightStack->isEnabled(); }));
    EXPECT_EQ(page->currentChannel(), 1);
    ASSERT_EQ(ui.m_treeChannelList->topLevelItemCount(), 8) << "the decoder's seeded entries";

    tvwalltest::ApplyCamChannelTour(ui, 2);
    const std::string source = world->CamSource(2);
    // CamSource(2) ends in "/ch2", the third channel of Cam. The wait polls devsim itself, so it
    // passes only when the decoder has taken the record.
    ASSERT_TRUE(WaitFor([&] { return Stat("tour1") == source; })) << sim->command("stats Hall");
    EXPECT_EQ(Stat("tour0"), "0:none") << "only the second output was written";
    ASSERT_TRUE(WaitFor([this] { return !page->requestsPending(); })) << "the record is read back";
    EXPECT_EQ(monitor->screen(1)->text(), QStringLiteral("multiple"));

    // One screen: the decoder shows one output (mode 0); four again: the split view (mode 2).
    monitor->divButton()->click();
    // The monitor changes at once and the decoder later, so the screen count is checked directly
    // and devsim's value is waited for.
    EXPECT_EQ(monitor->screenCount(), 1);
    ASSERT_TRUE(WaitFor([this] { return Stat("div") == "0"; }));
    monitor->divButton()->click();
    EXPECT_EQ(monitor->screenCount(), 4);
    ASSERT_TRUE(WaitFor([this] { return Stat("div") == "2"; }));
    EXPECT_TRUE(prompts.empty());
}

TEST_F(TvWallBusTest, ASwitchOfADecoderThatDroppedAndRefusesToComeBackIsRevertedUntilItReturns)
{
    ASSERT_TRUE(LogInOnItsOwn());
    ASSERT_TRUE(WaitFor([this] { return ShowsFourScreens(); }));

    // Taken before the drop, so that a higher count afterwards proves a new refused login and not
    // an earlier one.
    const int failed = std::stoi(Stat("failed"));
    // Refusal is switched on before the drop. In the other order the decoder could be logged in
    // again before the test has seen it offline.
    ASSERT_EQ(sim->command("refuse Hall on"), "OK");
    ASSERT_EQ(sim->command("drop Hall"), "OK");
    ASSERT_TRUE(WaitFor([this] { return center->GetDeviceState(kHallId) != core::kDeviceOnline; }));
    ASSERT_TRUE(WaitFor([&] { return std::stoi(Stat("failed")) > failed; })) << "a login again was refused";
    ASSERT_TRUE(ShowsFourScreens()) << "nothing tells the monitor that its decoder went";

    monitor->divButton()->click();
    // No wait is needed: the prompt comes within the click itself, and by then the monitor has
    // gone back to one disabled screen.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], QStringLiteral("The device has been dropped or logined out!\nPlease login the device first!"));
    EXPECT_TRUE(ShowsOneDisabledScreen()) << "back to what is known of an offline decoder";
    EXPECT_EQ(Stat("div"), "2") << "nothing was sent";

    // Back on its own: the division is read again and the monitor follows it.
    ASSERT_EQ(sim->command("refuse Hall off"), "OK");
    // No login is asked for here. The repeated attempts bring the decoder back, and four screens
    // can only come from a division read after that login.
    ASSERT_TRUE(WaitFor([this] { return ShowsFourScreens(); }));
    EXPECT_EQ(center->GetDeviceState(kHallId), core::kDeviceOnline);
    EXPECT_EQ(prompts.size(), 1u);
}

}  // namespace
