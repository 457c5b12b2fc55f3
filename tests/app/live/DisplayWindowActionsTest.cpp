// What the operator does on one live window, offscreen over recorded posts: the window menu and
// its actions, mouse PTZ, the region rectangle and zoom, dragging one window onto another,
// double clicks and the record-all buttons.
#include "tests/app/live/DisplayTestBench.h"

#include "app/bus/handles/WindowKeys.h"
#include "app/devices/DialogRunner.h"
#include "app/devices/VideoGroupAddDialog.h"
#include "app/live/LiveConstants.h"
#include "app/store/XmlUserInfo.h"

#include <QComboBox>
#include <QDir>

#include <cstring>
#include <vector>

namespace {

using livetest::DisplayWidgetTest;
using livetest::PromptAnswers;

// The bus carries a point inside a text field as raw bytes: the first eight are two native 32-bit
// integers, x and then y. They are copied out with memcpy because a char array may not be read
// through an int32_t pointer; the field is not a printable string here.
QPoint PointIn(const char (&field)[BUS_TEXT_SIZE])
{
    int32_t xy[2];
    std::memcpy(xy, field, sizeof xy);
    return QPoint(xy[0], xy[1]);
}

// The order of the entries is kept, so comparing the result with a list checks the position of
// each entry as well as its presence.
std::vector<int> MenuCodes(const std::vector<live::LIVE_WINDOW_MENU_ENTRY>& entries)
{
    std::vector<int> codes;
    for (const auto& entry : entries)
        codes.push_back(entry.code);
    return codes;
}

class DisplayWindowActionsTest : public DisplayWidgetTest {
protected:
    // The mask replaces the whole UserPower value, so a right that is not in it is lost: 0 takes
    // the PTZ right away, and 1 << live::kRightPtz grants that one alone. Tests that never call
    // this run with the bench's own user, for whom the PTZ entry is offered.
    void LogInAsOperator(int rights)
    {
        bench.center.SetCurrentUserName(QStringLiteral("op"));
        bench.center.GetUserInfo()->UserPower = rights;
    }

    // A manual-record folder set or not; the handle reads it before recording.
    void RecordFolder(bool set)
    {
        // The folder lies below the bench's program folder and is created before the setting names
        // it. An unset folder is stored as an empty string.
        const QString folder = set ? bench.tree.ProgramFolder() + QStringLiteral("/rec") : QString();
        if (set)
            QDir().mkpath(folder);
        bench.center.GetConfig().Modify([&folder](CONFIG_INFO& c) { c.storage.strManualRecordPath = folder; });
    }
};

TEST_F(DisplayWindowActionsTest, MenuFollowsTheWindowDeviceAndSettings)
{
    // Device 1 is GT (no region), device 4 is protocol 10.
    bench.ShowLive(2, 1, 0);
    // The arguments are window, device and channel: window 3 shows device 4, channel 1, which is
    // the "4:1" used as the recording key further down.
    bench.ShowLive(3, 4, 1);
    EXPECT_EQ((std::vector<int>{2, 6, 0, 4, 5}), MenuCodes(display->WindowMenuFor(2)));
    EXPECT_EQ((std::vector<int>{2, 3, 6, 0, 4, 5}), MenuCodes(display->WindowMenuFor(3)));
    bench.center.GetConfig().Modify([](CONFIG_INFO& c) { c.bVideoGroup = true; });
    EXPECT_EQ((std::vector<int>{2, 3, 6, 0, 4, 5, 7}), MenuCodes(display->WindowMenuFor(3)));
    bench.center.SetManualRecordState("4:1", 1);
    // Index 2 is the record entry, code 6 in the list {2, 3, 6, ...}. The recording state belongs
    // to the device and channel, not to the window, yet it changes this window's text.
    EXPECT_STREQ("Dis.Stop Record", display->WindowMenuFor(3)[2].key);
    // Without the PTZ right there is no mouse PTZ entry.
    LogInAsOperator(0);
    EXPECT_EQ((std::vector<int>{3, 6, 0, 4, 5, 7}), MenuCodes(display->WindowMenuFor(3)));
    // Idle windows and windows of deleted devices have no menu.
    EXPECT_TRUE(display->WindowMenuFor(0).empty());
    bench.ShowLive(5, 77, 0);
    EXPECT_TRUE(display->WindowMenuFor(5).empty());
    // The grid has windows 0 to 63, so 64 is the first number past its end and must give an empty
    // menu rather than a lookup beyond the records.
    EXPECT_TRUE(display->WindowMenuFor(64).empty());
}

TEST_F(DisplayWindowActionsTest, RegionEnlargeTwiceZoomsThenShowsTheWholePicture)
{
    bench.ShowLive(3, 4, 1);
    // OnWindowMenu takes only an entry code and works on the active window, so a window has to be
    // activated before any entry is chosen.
    Activate(3);
    display->OnWindowMenu(live::kWndMenuRegion);
    EXPECT_EQ(live::kMouseModeRegion, bench.context.GetWndInfo(3)->nMouseFunc);
    // Entering region mode only changes what the mouse does. A zoom message is posted when a
    // region is drawn or when the mode is left.
    EXPECT_TRUE(bench.poster.Take().empty());
    display->OnWindowMenu(live::kWndMenuRegion);
    const auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_ZOOM_REGION, posted[0].Code);
    // Param1 tells the two uses of CMD_ZOOM_REGION apart: 1 zooms into the points sent along, 0
    // goes back to the whole picture.
    EXPECT_EQ(0, posted[0].Param1);
    EXPECT_EQ(live::kMouseModeNormal, bench.context.GetWndInfo(3)->nMouseFunc);

