// The main window offscreen: pages and tabs by rights, the hub's own receivers, the emitters'
// rules, and the close and logout questions. The bus stays unconnected.
#include "app/mainwnd/window/MainWidget.h"

#include "app/alarm/AlarmNoticeBar.h"
#include "app/alarm/AlarmNoticeForm.h"
#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/AlarmTexts.h"
#include "app/bus/handles/ProjectCommandHandler.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/devices/DeviceManagePage.h"
#include "app/emap/EMapEditPage.h"
#include "app/live/DisplayWidget.h"
#include "app/live/panel/RTMonitorOption.h"
#include "app/mainwnd/backup/Client.h"
#include "app/mainwnd/business/BusManagePage.h"
#include "app/mainwnd/MainTabs.h"
#include "app/mainwnd/window/ShutdownSteps.h"
#include "app/plans/MonitorPlanWidget.h"
#include "app/plans/MonitorTaskList.h"
#include "app/plans/PlanConstants.h"
#include "app/plans/StorePlanPage.h"
#include "app/plans/StorePlanTable.h"
#include "app/playback/PlayBackDlg.h"
#include "app/store/MonitorScheme.h"
#include "app/store/XmlBackUpManager.h"
#include "app/store/XmlBackupPeriodTimeManager.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"
#include "app/system/SystemManagePage.h"
#include "app/system/users/PersonnelManagePage.h"
#include "app/widgets/buttons/MyToolButton.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/MyToolBox.h"
#include "app/widgets/containers/RollingSubtitles.h"
#include "app/widgets/containers/TopMoveWiget.h"
#include "app/widgets/MessageDialog.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "app/widgets/TipsDlg.h"
#include "Jelvan.h"
#include "tests/app/bus/handles/HandleDoubles.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>

#include <cstring>
#include <memory>
#include <thread>

namespace {

using mainwnd::Page;

// Fixture that gives each test a loaded data center and answers the tip dialogs in code, so no
// question blocks the run. A test calls LogInAs before it builds the window, because tabs, devices
// and the login line are set up for the user known at construction.
class MainWidgetTest : public ::testing::Test {
protected:
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    // Texts of the tips raised so far, in order. Tests compare the list or its size to show that
    // no further question came up.
    std::vector<QString> prompts;
    // Given back for each tip: 0 declines, while the default 1 lets a close or a backup restart go
    // ahead.
    int answer = 1;

    void SetUp() override
    {
        CDataCenter* center = CDataCenter::GetInstance();
        loaded = std::make_unique<coretest::LoadedDataCenter>(*center);
        // Files looked up from the program folder now come from the test's own tree; a test can
        // still point the folder elsewhere before it builds the window.
        center->SetProgramFolder(loaded->Tree().ProgramFolder());
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts.push_back(prompt.Text());
            return answer;
        });
    }
    // An empty answerer drops the lambda that holds this fixture's pointer; otherwise a later tip
    // would write into a destroyed object.
    void TearDown() override { TipsDlg::SetAnswerer(TipsDlg::Answerer()); }

    // The user the window is built for.
    static void LogInAs(const char* name, int rights)
    {
        CDataCenter* center = CDataCenter::GetInstance();
        center->SetCurrentUserName(QLatin1String(name));
        // A bit mask: with rights 0 the user guard sees two tabs, and 1 << 1 adds one more.
        center->GetUserInfo()->UserPower = rights;
    }

    static COMMAND_MSG Notification(int code, int subType, int channel = 0)
    {
        // Zeroed first, so fields that a test leaves alone are 0 and the text fields are empty
        // strings.
        COMMAND_MSG msg{};
        msg.Kind = 2;
        msg.Code = code;
        msg.SubType = subType;
        msg.Channel = channel;
        return msg;
    }
};

TEST_F(MainWidgetTest, TabsFollowTheUsersRights)
{
    struct Row {
        const char* user;
        int rights;
        bool visible[mainwnd::kPageCount];
    };
    // The name admin shows all tabs even with rights 0. Another user with rights 0 keeps the first
    // and the last page, and bit 1 adds the second.
    const Row rows[] = {
        {"admin", 0, {true, true, true, true, true, true}},
        {"guard", 0, {true, false, false, false, false, true}},
        {"guard", 1 << 1, {true, true, false, false, false, true}},
    };
    for (const Row& row : rows) {
        // The fixture has run this once already; running it again gives each row newly loaded data
        // before its window is built.
        SetUp();
        LogInAs(row.user, row.rights);
        CMainWidget window(nullptr, false);
        for (int page = 0; page < mainwnd::kPageCount; ++page)
            EXPECT_EQ(!window.form().tabs[page]->isHidden(), row.visible[page]) << row.user << " page " << page;
    }
}

TEST_F(MainWidgetTest, StartsOnTheLiveViewWithTheUsersDevicesAndTheLoginLine)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    EXPECT_EQ(window.objectName(), QStringLiteral("CMainWidget"));
    EXPECT_EQ(window.size(), QSize(1010, 700));
    auto* panel = qobject_cast<CRTMonitorOption*>(window.CurrentOptionPage());
    ASSERT_NE(panel, nullptr);
    // The number comes from the loaded test data, so adding a device there changes it here.
    EXPECT_EQ(panel->DeviceCount(), 5);
    EXPECT_NE(qobject_cast<CDisplayWidget*>(window.CurrentCentrePage()), nullptr);
    EXPECT_EQ(window.CurrentTab(), window.form().tabs[mainwnd::kPageMonitor]);
    // The login line rolls in the notice bar on its next pass.
    window.form().m_alarmNoticeBar->slot_nextItem();
    EXPECT_EQ(window.form().m_alarmNoticeBar->RollingText(), QStringLiteral("Tip.Login System[admin]"));
}

