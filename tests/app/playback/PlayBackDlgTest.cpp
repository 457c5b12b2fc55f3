// The playback window offscreen: query replies, the time bar, the result and download lists,
// progress and stall events, seek replies and the tab bar.
#include "app/bus/handles/TimeBar.h"
#include "app/core/settings/SettingsRecord.h"
#include "app/media/playback/PlaybackConstants.h"
#include "app/playback/DevRecordSearchWidget.h"
#include "app/playback/DownloadList.h"
#include "app/playback/DownloadListItem.h"
#include "app/playback/PlayBackDlg.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/SearchResultFrame.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/MyToolBox.h"
#include "tests/app/playback/PlayBackDlgFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using namespace playback;
using playbacktest::PlaybackTestBench;

using playbacktest::kTen;

class PlayBackDlgTest : public playbacktest::PlayBackDlgFixture {};

TEST_F(PlayBackDlgTest, TheWindowHoldsItsPagesAndTabs)
{
    EXPECT_EQ(dlg->objectName(), QStringLiteral("CPlayBackDlg"));
    EXPECT_EQ(dlg->ToolBox()->count(), 3);
    EXPECT_EQ(dlg->ToolBox()->currentIndex(), 0);
    EXPECT_TRUE(dlg->TabButton(1)->isChecked());
    QSignalSpy pages(dlg.get(), &CPlayBackDlg::sig_changeMainPage);
    dlg->show();
    dlg->TabButton(1)->click();
    // Tab 1 is this window's own tab, so clicking it asks for no page change.
    EXPECT_EQ(pages.count(), 0);
    dlg->TabButton(0)->click();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 0);
    // Choosing another page hides this window, yet its own tab stays checked, so the tab bar is
    // right when the window is shown again.
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(dlg->TabButton(1)->isChecked());
    // The download page swaps the grid for the list.
    dlg->ToolBox()->setCurrentItem(2);
    EXPECT_FALSE(dlg->Grid()->isVisibleTo(dlg.get()));
    EXPECT_TRUE(dlg->DownloadList()->isVisibleTo(dlg.get()));
    dlg->ToolBox()->setCurrentItem(0);
    EXPECT_TRUE(dlg->Grid()->isVisibleTo(dlg.get()));
}

TEST_F(PlayBackDlgTest, ARecordReplyFillsRowsAndPaintsTheDayOnly)
{
    const int id = Search();
    // 23:00 yesterday to 01:00: only the searched day's hour is painted.
    StoreList(id, {PlaybackTestBench::Entry(1, 0, kTen, 1800, 1),
                   PlaybackTestBench::Entry(1, 0, QDateTime(kTen.date().addDays(-1), QTime(23, 0)), 7200, 2)});
    Reply(CMD_SEARCH_RECORD, id, 0);
    EXPECT_EQ(dlg->ResultList()->RowCount(), 2);
    EXPECT_EQ(dlg->ResultList()->GetTable()->item(0, 1)->text(), QStringLiteral("10:00:00---10:30:00(1024)"));
    // The bar holds one value for each second of the day. The recording from 10:00 to 10:30 covers
    // 36000 to 37799, its end being exclusive, and the one from yesterday is cut to 0 to 3599.
    const std::vector<uint32_t>& bar = dlg->TimeBar();
    const std::vector<uint32_t> blank(1, 0x80808080u);
    EXPECT_EQ(bar[35999], blank[0]);
    EXPECT_NE(bar[36000], blank[0]);
    EXPECT_NE(bar[37799], blank[0]);
    EXPECT_EQ(bar[37800], blank[0]);
    EXPECT_NE(bar[0], blank[0]);
    EXPECT_NE(bar[3599], blank[0]);
    EXPECT_EQ(bar[3600], blank[0]);
    // The reply ends the search and makes the button usable again.
    EXPECT_TRUE(dlg->DevicePanel()->SearchButton()->isEnabled());
}