    // PTZ taken from region mode clears the zoom on the way.
    display->OnWindowMenu(live::kWndMenuRegion);
    display->OnWindowMenu(live::kWndMenuPtz);
    EXPECT_EQ(std::vector<int>{CMD_ZOOM_REGION}, bench.poster.TakeCodes());
    EXPECT_EQ(live::kMouseModePtz, bench.context.GetWndInfo(3)->nMouseFunc);
    display->OnWindowMenu(live::kWndMenuPtz);
    EXPECT_EQ(live::kMouseModeNormal, bench.context.GetWndInfo(3)->nMouseFunc);
}

TEST_F(DisplayWindowActionsTest, RegionRecordsCarryTheWindowAndThePoints)
{
    // Device 4, channel 1, last argument 2 and window 3 all differ, so a message that puts one of
    // them in another's field fails the checks below.
    bench.ShowLive(3, 4, 1, 1, 2);
    const CPlayWndInfo* record = bench.context.GetWndInfo(3);
    struct Row {
        const char* name;
        bool rectangle;
        QPoint start;
        QPoint end;
        // Expected Param1. It is 1 only for a zoom drawn from left to right, as from x 10 to x
        // 110. Drawn from x 110 back to x 10, or with both points at 0, the same command carries 0
        // and so resets the zoom. A rectangle carries 0 whatever its direction.
        int zoom;
    } rows[] = {
        {"rectangle", true, {10, 20}, {110, 90}, 0},
        {"zoom", false, {10, 20}, {110, 90}, 1},
        {"zoom drawn right to left", false, {110, 20}, {10, 90}, 0},
        {"zoom to nothing", false, {0, 0}, {0, 0}, 0},
    };
    for (const Row& r : rows) {
        if (r.rectangle)
            emit display->Grid()->sig_RectanglePoint(3, r.start, r.end);
        else
            emit display->Grid()->sig_SelectRegion(3, r.start, r.end);
        const auto posted = bench.poster.Take();
        ASSERT_EQ(1u, posted.size()) << r.name;
        const COMMAND_MSG& msg = posted[0];
        EXPECT_EQ(r.rectangle ? CMD_DRAW_RECTANGLE : CMD_ZOOM_REGION, msg.Code) << r.name;
        EXPECT_EQ(MSG_KIND_NOTIFY, msg.Kind) << r.name;
        EXPECT_EQ(1, msg.Channel) << r.name;
        EXPECT_EQ(2, msg.SubType) << r.name;
        EXPECT_EQ(r.zoom, msg.Param1) << r.name;
        EXPECT_EQ(WindowKeyOf(record), msg.Param3) << r.name;
        EXPECT_EQ(4, msg.DeviceID) << r.name;
        EXPECT_EQ(3, msg.Param6) << r.name;
        // The points travel as drawn, without sorting: the right-to-left row must arrive with
        // start (110, 20) and end (10, 90).
        EXPECT_EQ(r.start, PointIn(msg.Text1)) << r.name;
        EXPECT_EQ(r.end, PointIn(msg.Text2)) << r.name;
    }
    // An idle window posts nothing.
    emit display->Grid()->sig_SelectRegion(0, QPoint(1, 1), QPoint(5, 5));
    EXPECT_TRUE(bench.poster.Take().empty());
}