// The playback tab works as a launcher: playback is a window of its own, so the centre page stays
// the same object and the check mark goes back to the monitor tab.
TEST_F(MainWidgetTest, PlaybackTabOpensItsWindowAndKeepsMonitorPressed)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    QWidget* centre = window.CurrentCentrePage();
    window.form().tabs[mainwnd::kPagePlayBack]->click();
    EXPECT_TRUE(window.PlaybackWindow()->isVisible());
    EXPECT_TRUE(window.form().tabs[mainwnd::kPageMonitor]->isChecked());
    EXPECT_FALSE(window.form().tabs[mainwnd::kPagePlayBack]->isChecked());
    EXPECT_EQ(window.CurrentCentrePage(), centre);
}

TEST_F(MainWidgetTest, CentrePagesAreBuiltOnceAndSwapped)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    // A child reports isVisible() only while its window is shown, so the visibility checks below
    // would be meaningless without this.
    window.show();
    window.form().tabs[mainwnd::kPageDevManage]->click();
    QWidget* devices = window.CurrentCentrePage();
    ASSERT_NE(qobject_cast<CDeviceManagePage*>(devices), nullptr);
    EXPECT_FALSE(window.form().OptionWidget->isVisible());
    window.form().tabs[mainwnd::kPageSystemManage]->click();
    EXPECT_NE(qobject_cast<CSystemManagePage*>(window.CurrentCentrePage()), nullptr);
    EXPECT_FALSE(devices->isVisible());
    EXPECT_FALSE(window.form().tabs[mainwnd::kPageDevManage]->isChecked());
    // The second visit must give back the pointer of the first one, which proves that the page was
    // hidden and kept, not rebuilt.
    window.form().tabs[mainwnd::kPageDevManage]->click();
    EXPECT_EQ(window.CurrentCentrePage(), devices);
    // Goes to the live view through the slot instead of a click. The option panel belongs to this
    // page and comes back with it.
    window.slot_ChangePage(mainwnd::kPageMonitor);
    EXPECT_NE(qobject_cast<CDisplayWidget*>(window.CurrentCentrePage()), nullptr);
    EXPECT_TRUE(window.form().OptionWidget->isVisible());
}

TEST_F(MainWidgetTest, FullScreenHidesTheTitleBarAndComesBack)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    window.show();
    // One button toggles both ways. While full screen lasts, maxBtn is disabled along with the
    // hidden title bar and option panel, and the button's text names the way back.
    window.form().m_btnFullScreen->click();
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_FALSE(window.form().topWiget->isVisible());
    EXPECT_FALSE(window.form().OptionWidget->isVisible());
    EXPECT_FALSE(window.form().maxBtn->isEnabled());
    EXPECT_EQ(window.form().m_btnFullScreen->text(), QStringLiteral("Tab.ExitFullScreen"));
    window.form().m_btnFullScreen->click();
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_TRUE(window.form().topWiget->isVisible());
    EXPECT_TRUE(window.form().OptionWidget->isVisible());
    EXPECT_TRUE(window.form().maxBtn->isEnabled());
    EXPECT_EQ(window.form().m_btnFullScreen->text(), QStringLiteral("Tab.FullScreen"));
}

// A maximise request is turned into a checked maxBtn and the geometry of the available screen
// area, while Qt's own maximised flag is taken off again. Because the flag is gone, the second
// identical setWindowState call counts as a new change and can toggle the window back.
TEST_F(MainWidgetTest, WindowManagerMaximiseGoesThroughTheMaximiseButton)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    window.show();
    const QRect normal = window.geometry();
    window.setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(window.form().maxBtn->isChecked());
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    // Asked again while maximised, the saved geometry comes back.
    window.setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(window.form().maxBtn->isChecked());
    EXPECT_EQ(window.geometry(), normal);
}

TEST_F(MainWidgetTest, NoticesOfTheBusBecomeOperationAndAlarmLines)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    QSignalSpy operations(&window, &CMainWidget::sig_InsertOperateInfo);
    QSignalSpy alarms(&window, &CMainWidget::sig_InsertAlarmInfo);

    // Code 5 covers both kinds of notice and the subtype tells them apart: 10 gives an operation
    // line with its text from Text1, 3 gives an alarm.
    COMMAND_MSG operation = Notification(5, 10);
    std::strcpy(operation.Text1, "Record started");
    window.Hub().DispatchMessage(operation);
    // Checked with no event loop in between: a dispatch on the window's own thread delivers before
    // it returns.
    ASSERT_EQ(operations.size(), 1);
    EXPECT_EQ(operations[0][1].toString(), QStringLiteral("Record started"));
    EXPECT_EQ(alarms.size(), 0);

    window.Hub().DispatchMessage(Notification(5, 3, 2));
    ASSERT_EQ(alarms.size(), 1);
    // The notice dialog lists the item; it goes back to the pool only when a trim drops it.
    EXPECT_NE(CAppContext::GetInstance()->FindAlarmNotice(alarms[0][0].toInt()), nullptr);
    // The newest notice rolls first: the alarm, then the operation line.
    window.form().m_alarmNoticeBar->slot_nextItem();
    window.form().m_alarmNoticeBar->slot_nextItem();
    EXPECT_EQ(window.form().m_alarmNoticeBar->RollingText(), QStringLiteral("Record started"));
}

