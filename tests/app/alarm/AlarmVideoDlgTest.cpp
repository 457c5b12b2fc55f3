// The alarm video pop-up offscreen: its nine cells are the alarm window records' surfaces, one
// sound per alarm, the stop button closes a window, and only alarm-window texts reach the grid.
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmVideoDlg.h"
#include "app/store/AlarmLinkRule.h"
#include "tests/app/bus/handles/HandleTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <Mosaro.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

using namespace alarms;

namespace {

// Drives the alarm video dialog through its slots and reads the effects back from the bench: the
// context's alarm window records, the posted command messages and the list of sound paths. The
// fixture passes in the posting, the clock and the sound as callbacks, so commands end in the
// bench's poster and a sound only adds its path to `played`. Tests take the posted commands
// between steps, so each check sees just the commands since the last one.
class AlarmVideoDlgTest : public ::testing::Test {
protected:
    AlarmVideoDlgTest()
    {
        bench.Online(1);
        ALARM_LINK_SEAMS seams;
        seams.post = [this](COMMAND_MSG* msg) { return bench.poster.PostCommand(msg); };
        seams.now = [this] { return bench.now.load(); };
        dialog = std::make_unique<CAlarmVideoDlg>(nullptr, bench.context, bench.center, seams,
                                                  [this](const QString& path) { played << path; },
                                                  QStringLiteral("/nowhere/bin"));
    }

    // Declared before the dialog and so destroyed after it: the dialog is built on the bench's
    // context, and its callbacks reach into both the bench and `played`.
    handletest::HandleTestBench bench;
    QStringList played;
    std::unique_ptr<CAlarmVideoDlg> dialog;
};

TEST_F(AlarmVideoDlgTest, CellsAreTheAlarmRecordsSurfaces)
{
    for (int n = 0; n < kAlarmWindows; ++n)
        EXPECT_EQ(dialog->Grid()->GetHWND(n), static_cast<void*>(bench.context.GetAlarmWndInfo(n)->pSurface)) << n;
    // The records belong to the bench and outlive the dialog, so its destruction has to clear the
    // surface pointers it put there.
    dialog.reset();
    EXPECT_EQ(nullptr, bench.context.GetAlarmWndInfo(0)->pSurface);
}

TEST_F(AlarmVideoDlgTest, OneSoundPerAlarmAndTheStopButtonCloses)
{
    auto rule = std::make_shared<CAlarmLinkRule>(kMotion);
    rule->Sound = 1;
    // Three policies in one rule open windows 0, 1 and 2: three commands are posted, but the sound
    // plays once.
    for (int n = 0; n < 3; ++n) {
        ALARM_LINK_POLICY policy;
        policy.DevID = 1;
        policy.Channel = static_cast<int16_t>(n);
        policy.window = static_cast<int16_t>(n);
        rule->AddPolicy(policy);
    }
    ALARM_LINK_JOB job;
    job.nDevID = 1;
    job.pRule = rule;
    EXPECT_EQ(0, dialog->OpenAlarmLinkVideo(job));
    QCoreApplication::processEvents();
    EXPECT_EQ(QStringList{QStringLiteral("/sound/alarmsound.wav")}, played);
    EXPECT_EQ(3u, bench.poster.Take().size());

    dialog->slot_OnWndBtnClicked(1, BTN_SNAPSHOT);
    EXPECT_TRUE(bench.poster.Take().empty());
    dialog->slot_OnWndBtnClicked(1, BTN_STOP);
    EXPECT_EQ(std::vector<int>{CMD_CLOSE_VIDEO_BY_WND}, bench.poster.TakeCodes());
    EXPECT_EQ(0, bench.context.GetAlarmWndInfo(1)->nState);
}

TEST_F(AlarmVideoDlgTest, TimerPassClosesExpiredWindowsOnly)
{
    CPlayWndInfo* w = bench.context.GetAlarmWndInfo(2);
    w->nState = 1;
    w->nOpenMode = kAlarmWindowKind;
    w->nDevID = 1;
    // 11 seconds gone with a stay of 10 has expired. Window 3 has used exactly its 10 seconds and
    // must stay open, so the limit itself is not yet expiry.
    w->tAlarmStart = static_cast<uint32_t>(bench.now.load() - 11);
    w->nAlarmStay = 10;
    CPlayWndInfo* fresh = bench.context.GetAlarmWndInfo(3);
    fresh->nState = 1;
    fresh->nOpenMode = kAlarmWindowKind;
    fresh->tAlarmStart = static_cast<uint32_t>(bench.now.load() - 10);
    fresh->nAlarmStay = 10;
    dialog->slot_timerOut();
    const std::vector<COMMAND_MSG> posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(2, posted[0].SubType);
    EXPECT_EQ(1, fresh->nState);
}

}  // namespace