TEST_F(PlayBackDlgTest, StaleFailedAndEmptyRepliesShowWhatTheyShould)
{
    const int stale = Search();
    StoreList(stale, {PlaybackTestBench::Entry(1, 0, kTen, 60)});
    // The second search makes the first id stale before its reply arrives.
    const int current = Search();
    Reply(CMD_SEARCH_RECORD, stale, 0);
    KD_Record_Query_Info query;
    // A non-zero result means that the query is no longer stored.
    EXPECT_NE(bench.Store().GetRecordQuery(stale, &query), 0);
    // A stale reply must stay silent, although its list had an entry: rows or a prompt would be
    // taken for the answer to the current search.
    EXPECT_EQ(dlg->ResultList()->RowCount(), 0);
    EXPECT_TRUE(bench.prompts.empty());
    EXPECT_TRUE(dlg->DevicePanel()->SearchButton()->isEnabled());

    // A failed reply to the current query does tell the operator, and its query is freed as well.
    Reply(CMD_SEARCH_RECORD, current, -1);
    ASSERT_EQ(bench.prompts.size(), 1u);
    EXPECT_EQ(bench.prompts[0], QStringLiteral("Tip.Query Failed"));
    EXPECT_NE(bench.Store().GetRecordQuery(current, &query), 0);

    // With pictures selected, a search that succeeds but finds nothing gets its own wording
    // instead of the failure text.
    dlg->DevicePanel()->PictureRadio()->click();
    const int pictures = Search();
    StoreList(pictures, {});
    Reply(CMD_SEARCH_RECORD, pictures, 0);
    ASSERT_EQ(bench.prompts.size(), 2u);
    EXPECT_EQ(bench.prompts[1], QStringLiteral("Tip.No Picture"));
    // Midnight and 11:06:40 are sampled; neither the failed nor the empty reply may leave paint on
    // the bar.
    for (uint32_t value : {dlg->TimeBar()[0], dlg->TimeBar()[40000]})
        EXPECT_EQ(value, 0x80808080u);
}

TEST_F(PlayBackDlgTest, RowsKeepTheirEntriesAcrossANewSearch)
{
    const int first = Search();
    StoreList(first, {PlaybackTestBench::Entry(1, 0, kTen, 60)});
    Reply(CMD_SEARCH_RECORD, first, 0);
    Search();  // frees the first search's list
    RECORD_LIST gone;
    EXPECT_NE(bench.Store().GetRecordList(first, &gone), 0);
    QSignalSpy plays(dlg->ResultList(), &CSearchResultFrame::sig_startfilePlayback);
    // Cuts the window's own connection, so the click is only recorded by the spy and starts no
    // playback.
    QObject::disconnect(dlg->ResultList(), &CSearchResultFrame::sig_startfilePlayback, dlg.get(), nullptr);
    dlg->ResultList()->CellOfRow(0)->PlayLink()->click();
    ASSERT_EQ(plays.count(), 1);
    const auto info = plays.at(0).at(0).value<Series_Play_Info_t>();
    ASSERT_EQ(info.files.size(), 1u);
    // The row still gives its entry after the stored list is gone, so it must not depend on the
    // store for it.
    EXPECT_EQ(info.files[0].StartTime, kTen.toSecsSinceEpoch());
    EXPECT_EQ(info.nDeviceId, 1);
}

TEST_F(PlayBackDlgTest, PlayingARowStartsPlaybackInTheCurrentCell)
{
    const int id = Search();
    // The second file begins at 10:01:00, exactly where the first one ends.
    StoreList(id, {PlaybackTestBench::Entry(1, 0, kTen, 60), PlaybackTestBench::Entry(1, 0, kTen.addSecs(60), 60)});
    Reply(CMD_SEARCH_RECORD, id, 0);
    // The play goes to the active cell, so the cell is chosen first.
    dlg->slot_onActiveWnd(3);
    dlg->ResultList()->slot_onSelectAll(true);
    dlg->ResultList()->slot_PlayAll();
    const auto starts = bench.Posted(CMD_START_PLAYBACK);
    // Two selected files make one start: they form a series in a single session, whose id travels
    // in Channel.
    ASSERT_EQ(starts.size(), 1u);
    const int session = starts[0].Channel;
    Series_Play_Info_t info;
    ASSERT_EQ(bench.Store().GetPlayInfo(session, &info), 0);
    EXPECT_EQ(info.nWindow, 3);
    EXPECT_EQ(info.files.size(), 2u);
    EXPECT_EQ(CAppContext::GetInstance()->GetPlaybackWndInfo(3)->nState, 2);

    // The end of the first file goes on with the next, the end of the last stops.
    Event(media::kEventProgress, media::kModePlayFile, session, media::kProgressFinished);
    // Going on means stopping the finished file and starting the next under the same session id,
    // so there is one stop and a second start.
    EXPECT_EQ(bench.Posted(CMD_STOP_PLAYBACK).size(), 1u);
    EXPECT_EQ(bench.Posted(CMD_START_PLAYBACK).size(), 2u);
    // Read again to see the index the window has moved on to.
    bench.Store().GetPlayInfo(session, &info);
    EXPECT_EQ(info.nCurrentFile, 1);
    Event(media::kEventProgress, media::kModePlayFile, session, media::kProgressFinished);
    EXPECT_EQ(bench.Posted(CMD_STOP_PLAYBACK).size(), 2u);
    // After the last file only a stop is added, and the cell returns to state 0.
    EXPECT_EQ(bench.Posted(CMD_START_PLAYBACK).size(), 2u);
    EXPECT_EQ(CAppContext::GetInstance()->GetPlaybackWndInfo(3)->nState, 0);
}