// Notices from another thread reach the information dialog and the bar together, in order, and
// each still gives its own signal.
TEST_F(MainWidgetTest, NoticesOfAnotherThreadReachTheAlarmWidgetsInOrder)
{
    // Message n carries kFirstTime + n, so the time shown in the bar proves which notice is
    // rolling.
    constexpr int kFirstTime = 1700000000;
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    QSignalSpy operations(&window, &CMainWidget::sig_InsertOperateInfo);
    QSignalSpy alarms(&window, &CMainWidget::sig_InsertAlarmInfo);
    CAlarmNoticeWidget* dialog = window.AlarmNoticeDialog();
    ASSERT_NE(dialog, nullptr);
    // A baseline, so the later check counts the five new alarms whatever the list held before.
    const int listedBefore = dialog->Lists().AlarmCount();
    // The event loop runs below; the rotation turns only by hand.
    CAlarmNoticeBar* bar = window.form().m_alarmNoticeBar;
    bar->Rolling()->stop();
    // Joined at once, so the window outlives the thread's use of it and all six notices are handed
    // over before the event loop runs.
    std::thread([&window] {
        for (int n = 0; n < 6; ++n) {
            // Message 4 is the operation and 0 to 3 and 5 are alarms. With the operation placed
            // between alarms, a bar that mixed up the order of the two kinds would show the wrong
            // line below.
            COMMAND_MSG msg = n == 4 ? Notification(5, 10) : Notification(5, 3, n);
            msg.Param5 = kFirstTime + n;
            if (n == 4)
                std::strcpy(msg.Text1, "Record started");
            window.Hub().DispatchMessage(msg);
        }
    }).join();
    // The thread has finished, yet nothing has arrived: a dispatch from another thread leaves the
    // notices waiting until the window's own thread runs its event loop.
    EXPECT_EQ(alarms.size(), 0);
    // qWait runs that event loop. The limit of ten seconds turns a lost notice into a failed check
    // instead of an endless loop.
    for (QDeadlineTimer limit(10000); alarms.size() < 5 && !limit.hasExpired();)
        QTest::qWait(5);
    ASSERT_EQ(alarms.size(), 5);
    ASSERT_EQ(operations.size(), 1);
    EXPECT_EQ(dialog->Lists().AlarmCount(), listedBefore + 5);
    // The newest rolls first: the last alarm (of no known device: its time alone), then the
    // operation line.
    bar->slot_nextItem();
    EXPECT_EQ(bar->RollingText(), QStringLiteral(" %1 ").arg(alarms::TimeOfDay(kFirstTime + 5)));
    bar->slot_nextItem();
    EXPECT_EQ(bar->RollingText(), QStringLiteral("Record started"));
}

TEST_F(MainWidgetTest, VolumeReachesOnlyTheCurrentWindowWithSound)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    CAppContext* context = CAppContext::GetInstance();
    CPlayWndInfo* cell = context->GetWndInfo(3);
    ASSERT_NE(cell, nullptr);
    // The cell shows channel 0 of device 1 with sound on, the same device and channel as the
    // message below. That leaves the active window and the sound flag to decide the outcome.
    cell->nState = 1;
    cell->nDevID = 1;
    cell->nChannelNo = 0;
    cell->bSoundOn = true;
    QSignalSpy volume(&window, &CMainWidget::sig_SetAudioVoice);
    // The volume travels in SubType: the 40 given here comes out as the first argument of the
    // signal.
    COMMAND_MSG msg = Notification(12, 40, 0);
    msg.DeviceID = 1;

    // The message fits cell 3, but window 4 is the active one, so it is dropped. Making 3 active
    // lets the same message through.
    context->m_nActiveLiveWnd = 4;
    window.Hub().DispatchMessage(msg);
    EXPECT_EQ(volume.size(), 0);
    context->m_nActiveLiveWnd = 3;
    window.Hub().DispatchMessage(msg);
    ASSERT_EQ(volume.size(), 1);
    EXPECT_EQ(volume[0][0].toInt(), 40);
    // The window is still the active one, but without sound the count has to stay at 1.
    cell->bSoundOn = false;
    window.Hub().DispatchMessage(msg);
    EXPECT_EQ(volume.size(), 1);
    // The cells and the active window live in the application-wide context and outlast this
    // window, so they are reset for the tests that follow.
    cell->nState = 0;
    context->m_nActiveLiveWnd = 0;
}