TEST_F(DisplayWindowActionsTest, DoubleClickLeavesRegionMode)
{
    bench.ShowLive(3, 4, 1);
    emit display->Grid()->sig_DbClickWnd(3);
    EXPECT_TRUE(bench.poster.Take().empty());
    // The mode is written straight into the window record, so this double click meets region mode
    // without a menu choice before it. The earlier double click, in normal mode, had no zoom to
    // clear and posted nothing.
    bench.context.GetWndInfo(3)->nMouseFunc = live::kMouseModeRegion;
    emit display->Grid()->sig_DbClickWnd(3);
    const auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_ZOOM_REGION, posted[0].Code);
    EXPECT_EQ(0, posted[0].Param1);
    EXPECT_EQ(live::kMouseModeNormal, bench.context.GetWndInfo(3)->nMouseFunc);
}

TEST_F(DisplayWindowActionsTest, MousePtzNeedsTheRight)
{
    bench.Online(4);
    bench.ShowLive(1, 4, 0);
    Activate(1);
    // Bus codes for the grid's commands 1 to 10, found at index command - 1. The mapping is not a
    // plain offset: 1 to 4 become 0 to 3, 5 to 8 become 32, 34, 33, 35, with the middle two
    // crossed, and 9 and 10 become 4 and 5.
    const int expected[] = {0, 1, 2, 3, 32, 34, 33, 35, 4, 5};
    for (int command = 1; command <= 10; ++command) {
        emit display->Grid()->sig_SendPtzCommand(1, command, 0);
        const auto posted = bench.poster.Take();
        ASSERT_EQ(1u, posted.size()) << command;
        EXPECT_EQ(expected[command - 1], posted[0].SubType) << command;
        EXPECT_EQ(4, posted[0].DeviceID) << command;
    }
    // The right is looked up when the command arrives, so a change of user takes effect on a
    // window that is already live and active.
    LogInAsOperator(0);
    emit display->Grid()->sig_SendPtzCommand(1, 1, 0);
    EXPECT_TRUE(bench.poster.Take().empty());
    LogInAsOperator(1 << live::kRightPtz);
    emit display->Grid()->sig_SendPtzCommand(1, 1, 1);
    EXPECT_EQ(1u, bench.poster.Take().size());
}

TEST_F(DisplayWindowActionsTest, DraggingExchangesOnlyMovableWindows)
{
    bench.Online(4);
    bench.center.SetChannelPlayState("4:1", {1, 1, 0, 1});
    bench.center.SetChannelPlayState("1:0", {1, 1, 0, 1});
    bench.ShowLive(0, 4, 1);
    // Window 2 is empty. A live window may be dropped on an empty one, and the request is the same
    // exchange as between two live windows.
    emit display->Grid()->sig_ChangeWnd(0, 2);
    auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    const COMMAND_MSG& msg = posted[0];
    EXPECT_EQ(CMD_SWAP_VIDEO, msg.Code);
    EXPECT_EQ(MSG_KIND_REQUEST, msg.Kind);
    // The fields are used differently from the zoom message: Channel holds 4, the device of the
    // dragged window, while DeviceID is 0. Param5 is the target window.
    EXPECT_EQ(4, msg.Channel);
    EXPECT_EQ(0, msg.SubType);
    EXPECT_EQ(1, msg.Param1);
    EXPECT_EQ(WindowKeyOf(bench.context.GetWndInfo(0)), msg.Param3);
    EXPECT_EQ(WindowKeyOf(bench.context.GetWndInfo(2)), msg.Param4);
    // An empty window has a key too. Without this check the comparison above would also pass if
    // both sides were 0.
    EXPECT_NE(0, msg.Param4);
    EXPECT_EQ(0, msg.DeviceID);
    EXPECT_EQ(2, msg.Param5);

    struct Row {
        const char* name;
        int source;
        int destination;
    } refused[] = {
        {"empty onto empty", 5, 6},
        {"GT window", 1, 6},
        {"tour window", 7, 6},
        {"outside the grid", 0, 64},
    };
    bench.ShowLive(1, 1, 0);
    bench.ShowLive(7, 4, 1, 3);
    for (const Row& r : refused) {
        emit display->Grid()->sig_ChangeWnd(r.source, r.destination);
        EXPECT_TRUE(bench.poster.Take().empty()) << r.name;
    }
}