TEST_F(PlayBackDlgTest, ASeekReplyResetsSpeedAndPlayState)
{
    CPlayWndInfo* record = CAppContext::GetInstance()->GetPlaybackWndInfo(2);
    record->nState = 2;
    record->nPlaySpeed = 4096;
    record->nPlayStatus = 2;
    // All four fields are set away from the values expected below, so the checks cannot pass on
    // defaults.
    record->bWaitStart = true;
    // The cell number 2 goes in Param6; it tells the window which record to reset.
    Reply(CMD_SEEK_PLAYBACK, 0, 0, 2, 12);
    // 1024 is normal speed, so a playback that ran at four times that speed falls back to it after
    // a seek.
    EXPECT_EQ(record->nPlaySpeed, 1024);
    EXPECT_EQ(record->nPlayStatus, 1);
    EXPECT_FALSE(record->bWaitStart);
}

TEST_F(PlayBackDlgTest, SpeedStepsStopAtTheirLimitsAndWhilePaused)
{
    CPlayWndInfo* record = CAppContext::GetInstance()->GetPlaybackWndInfo(0);
    record->nState = 2;
    record->nPlayStatus = 1;
    // The limits are eight times normal speed, 8192, and an eighth of it, 128. A step beyond
    // either leaves the value unchanged.
    record->nPlaySpeed = 8192;
    dlg->slot_BtnClicked(0, BTN_FAST);
    EXPECT_EQ(record->nPlaySpeed, 8192);
    record->nPlaySpeed = 128;
    dlg->slot_BtnClicked(0, BTN_SLOW);
    EXPECT_EQ(record->nPlaySpeed, 128);
    record->nPlaySpeed = 1024;
    // Status 2 is paused. The speed is back in the middle of its range, so only the pause can be
    // what blocks the step.
    record->nPlayStatus = 2;
    dlg->slot_BtnClicked(0, BTN_FAST);
    EXPECT_EQ(record->nPlaySpeed, 1024);
    // None of the three presses may reach the device, not even to repeat the current speed.
    EXPECT_TRUE(bench.Posted(CMD_PLAYBACK_SPEED).empty());
}

TEST_F(PlayBackDlgTest, CellButtonsPauseResumeAndStopADevicePlaybackAndLeaveIdleCellsAlone)
{
    // An idle cell asks the devices for nothing.
    for (Btn_type_EX button : {BTN_PLAY_PAUSE, BTN_STOP, BTN_FAST, BTN_SLOW, BTN_SNAPSHOT, BTN_RECORD, BTN_AUDIO})
        dlg->slot_BtnClicked(5, button);
    // The other buttons are pressed too, but only these three commands are checked here.
    for (int code : {CMD_PAUSE_PLAYBACK, CMD_STOP_PLAYBACK, CMD_PLAYBACK_SPEED})
        EXPECT_TRUE(bench.Posted(code).empty()) << code;
    EXPECT_EQ(CAppContext::GetInstance()->GetPlaybackWndInfo(5)->nState, 0);

    const int id = Search();
    StoreList(id, {PlaybackTestBench::Entry(1, 0, kTen, 60)});
    Reply(CMD_SEARCH_RECORD, id, 0);
    dlg->slot_onActiveWnd(3);
    dlg->ResultList()->slot_onSelectAll(true);
    dlg->ResultList()->slot_PlayAll();
    ASSERT_EQ(bench.Posted(CMD_START_PLAYBACK).size(), 1u);
    const int session = bench.Posted(CMD_START_PLAYBACK)[0].Channel;
    CPlayWndInfo* record = CAppContext::GetInstance()->GetPlaybackWndInfo(3);

    // The posted field is the running total for that command, not the number from one press. A
    // pause flag of -1 skips the checks that apply to pausing only.
    struct Press {
        Btn_type_EX button;
        int code;
        int posted;
        int pauseFlag;
        int playStatus;
    };
    // Play/pause alternates between pausing (flag 1) and resuming (flag 0) the same session.
    const Press presses[] = {
        {BTN_PLAY_PAUSE, CMD_PAUSE_PLAYBACK, 1, 1, 2},
        {BTN_PLAY_PAUSE, CMD_PAUSE_PLAYBACK, 2, 0, 1},
        {BTN_STOP, CMD_STOP_PLAYBACK, 1, -1, -1},
    };
    for (const Press& press : presses) {
        dlg->slot_BtnClicked(3, press.button);
        const auto posted = bench.Posted(press.code);
        // Asserted before back() is read, which needs at least one posted command.
        ASSERT_EQ(static_cast<int>(posted.size()), press.posted) << press.button;
        EXPECT_EQ(posted.back().Channel, session) << press.button;
        if (press.pauseFlag >= 0) {
            // DeviceID carries the pause flag in this command, and Param6 the cell.
            EXPECT_EQ(posted.back().DeviceID, press.pauseFlag);
            EXPECT_EQ(posted.back().Param6, 3);
            EXPECT_EQ(record->nPlayStatus, press.playStatus);
        }
    }
}