TEST_F(MainWidgetTest, DecodePasswordPromptGoesToTheLiveWindow)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    QSignalSpy messages(&window, &CMainWidget::sig_SetWndMessage);
    // Channel holds a window number for this code, not a device channel: the 5 comes back as the
    // first argument of the signal.
    window.Hub().DispatchMessage(Notification(13, 0, 5));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toInt(), 5);
    EXPECT_EQ(messages[0][1].toInt(), 0);
    EXPECT_EQ(messages[0][2].toString(), QStringLiteral("Tip.Please input right decode password!"));
    // A playback cell has no live message.
    window.Hub().DispatchMessage(Notification(13, 0, 70));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(MainWidgetTest, EmittersFollowTheirRules)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    // With 16 windows shown, 20 is out of range and falls back to window 0, while 7 passes
    // unchanged.
    CAppContext::GetInstance()->m_nShownLiveWnds = 16;
    QSignalSpy active(&window, &CMainWidget::sig_setActiceWnd);
    window.SetActiveWnd(20);
    window.SetActiveWnd(7);
    ASSERT_EQ(active.size(), 2);
    EXPECT_EQ(active[0][0].toInt(), 0);
    EXPECT_EQ(active[1][0].toInt(), 7);

    QSignalSpy tips(&window, &CMainWidget::sig_showTipMessage);
    // With false as the second argument the text is not passed on as a tip signal.
    window.ShowTipMessage(QStringLiteral("saved"), false);
    EXPECT_EQ(tips.size(), 0);

    QSignalSpy live(&window, &CMainWidget::sig_resetWnd);
    QSignalSpy alarm(&window, &CMainWidget::sig_resetAlarmWnd);
    // The second argument tells the kind of window. Three calls give one live and one alarm reset,
    // so one of the three kinds has to be ignored.
    window.ResetWnd(2, 0);
    window.ResetWnd(2, 1);
    window.ResetWnd(2, 5);
    EXPECT_EQ(live.size(), 1);
    EXPECT_EQ(alarm.size(), 1);
}

TEST_F(MainWidgetTest, CancelledCloseAndLogoutKeepTheWindow)
{
    // Automatic login must be on in the file before LoadConfig reads it; otherwise the final check
    // for false would prove nothing.
    loaded->Tree().Write(QStringLiteral("User/Config.ini"), "[Login]\nUser=admin\nAutoLogin=true\n");
    LogInAs("admin", 0);
    CDataCenter::GetInstance()->LoadConfig();
    CMainWidget window(nullptr, false);
    window.show();
    answer = 0;

    EXPECT_FALSE(window.on_closeBtn_clicked());
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], QStringLiteral("Tip.Are you sure to Shutdown?"));
    EXPECT_TRUE(window.isVisible());

    QAction logout;
    // slot_ButtonClick chooses what to do by the number in the action's data, so a bare QAction
    // without text or menu is enough. 410 is logout.
    logout.setData(410);
    window.slot_ButtonClick(&logout);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1], QStringLiteral("Tip.Are you sure to Logout?"));
    EXPECT_TRUE(window.isVisible());
    // Automatic login went off before the question and stays off.
    const auto autoLogin = [this](const char* file) {
        // Reads the setting back from the ini file, so the check covers what was stored and not
        // the data center's copy in memory.
        return QSettings(loaded->Tree().Path(QLatin1String(file)), QSettings::IniFormat)
            .value(QStringLiteral("Login/AutoLogin"))
            .toBool();
    };
    EXPECT_FALSE(autoLogin("User/Config.ini"));
}

TEST_F(MainWidgetTest, MissingUserFolderLeavesAWindowWithoutPages)
{
    // Without a user folder the constructor raises one tip and builds neither a centre page nor a
    // playback window. Both accessors then return null, so code that uses them has to allow for
    // it.
    coretest::TempTree bare;
    CDataCenter::GetInstance()->SetProgramFolder(bare.ProgramFolder());
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], QStringLiteral("Tip.Can't find the user!"));
    EXPECT_EQ(window.CurrentCentrePage(), nullptr);
    EXPECT_EQ(window.PlaybackWindow(), nullptr);
}

TEST_F(MainWidgetTest, ShutdownRunsInItsOrderWithTheDataCenterLast)
{
    LogInAs("admin", 0);
    std::vector<std::string> steps;
    {
        // The inner scope destroys the window before the list is compared, so a step repeated by
        // the destructor would show up too.
        CMainWidget window(nullptr, false);
        mainwnd::SetShutdownObserver([&steps](const char* name) { steps.push_back(name); });
        Jelvan* cpu = window.CpuUsage();
        ASSERT_NE(cpu, nullptr);
        EXPECT_TRUE(cpu->IsMeasuring());
        window.CloseAllWork();
        // Measuring has already ended when CloseAllWork returns; nothing is left for the event
        // loop to finish.
        EXPECT_FALSE(cpu->IsMeasuring());
        window.CloseAllWork();  // once only
    }
    // The observer refers to the local list, so it is removed before the list goes out of scope.
    mainwnd::SetShutdownObserver({});
    // The comparison is exact: a step added, renamed or moved in the shutdown needs the same
    // change here. The dispatch thread ends before the handles are taken down, and the alarm log
    // closes while the data center is still there.
    EXPECT_EQ(steps, (std::vector<std::string>{"alarm video timer", "cpu usage", "alarm thread", "playback windows", "tour", "router",
                                               "dispatch thread", "handle links", "alarm handle", "playback handle", "real-play handle", "decode pool",
                                               "configure handle", "device models", "local record index",
                                               "sdk manager", "alarm log", "data center"}));
}

TEST_F(MainWidgetTest, CpuUsageStartsAtItsPlaceAndFollowsTheStatusBarToTheCorner)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    Jelvan* cpu = window.CpuUsage();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->parentWidget(), &window);
    // The starting place is fixed and not yet the corner: the right edge lies at 800 + 180 = 980
    // and the bottom at 665 + 25 = 690, inside a window of 1010 by 700.
    EXPECT_EQ(cpu->geometry(), QRect(800, 665, 180, 25));
    window.show();
    window.resize(1200, 800);
    // The label moves in answer to layout and resize events, so these must be handled before its
    // place is read.
    QApplication::processEvents();
    // For 1200 by 800 this gives the position 1020, 775, so the label now touches the right and
    // bottom edges.
    EXPECT_EQ(cpu->geometry(), QRect(1200 - 180, 800 - 25, 180, 25));
}