TEST_F(DisplayWindowActionsTest, CloseEntryAsksForARecordingWindow)
{
    struct Row {
        const char* name;
        bool recording;
        int answer;
        // Whether the close command is posted. The first row would answer Cancel, yet it closes,
        // because a window that is not recording is never asked about.
        bool closed;
    } rows[] = {
        {"not recording", false, 0, true},
        {"recording, Cancel", true, 0, false},
        {"recording, OK", true, 1, true},
    };
    for (const Row& r : rows) {
        // A new object in each round starts the prompt count at zero, so the count checked below
        // belongs to this row alone.
        PromptAnswers prompts(r.answer);
        bench.ShowLive(2, 4, 1);
        bench.context.GetWndInfo(2)->bRecording = r.recording;
        bench.context.GetWndInfo(2)->nMouseFunc = live::kMouseModePtz;
        Activate(2);
        display->OnWindowMenu(live::kWndMenuClose);
        const auto codes = bench.poster.TakeCodes();
        EXPECT_EQ(r.closed ? std::vector<int>{CMD_CLOSE_VIDEO_BY_WND} : std::vector<int>{}, codes) << r.name;
        EXPECT_EQ(r.recording ? 1 : 0, prompts.count) << r.name;
        // The mouse mode is reset in every case.
        EXPECT_EQ(live::kMouseModeReset, bench.context.GetWndInfo(2)->nMouseFunc) << r.name;
        // The window is emptied so that the recording flag and mouse mode of one row do not reach
        // the next.
        bench.context.GetWndInfo(2)->Reset();
    }
}

TEST_F(DisplayWindowActionsTest, CloseAllClosesEveryWindowWithoutAsking)
{
    // The prepared answer is Cancel, and window 9 is recording. The single close entry would ask
    // in that state; this one must not.
    PromptAnswers prompts(0);
    bench.ShowLive(2, 4, 1);
    bench.ShowLive(9, 1, 0);
    bench.context.GetWndInfo(9)->bRecording = true;
    bench.context.GetWndInfo(2)->nMouseFunc = live::kMouseModePtz;
    Activate(2);
    display->OnWindowMenu(live::kWndMenuCloseAll);
    EXPECT_EQ(0, prompts.count);
    // Every window of the grid is asked to close; the handle decides what each close does.
    EXPECT_EQ(std::vector<int>(64, CMD_CLOSE_VIDEO_BY_WND), bench.poster.TakeCodes());
    EXPECT_EQ(0, bench.context.GetWndInfo(9)->nState);
    // Nothing happens for an idle active window.
    display->OnWindowMenu(live::kWndMenuCloseAll);
    EXPECT_TRUE(bench.poster.Take().empty());
}