TEST_F(PlayBackDlgTest, LayoutButtonsShowFourOrEightCells)
{
    QSignalSpy shown(dlg.get(), &CPlayBackDlg::sig_ShowwndNo);
    dlg->slot_BtnClicked(0, BTN_PLAYBACK_4);
    dlg->slot_BtnClicked(0, BTN_PLAYBACK_8);
    // The presses are counted first, so both entries exist when they are read below.
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown[0][0].toInt(), 4);
    EXPECT_EQ(shown[1][0].toInt(), 8);
    // Changing the layout must not start any playback.
    EXPECT_TRUE(bench.Posted(CMD_START_PLAYBACK).empty());
}

TEST_F(PlayBackDlgTest, DownloadsRunFromTheResultRowsWithProgressAndStalls)
{
    // The queue passes over devices that are not logged in, so device 1 gets a login handle first.
    CDataCenter::GetInstance()->EditDevice(1, [](DEVICE_INFO& d) { d.LoginHandle = 5; });
    const int id = Search();
    StoreList(id, {PlaybackTestBench::Entry(1, 1, QDateTime(QDate(2013, 5, 7), QTime(8, 9, 10)), 600)});
    Reply(CMD_SEARCH_RECORD, id, 0);
    dlg->ResultList()->CellOfRow(0)->DownloadLink()->click();
    EXPECT_EQ(bench.prompts.back(), QStringLiteral("Tip.Insert to the download list!"));
    CDownloadList* list = dlg->DownloadList();
    ASSERT_EQ(list->count(), 1);
    CDownloadListItem* row = list->Row(0);
    // Channel 1 is shown counted from one.
    EXPECT_EQ(row->Camera(), QStringLiteral("Gate:2"));
    EXPECT_EQ(row->StatusText(), QStringLiteral("Playback.Waiting"));
    // Called by hand: the row stays waiting until a tick picks it up.
    list->Tick();
    const auto starts = bench.Posted(CMD_START_PLAYBACK);
    ASSERT_EQ(starts.size(), 1u);
    const int session = starts[0].Channel;
    // After its leading number the file name holds the device, the channel counted from one and
    // the recording's start: 2013-05-07 08:09:10 becomes 20130507_080910.
    EXPECT_TRUE(QString::fromUtf8(starts[0].Text1).endsWith(QStringLiteral("/09_Gate_2_20130507_080910.h264")))
        << starts[0].Text1;
    Event(media::kEventProgress, media::kModeDownloadFile, session, 453);
    // Progress arrives in thousandths, so 453 is shown as 45.3%.
    EXPECT_EQ(row->StatusText(), QStringLiteral("45.3%"));
    Event(media::kEventDownloadStalled, media::kModeDownloadFile, session);
    PlaybackTestBench::Drain();
    // A stall counts as a failure: the row says so, the session is stopped once and the list is
    // free for the next task.
    EXPECT_EQ(row->StatusText(), QStringLiteral("Playback.Failed"));
    EXPECT_EQ(bench.Posted(CMD_STOP_PLAYBACK).size(), 1u);
    EXPECT_FALSE(list->Queue().Busy());
}