TEST_F(MainWidgetTest, BusinessTabHostsTheToolBoxOfTheUsersTools)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    window.form().tabs[mainwnd::kPageBusinessManage]->click();
    auto* page = qobject_cast<CBusManagePage*>(window.CurrentCentrePage());
    ASSERT_NE(page, nullptr);
    // The administrator holds every right but decoder management.
    EXPECT_EQ(page->toolBox()->count(), 4);
    // The box opens on its first tool, and the page shown beside it must belong to that tool.
    EXPECT_EQ(page->toolBox()->currentIndex(), 0);
    EXPECT_EQ(page->currentPage(), static_cast<QWidget*>(page->storePlanPage()));
}

TEST_F(MainWidgetTest, UserChangesRefillTheUsersOfTheLogSearch)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    auto* notices = window.findChild<CAlarmNoticeWidget*>();
    ASSERT_NE(notices, nullptr);
    QComboBox* users = notices->Form()->m_cmbUser;
    // The tab is opened first so that the personnel page exists when findChild looks for it.
    window.form().tabs[mainwnd::kPagePersonnelManage]->click();
    auto* personnel = window.findChild<CPersonnelManagePage*>();
    ASSERT_NE(personnel, nullptr);
    USER_LIST_ITEM added;
    std::strcpy(added.UserName, "night");
    ASSERT_GE(CDataCenter::GetInstance()->GetUserList()->AddUser(added), 0);
    // Adding to the user list does not touch the combo box by itself. The check before the signal
    // makes sure that the refill is due to the signal and not to the list.
    EXPECT_EQ(users->findText(QStringLiteral("night")), -1);
    emit personnel->sig_usersChanged();
    EXPECT_GE(users->findText(QStringLiteral("night")), 0);
}

TEST_F(MainWidgetTest, LogoLeftPartOpensTheVersionBoxAndMenuEntriesRunTheirDialogs)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    window.show();
    QString seen;
    // Queues a look at the active modal widget, to run inside the event loop of the dialog that
    // the next call opens. It notes the dialog's object name and ends it; without that, the call
    // would never return.
    const auto closeModal = [&seen] {
        QTimer::singleShot(0, [&seen] {
            QWidget* modal = QApplication::activeModalWidget();
            seen = modal != nullptr ? modal->objectName() : QString();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(1);
        });
    };
    closeModal();
    // The logo goes by the position of the click: at x = 50 it opens the version box, at x = 250
    // it does nothing.
    QTest::mouseClick(window.form().TextLogoWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_EQ(seen, QStringLiteral("VersionDlg"));
    seen.clear();
    // No closer is queued this time, so a box opened by this click would stay open and hold the
    // test here.
    QTest::mouseClick(window.form().TextLogoWidget, Qt::LeftButton, Qt::NoModifier, QPoint(250, 10));
    EXPECT_TRUE(seen.isEmpty());

    for (const auto& [data, name] : {std::pair<int, const char*>{411, "ChangePW"}, {412, "LockDlg"}}) {
        QAction action;
        action.setData(data);
        // Queued again for each entry, since one single shot serves one dialog.
        closeModal();
        window.slot_ButtonClick(&action);
        EXPECT_EQ(seen, QLatin1String(name));
    }
}

TEST_F(MainWidgetTest, TheOneSecondTickAsksLoggedInDevicesForTheTimeOncePerDay)
{
    // The check is due at 02:00:00 and the clock set below stands at 02:00:01, one second past it.
    loaded->Tree().Write(QStringLiteral("User/admin/Config.ini"), "[Time]\nisCheck=3\nCheckTime=02:00:00\n");
    LogInAs("admin", 0);
    CDataCenter::GetInstance()->LoadConfig();
    // A login handle other than 0 marks the device as logged in. Device 1 gets one here and is the
    // one expected to be asked.
    CDataCenter::GetInstance()->EditDevice(1, [](DEVICE_INFO& d) { d.LoginHandle = 4; });
    CMainWidget window(nullptr, false);
    std::vector<int> asked;
    // Replaces both the clock and the sender, so the result depends neither on the real time of
    // day nor on the unconnected bus.
    window.SetTimeCheck([] { return QDateTime(QDate(2026, 12, 14), QTime(2, 0, 1)); },
                        [&asked](COMMAND_MSG* msg) {
                            // Other commands that the tick may send are accepted with 0 as well,
                            // but do not count.
                            if (msg->Code == 276)
                                asked.push_back(msg->DeviceID);
                            return 0;
                        });
    // Sent straight to the window, so no second has to pass. Both ticks see the same time, which
    // is due; only the rule of once per day keeps the second from asking again.
    QTimerEvent tick(1);
    QApplication::sendEvent(&window, &tick);
    QApplication::sendEvent(&window, &tick);
    EXPECT_EQ(asked, (std::vector<int>{1}));
}