TEST_F(DisplayWindowActionsTest, RecordingThatCannotStartSaysWhy)
{
    bench.Online(4);
    bench.ShowLive(2, 4, 1);
    Activate(2);
    {
        RecordFolder(false);
        PromptAnswers prompts(1);
        // The window button and the menu entry must both refuse without a folder. Each brings its
        // own prompt, so the count goes from 1 to 2 and no command is posted.
        emit display->Grid()->sig_OnWndBtnClick(2, BTN_RECORD);
        EXPECT_EQ(1, prompts.count);
        display->OnWindowMenu(live::kWndMenuRecord);
        EXPECT_EQ(2, prompts.count);
        EXPECT_TRUE(bench.poster.Take().empty());
    }
    RecordFolder(true);
    PromptAnswers prompts(1);
    emit display->Grid()->sig_OnWndBtnClick(2, BTN_RECORD);
    EXPECT_EQ(0, prompts.count);
    EXPECT_EQ(std::vector<int>{CMD_START_LOCAL_RECORD}, bench.poster.TakeCodes());
    // The recording state is set by hand before the stop button is pressed; the stop command is
    // expected for a channel that is marked as recording.
    bench.center.SetManualRecordState("4:1", 1);
    emit display->Grid()->sig_OnWndBtnClick(2, BTN_STOP_ALL_RECORD);
    EXPECT_EQ(std::vector<int>{CMD_STOP_LOCAL_RECORD}, bench.poster.TakeCodes());
}

TEST_F(DisplayWindowActionsTest, SaveAsVideoGroup)
{
    bench.ShowLive(2, 4, 1);
    Activate(2);
    std::vector<Video_Channel> added;
    QObject::connect(display.get(), &CDisplayWidget::sig_addVideoGroup,
                     [&added](Video_Channel channel) { added.push_back(channel); });
    // The video-group dialog asks the name; the answer types it and presses OK or Cancel.
    QString answer;
    bool ok = false;
    int asked = 0;
    // The answerer stands in for the user whenever a dialog would open. It holds references to
    // answer, ok and asked, so changing those variables between menu calls changes the next reply.
    devices::SetDialogAnswerer([&](QDialog& dialog) {
        auto* ask = qobject_cast<CVideoGroupAddDialog*>(&dialog);
        // Any other dialog is turned down and not counted, so it cannot pass for the name dialog
        // in the total of asked.
        if (ask == nullptr)
            return int(QDialog::Rejected);
        ++asked;
        ask->m_cmb->setEditText(answer);
        if (ok)
            ask->slot_btnOk();
        else
            ask->slot_btnCancel();
        return ask->result();
    });
    // Cancelled, then an empty name: nothing stored.
    display->OnWindowMenu(live::kWndMenuVideoGroup);
    ok = true;
    {
        // The name is still empty when OK is pressed, so the dialog shows one prompt and nothing
        // is added.
        PromptAnswers prompts(1);
        display->OnWindowMenu(live::kWndMenuVideoGroup);
        EXPECT_EQ(1, prompts.count);
    }
    EXPECT_TRUE(added.empty());

    answer = QStringLiteral("Entrances");
    display->OnWindowMenu(live::kWndMenuVideoGroup);
    // The same window now shows device 1, channel 3, so the second save puts a different channel
    // under the same name.
    bench.ShowLive(2, 1, 3);
    display->OnWindowMenu(live::kWndMenuVideoGroup);
    // The answerer must be removed before the test returns, because the locals it refers to end
    // with the test. The total of 4 is made up of the cancelled, the empty and the two named
    // dialogs.
    devices::SetDialogAnswerer(devices::DialogAnswerer());
    EXPECT_EQ(4, asked);
    ASSERT_EQ(2u, added.size());
    EXPECT_EQ(4, added[0].DevID);
    EXPECT_EQ(1, added[0].ChannelNo);
    // The second save finds the group by its name.
    EXPECT_EQ(added[0].OrgID, added[1].OrgID);
    ORG_INFO group;
    ASSERT_EQ(0, bench.center.GetGroup(added[0].OrgID, group));
    EXPECT_STREQ("Entrances", group.OrgName);
    EXPECT_EQ(core::kOrgVideoGroup, group.OrgType);
    int groupId = 0;
    QList<Video_Channel> channels;
    bool found = false;
    // The walk goes on while the calls return 0. The result is gathered over all groups, so the
    // new group may stand anywhere in the order, but it must hold both saved channels.
    for (int more = bench.center.FirstVideoGroup(groupId, channels); more == 0;
         more = bench.center.NextVideoGroup(groupId, channels))
        found = found || (groupId == added[0].OrgID && channels.size() == 2);
    EXPECT_TRUE(found);
}

}  // namespace