TEST_F(PlayBackDlgTest, DownloadNamesFollowTheRecordTypeSetting)
{
    CDataCenter::GetInstance()->EditDevice(1, [](DEVICE_INFO& d) { d.LoginHandle = 5; });
    // The two cases differ in the ending alone; the record type does not touch the rest of the
    // name.
    const struct {
        int recordType;
        const char* ending;
    } cases[] = {{0, "/09_Gate_2_20130507_080910.h264"}, {1, "/09_Gate_2_20130507_080910.avi"}};
    for (const auto& c : cases) {
        // Changed before the download is requested, so the task is made and started under the same
        // setting.
        CDataCenter::GetInstance()->GetConfig().Modify([&](CONFIG_INFO& info) { info.storage.nRecordType = c.recordType; });
        const int id = Search();
        StoreList(id, {PlaybackTestBench::Entry(1, 1, QDateTime(QDate(2013, 5, 7), QTime(8, 9, 10)), 600)});
        Reply(CMD_SEARCH_RECORD, id, 0);
        // Posted commands pile up over the loop, so each case compares with the count before it.
        const size_t before = bench.Posted(CMD_START_PLAYBACK).size();
        dlg->ResultList()->CellOfRow(0)->DownloadLink()->click();
        CDownloadList* list = dlg->DownloadList();
        list->Tick();
        const auto starts = bench.Posted(CMD_START_PLAYBACK);
        ASSERT_EQ(starts.size(), before + 1) << c.recordType;
        EXPECT_TRUE(QString::fromUtf8(starts.back().Text1).endsWith(QLatin1String(c.ending)))
            << c.recordType << ": " << starts.back().Text1;
        // The finished task leaves the list free for the next case.
        Event(media::kEventProgress, media::kModeDownloadFile, starts.back().Channel, media::kProgressFinished);
    }
    // The settings are shared by the whole program, so the type is put back for the tests that
    // follow.
    CDataCenter::GetInstance()->GetConfig().Modify([](CONFIG_INFO& info) { info.storage.nRecordType = 0; });
}

TEST_F(PlayBackDlgTest, DecodePasswordMessagesShowOnlyOnCellsInUse)
{
    QSignalSpy messages(dlg.get(), &CPlayBackDlg::sig_SetWndMessage);
    // Only cell 6 is in use; cell 5 stays idle.
    CAppContext::GetInstance()->GetPlaybackWndInfo(6)->nState = 2;
    dlg->PostWndMessage(6, QStringLiteral("wrong password"));
    dlg->PostWndMessage(5, QStringLiteral("wrong password"));
    // The idle cell gets a signal as well, but with empty text, so the password message never
    // appears on it.
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.at(0).at(1).toString(), QStringLiteral("wrong password"));
    EXPECT_TRUE(messages.at(1).at(1).toString().isEmpty());
}

TEST_F(PlayBackDlgTest, AStalledDownloadByTimeIsStoppedToo)
{
    // No row in the download list belongs to session 77, so the stop has to follow from the event
    // itself, with its session and mode handed back unchanged.
    Event(media::kEventDownloadStalled, media::kModeDownloadTime, 77);
    const auto stops = bench.Posted(CMD_STOP_PLAYBACK);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].Channel, 77);
    EXPECT_EQ(stops[0].SubType, media::kModeDownloadTime);
}

TEST_F(PlayBackDlgTest, ResultRowsOfferDownloadsOnlyWhereTheyCan)
{
    CSearchResultFrame* frame = dlg->ResultList();
    RECORD_LIST list;
    // Both entries have the same time and channel, so the device alone decides whether a download
    // link is offered.
    list.records = {PlaybackTestBench::Entry(1, 0, kTen, 60), PlaybackTestBench::Entry(3, 0, kTen, 60)};
    list.nCount = 2;
    frame->slot_InsertRecords(list);
    EXPECT_NE(frame->CellOfRow(0)->DownloadLink(), nullptr);
    EXPECT_EQ(frame->CellOfRow(1)->DownloadLink(), nullptr);  // a cloud device
    // The same two entries, now marked as local: even device 1 loses its link, since there is
    // nothing to fetch from a device.
    for (auto& entry : list.records)
        entry.bLocal = 1;
    frame->slot_InsertRecords(list);
    EXPECT_EQ(frame->CellOfRow(0)->DownloadLink(), nullptr);
    // An empty list leaves the rows.
    frame->slot_InsertRecords(RECORD_LIST());
    // Two rows and not four: the second list replaced the first one instead of being added to it.
    EXPECT_EQ(frame->RowCount(), 2);
    // Dragging the header wide makes the table scroll sideways.
    frame->resize(700, 600);
    // The three columns ask for 900 together in a frame only 700 wide, so the lower part has to
    // grow past the frame instead of squeezing them.
    QList<int> sizes = {300, 400, 200};
    frame->resizeHeader(sizes, true);
    EXPECT_GE(frame->Bottom()->width(), 792);
}

}  // namespace