TEST_F(MainWidgetTest, CloseWaitsForTheBackupProgramAndTakesOneCloseAtATime)
{
    QTemporaryDir folder;
    // The test runs the real backup program, copied from the staged build, so TAVREN_STAGE_DIR has
    // to be set.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TAVREN_STAGE_DIR") + QStringLiteral("/bin/Halcor3"),
                            folder.filePath(QStringLiteral("Halcor3"))));
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    BackupClientSettings settings = BackupClientSettings::Defaults();
    settings.programFolder = folder.path();
    window.UseBackupClient(settings);
    QSignalSpy states(&window, &CMainWidget::sig_BackStatusChange);
    APP_RUN_STATE& run = CAppContext::GetInstance()->m_runState;

    window.StartBackup(true);
    // The state is 2 once the program has been started by hand and must be back at 0 after the
    // close below.
    EXPECT_EQ(run.nBackupState, 2);
    EXPECT_EQ(states.count(), 1);
    CClient* client = window.BackupClient();
    ASSERT_TRUE(client->HasProcess());
    // A program just started may not accept connections yet, so the attempt is repeated until one
    // succeeds or ten seconds are over.
    ASSERT_TRUE(QTest::qWaitFor([client] { return client->ConnectToServer(); }, 10000));
    // Ends the trial connection but not the process, which the next call must still find running.
    client->slot_OnDisconnect();
    window.StartBackup(false);  // runs already: nothing
    EXPECT_EQ(states.count(), 1);

    window.show();
    // Starts as true, so that nothing but a refused second close can turn it false.
    bool second = true;
    bool sawWaitBox = false;
    QTimer poll;
    // The first close runs an event loop while it waits for the backup program, and this timer
    // fires inside it. Once the wait box is visible, the handler tries to close again from within
    // the first close.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!sawWaitBox && client->WaitBox() != nullptr && client->WaitBox()->isVisible()) {
            // Set before the nested call, so a tick that comes during that call does not try yet
            // another close.
            sawWaitBox = true;
            second = window.on_closeBtn_clicked();
        }
    });
    poll.start(5);
    EXPECT_TRUE(window.on_closeBtn_clicked());
    poll.stop();
    EXPECT_TRUE(sawWaitBox);
    EXPECT_FALSE(second);
    // One question in all: the second close was turned away before it could ask.
    EXPECT_EQ(prompts, (std::vector<QString>{QStringLiteral("Tip.Are you sure to Shutdown?")}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(run.nBackupState, 0);
    EXPECT_FALSE(client->HasProcess());
    // The run state belongs to the application, not to the window, so the pending quit is cleared
    // for later tests.
    run.bQuitPending = false;
}

TEST_F(MainWidgetTest, ASavedRecordingPlanRestartsTheBackupProgramWhichReadsIt)
{
    // The backup program runs from the program folder and reads the user's plans beside it.
    const QString bin = loaded->Tree().ProgramFolder();
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TAVREN_STAGE_DIR") + QStringLiteral("/bin/Halcor3"),
                            bin + QStringLiteral("/Halcor3")));
    const QString trace = loaded->Tree().Path(QStringLiteral("halcor3-trace.txt"));
    // Tells the backup program where to write what it reads. It must be set before StartBackup,
    // because a child process takes over the environment at its start.
    qputenv("HALCOR3_TRACE", trace.toLocal8Bit());
    CDataCenter* center = CDataCenter::GetInstance();
    // Both plan managers take their files from the admin folder, which belongs to the user logged
    // in below.
    center->GetBackupManager()->LoadFile(loaded->Tree().Path(QStringLiteral("User/admin/backup.xml")).toUtf8().constData());
    center->GetBackupPeriodManager()->LoadFile(
        loaded->Tree().Path(QStringLiteral("User/admin/backupPeriod.xml")).toUtf8().constData());
    LogInAs("admin", 0);

    CMainWidget window(nullptr, false);
    BackupClientSettings settings = BackupClientSettings::Defaults();
    settings.programFolder = bin;
    window.UseBackupClient(settings);
    window.StartBackup(true);
    CClient* client = window.BackupClient();
    ASSERT_TRUE(client->HasProcess());
    ASSERT_TRUE(QTest::qWaitFor([client] { return client->ConnectToServer(); }, 10000));
    const auto readBlocks = [&trace] {
        QFile file(trace);
        // A read that found no plans leaves an empty part, which the split skips, so the size
        // counts reads that had content. A file not yet written gives an empty list as well; that
        // is why the first wait also asks whether the file exists.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QStringLiteral("read\n"), Qt::SkipEmptyParts)
                                              : QStringList();
    };
    // At start it found no plans.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readBlocks().isEmpty() && QFile::exists(trace); }, 10000));

    // Gate's channel 2 and Monday 08:00-20:00, saved on the business page; OK restarts.
    window.form().tabs[mainwnd::kPageBusinessManage]->click();
    auto* business = qobject_cast<CBusManagePage*>(window.CurrentCentrePage());
    ASSERT_NE(business, nullptr);
    CStorePlanPage* page = business->storePlanPage();
    QStandardItemModel model;
    // Stands in for an entry of the device tree: device 1, channel index 1, which is channel 2
    // when counted from 1. The model owns the item once it is appended.
    auto* node = new CTreeNodeItem(treenode::kNodeChannel, 1, 1);
    // The address of the node is stored as an integer under kNodeRole, the form in which the slot
    // looks it up from the index.
    node->setData(qlonglong(reinterpret_cast<quintptr>(node->node())), treenode::kNodeRole);
    model.appendRow(node);
    page->slot_DbClickDeviceTree(model.index(0, 0));
    // Day 1 is Monday. In seconds of the day the section runs from 8 * 3600 = 28800 to 20 * 3600 =
    // 72000, the two numbers expected in the trace.
    page->grid()->GetPlan(false)->Day[1][0] = TIME_SECTION{0, 8, 0, 0, 20, 0, 0};
    // Saving asks whether to restart the backup program. The default answer 1 agrees, and the
    // restarted program then reads the new plan.
    page->slot_SaveStoragePlan();
    EXPECT_EQ(prompts, std::vector<QString>{QString::fromUtf8(plans::kRestartBackupQuestion)});

    ASSERT_TRUE(QTest::qWaitFor([&] { return readBlocks().size() == 1; }, 10000)) << readBlocks().join('|').toStdString();
    EXPECT_EQ(readBlocks().first(), QStringLiteral("channel 1:1:2\nperiod 1 28800-72000\n"));

    window.StopBackup();
    // StopBackup does not wait for the process to end, so its exit is awaited before the files go
    // away with the fixture.
    EXPECT_TRUE(QTest::qWaitFor([client] { return !client->HasProcess(); }, 10000));
    // Environment variables last for the whole test process, and later tests should not trace into
    // this file.
    qunsetenv("HALCOR3_TRACE");
}

// Items below `item`, at any depth.
int CountItems(const QStandardItem* item)
{
    // Each child counts as itself plus what lies below it, and the item passed in is left out: a
    // root with one device of four channels gives 5, an empty root 0.
    int count = 0;
    for (int row = 0; row < item->rowCount(); ++row)
        count += 1 + CountItems(item->child(row));
    return count;
}

// The codes of what the live-view handle posts while it lives: it records instead of posting.
class LivePostRecorder {
public:
    LivePostRecorder() : m_saved(CRealPlayHandle::GetInstance()->Host())
    {
        // Works on a copy of the current host and exchanges the poster alone, so the other members
        // keep their values.
        HANDLE_HOST host = m_saved;
        host.poster = &m_poster;
        CRealPlayHandle::GetInstance()->SetHost(host);
    }
    // Runs before m_poster is destroyed, so the handle does not keep a pointer to it.
    ~LivePostRecorder() { CRealPlayHandle::GetInstance()->SetHost(m_saved); }
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        // Take hands the messages over and clears them, so each call returns what was posted since
        // the last one. The tests rely on this to tell two steps apart.
        for (const COMMAND_MSG& msg : m_poster.Take())
            codes.push_back(msg.Code);
        return codes;
    }

private:
    HANDLE_HOST m_saved;
    handletest::RecordingPoster m_poster;
};

TEST_F(MainWidgetTest, TheSharedDeviceModelFollowsTheMediator)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    CMyDeviceListModel* model = CMyDeviceListModel::GetInstance();
    const int before = CountItems(model->invisibleRootItem());
    ASSERT_GT(before, 0);
    CDataCenter* center = CDataCenter::GetInstance();
    DEVICE_INFO* stored = center->FirstDevice();
    ASSERT_NE(stored, nullptr);
    // FirstDevice hands out a reference that has to be released. The copy lets the test give it
    // back before the device itself is deleted.
    const DEVICE_INFO device = *stored;
    stored->Release();
    window.DeleteDevice(device);
    // The items below the device go with it, so the check asks for fewer items and not for exactly
    // one less.
    EXPECT_LT(CountItems(model->invisibleRootItem()), before);
}

// The information dialog's device list follows what the device pages add, rename and delete
// through the main window.
TEST_F(MainWidgetTest, TheAlarmDialogsDeviceListFollowsTheMediator)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    ASSERT_NE(window.AlarmNoticeDialog(), nullptr);
    const QComboBox* devices = window.AlarmNoticeDialog()->Form()->m_cmbDevice;
    CDataCenter* center = CDataCenter::GetInstance();
    // FindDevice hands out a reference too, so the helper copies the record and releases it at
    // once. The id must exist in the test data.
    auto copyOf = [center](int id) {
        DEVICE_INFO* stored = center->FindDevice(id);
        DEVICE_INFO copy = *stored;
        stored->Release();
        return copy;
    };

    DEVICE_INFO added = copyOf(1);
    // Cleared so that the new entry does not claim the id of device 1, from which it was copied.
    added.ID = 0;
    std::strcpy(added.DevName, "Porch");
    std::strcpy(added.Adress, "10.0.0.77");
    ASSERT_EQ(window.AddDevice(added), 0);
    EXPECT_NE(devices->findText(QStringLiteral("Porch")), -1);

    DEVICE_INFO renamed = copyOf(1);
    std::strcpy(renamed.DevName, "Gate West");
    ASSERT_EQ(window.ModifyDevice(renamed), 0);
    // Entries carry the device id as data. The search goes by id because the text is the very
    // thing that changes.
    ASSERT_NE(devices->findData(1), -1);
    EXPECT_EQ(devices->itemText(devices->findData(1)), QStringLiteral("Gate West"));

    window.DeleteDevice(copyOf(4));
    EXPECT_EQ(devices->findData(4), -1);
}

TEST_F(MainWidgetTest, TheUserPageRefreshesTheAlarmDialogsUserChoice)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    window.form().tabs[mainwnd::kPagePersonnelManage]->click();
    auto* page = qobject_cast<CPersonnelManagePage*>(window.CurrentCentrePage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(window.AlarmNoticeDialog(), nullptr);
    const QComboBox* users = window.AlarmNoticeDialog()->Form()->m_cmbUser;
    USER_LIST_ITEM carol;
    std::strcpy(carol.UserName, "carol");
    ASSERT_GT(CDataCenter::GetInstance()->GetUserList()->AddUser(carol), 0);
    EXPECT_EQ(users->findText(QStringLiteral("carol")), -1);
    // The list already holds the new user, but the dialog's choice follows when the page announces
    // the change.
    emit page->sig_usersChanged();
    EXPECT_NE(users->findText(QStringLiteral("carol")), -1);
}

TEST_F(MainWidgetTest, ALoggedInDeviceAsksForItsScreenDivision)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    window.NotifyDeviceLogined(1);
    // The probe is posted to learn the running number. PostCommand fills in Seq, and the request
    // made just before has the number below: if the probe gets 8, the screen division request is
    // parked under 7.
    COMMAND_MSG probe{};
    window.PostCommand(&probe);
    COMMAND_MSG parked{};
    ASSERT_EQ(CAppContext::GetInstance()->TakePendingRequest(probe.Seq - 1, &parked), 0);
    EXPECT_EQ(parked.Code, CMD_GET_SCREEN_DIV);
    EXPECT_EQ(parked.DeviceID, 1);
}

TEST_F(MainWidgetTest, SoundFollowsTheActiveLiveWindow)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    CAppContext* context = CAppContext::GetInstance();
    CPlayWndInfo* cell = context->GetWndInfo(3);
    ASSERT_NE(cell, nullptr);
    cell->nState = 1;
    cell->nDevID = 1;
    cell->bSoundOn = true;
    // Made after the window and so destroyed before it: the real host is back in place by the time
    // the window shuts down.
    LivePostRecorder posts;

    window.slot_onActiveWnd(3);
    EXPECT_EQ(context->m_nActiveLiveWnd, 3);
    EXPECT_EQ(posts.Codes(), (std::vector<int>{CMD_OPEN_SOUND, CMD_GET_VOLUME}));
    // Window 3 is active already. The first Codes() call emptied the recorder, so an empty list
    // shows that repeating the choice posts nothing.
    window.slot_onActiveWnd(3);
    EXPECT_TRUE(posts.Codes().empty());
    // The grid's own active-window change goes the same way.
    auto* display = qobject_cast<CDisplayWidget*>(window.CurrentCentrePage());
    ASSERT_NE(display, nullptr);
    // The grid first moves away to window 0, which has no sound, because choosing the active
    // window again would post nothing.
    display->slot_setActiveWnd(0);
    display->slot_setActiveWnd(3);
    EXPECT_EQ(posts.Codes(), (std::vector<int>{CMD_OPEN_SOUND, CMD_GET_VOLUME}));

    // Of the three calls just the first has both conditions, the active window and sound switched
    // on. Window 4 is not active, and the last call finds the sound off.
    window.slot_setDecVoice(3, 6);
    window.slot_setDecVoice(4, 6);
    cell->bSoundOn = false;
    window.slot_setDecVoice(3, 6);
    EXPECT_EQ(posts.Codes(), std::vector<int>{CMD_SET_VOLUME});
    // The shared cell and the active window are put back for the tests that follow.
    cell->nState = 0;
    context->m_nActiveLiveWnd = 0;
}

TEST_F(MainWidgetTest, WindowCountReachesTheLiveGrid)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    // Two different counts, so a value left over in the shared context cannot satisfy both checks.
    window.slot_changeWndNum(9);
    EXPECT_EQ(CAppContext::GetInstance()->m_nShownLiveWnds, 9);
    window.slot_changeWndNum(16);
    EXPECT_EQ(CAppContext::GetInstance()->m_nShownLiveWnds, 16);
}

TEST_F(MainWidgetTest, TourMenuStartsAndStopsATour)
{
    LogInAs("admin", 0);
    CMainWidget window(nullptr, false);
    XMLMonitorScheme* scheme = CDataCenter::GetInstance()->GetMonitorScheme();
    ASSERT_NE(scheme, nullptr);
    // Added before the menu is opened, so that the task is there when its entries are made.
    ASSERT_NE(scheme->AddTask("Night", 4), nullptr);
    CMyToolButton button(QStringLiteral("Tour"), nullptr);
    button.setCheckable(true);
    APP_RUN_STATE& run = CAppContext::GetInstance()->m_runState;

    // The same slot serves both ways: with no tour running it opens a menu of tasks, and while one
    // runs it stops that tour.
    window.slot_TourTaskChanged(&button);
    auto* menu = window.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QAction* night = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Night"))
            night = action;
    }
    ASSERT_NE(night, nullptr);
    // Picking an entry starts the tour. The shared run state, the button and the runner must all
    // agree on it, and again after the stop.
    window.slot_MenuTrigger(night);
    EXPECT_EQ(run.nTourRunning, 1);
    EXPECT_EQ(run.strTaskName, QByteArray("Night"));
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(CProjectCommandHandler::GetInstance()->Runner().isRunning());

    window.slot_TourTaskChanged(&button);
    EXPECT_EQ(run.nTourRunning, 0);
    EXPECT_TRUE(run.strTaskName.isEmpty());
    EXPECT_FALSE(button.isChecked());
    EXPECT_FALSE(CProjectCommandHandler::GetInstance()->Runner().isRunning());
    menu->close();
}

}  // namespace
