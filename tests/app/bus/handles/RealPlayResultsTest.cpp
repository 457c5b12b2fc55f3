// What the live-view handle does with replies and notifications.
#include "tests/app/bus/handles/HandleTestBench.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/core/ResultTip.h"
#include "app/store/AlarmLinkRule.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace handletest;

namespace {

// Value-initialising leaves every unset field at zero, and the tests lean on that: Result 0 reads
// as success, Channel 0 is a real channel and ContextID 0 names no parked open. Notices that
// concern no device, such as the low-disk one, leave devId out.
COMMAND_MSG Record(int code, int kind, int devId = 0)
{
    COMMAND_MSG msg{};
    msg.Code = code;
    msg.Kind = kind;
    msg.DeviceID = devId;
    return msg;
}

// A parked open and the login request that carries it, as OpenVideo leaves them.
struct ParkedLogin {
    // The login as it was posted. It must go back to OnCommandResult unchanged, because it is what
    // ties the reply to the parked open.
    COMMAND_MSG request;
};

// Call it on a fresh bench, before Online, so that OpenVideo has to ask for a login first. The log
// is emptied here, so what a test takes later comes from the reply alone. EXPECT is used because
// the ASSERT macros need a function returning void; the empty message in the return keeps back()
// off an empty vector.
ParkedLogin ParkOpen(HandleTestBench& b, int devId, int channel, int window, int openMode)
{
    b.handle->OpenVideo(devId, channel, 1, window, openMode);
    const auto posted = b.poster.Take();
    EXPECT_EQ(1u, posted.size());
    b.log.Take();
    return {posted.empty() ? COMMAND_MSG{} : posted.back()};
}

// One login reply and what it must leave behind.
struct LoginRow {
    const char* name;
    // 0 is a login made now, 1 a device that was online already, and a negative value a refusal.
    int result;
    // Whether the device is put online before the reply is handed over, as it would be after a
    // login that worked.
    bool hasHandleAfter;
    // 1 is an open by the user and 3 one by the tour. A refusal is logged for the first and passed
    // over in silence for the second.
    int openMode;
    const char* logLine;  // null: nothing logged
    bool resumed;
};

// Result 1 differs from 0 in one respect: the open is resumed and the success logged in both
// cases, but the device is announced and its channel items are created for 0 alone.
TEST(RealPlayResults, LoginRepliesLogAndResumeOrDropTheParkedOpen)
{
    const LoginRow rows[] = {
        {"logged in now", 0, true, 1, "Oper.Device[Gate]Tip.Login success", true},
        {"already online", 1, true, 1, "Oper.Device[Gate]Tip.Login success", true},
        {"user login refused", -2, false, 1, "Oper.Device[Gate]Tip.Login error", false},
        {"tour login refused", -2, false, 3, nullptr, false},
    };
    for (const LoginRow& row : rows) {
        SCOPED_TRACE(row.name);
        HandleTestBench b;
        const ParkedLogin parked = ParkOpen(b, 1, 2, 3, row.openMode);
        if (row.hasHandleAfter)
            b.Online(1);
        COMMAND_MSG reply = Record(CMD_LOGIN_DEVICE, MSG_KIND_REPLY, 1);
        reply.Result = row.result;
        // The parked open is found through the request, not the reply, so the request must be the
        // very one OpenVideo posted.
        b.handle->OnCommandResult(parked.request, reply);
        const QStringList calls = b.log.Take();
        const QStringList logged = calls.filter("InsertOperateInfo");
        if (row.logLine == nullptr)
            EXPECT_TRUE(logged.isEmpty());
        else
            EXPECT_EQ(QStringList({QStringLiteral("InsertOperateInfo ") + row.logLine}), logged);
        // With result 1 the device was online before this request, so a second announcement would
        // be a duplicate.
        EXPECT_EQ(row.result == 0, calls.contains("NotifyDeviceLogined 1"));
        EXPECT_EQ(row.result == 0, calls.contains("CreateDevChannelItem 1 4 0 0"));
        const auto posted = b.poster.Take();
        if (row.resumed) {
            // ASSERT, because the next lines index posted[0].
            ASSERT_EQ(1u, posted.size());
            EXPECT_EQ(CMD_OPEN_VIDEO, posted[0].Code);
            // Param6 of the resumed open is the window, 3, as it was given to ParkOpen.
            EXPECT_EQ(3, posted[0].Param6);
        } else {
            EXPECT_TRUE(posted.empty());
        }
        // The parked entry goes on a refusal as well as on success; otherwise refused logins would
        // pile up entries that nothing resumes.
        EXPECT_EQ(0u, b.handle->ParkedCount());
    }
}

// Each step: 'R' a login reply "logged in now", 'A' one "already online", 'N' a state notice with
// the device online, 'L' one with the device logged out.
struct AnnounceRow {
    const char* name;
    // Played from left to right against one bench, so what the handle remembers of a device
    // carries over from step to step.
    const char* steps;
    int announced;
};

// A login can be heard of twice, by its reply and by the state notice, and either may be the one
// to announce. In "NLRN" the first N announces, L makes the device announceable again, R announces
// a second time and the last N stays silent, giving 2. In "RNRN" the second R announces although
// no logout notice came between.
TEST(RealPlayResults, EveryLoginPathAnnouncesTheDeviceOncePerTimeItComesOnline)
{
    const AnnounceRow rows[] = {
        {"a requested login and its notice", "RN", 1},
        {"a login the module made on its own, as at start-up", "N", 1},
        {"the same notice twice", "NN", 1},
        {"lost and logged in again on its own", "NLN", 2},
        {"a request for a device already online", "NAN", 1},
        {"a second requested login", "RNRN", 2},
        {"a requested login after a reconnect", "NLRN", 2},
    };
    for (const AnnounceRow& row : rows) {
        SCOPED_TRACE(row.name);
        HandleTestBench b;
        for (const char* step = row.steps; *step != 0; ++step) {
            if (*step == 'L') {
                // The state is set in the centre before the notice is sent, because the notice for
                // 'L' is identical to the one for 'N': the handle can tell them apart only by the
                // centre's state.
                b.center.SetDeviceState(1, core::kDeviceLoggedOut);
                b.handle->OnNotify(Record(NOTIFY_LOGIN_STATE, MSG_KIND_NOTIFY, 1));
                continue;
            }
            b.Online(1);
            if (*step == 'N') {
                b.handle->OnNotify(Record(NOTIFY_LOGIN_STATE, MSG_KIND_NOTIFY, 1));
                continue;
            }
            COMMAND_MSG reply = Record(CMD_LOGIN_DEVICE, MSG_KIND_REPLY, 1);
            reply.Result = *step == 'R' ? handles::kLoginNow : handles::kLoginAlready;
            // This request has no ContextID, so no parked open takes part and the announcement is
            // tested by itself.
            b.handle->OnCommandResult(Record(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST, 1), reply);
        }
        // The log is taken once, after the last step, so the count covers the whole sequence.
        EXPECT_EQ(row.announced, b.log.Take().count(QStringLiteral("NotifyDeviceLogined 1")));
    }
}

// The same login reply is given twice, first without and then with the parked id. The first must
// leave the entry alone; the second resumes it through the alarm dialog, with OpenWndVideo, and
// not by posting an open command.
TEST(RealPlayResults, ALoginWithoutParkedIdResumesNothingAndAnAlarmOpenGoesToTheDialog)
{
    HandleTestBench b;
    COMMAND_MSG open = Record(CMD_OPEN_VIDEO, MSG_KIND_NOTIFY, 1);
    open.Param1 = handles::kOpenAlarmVideo;
    open.Param6 = 4;
    open.Param7 = 2;
    open.Param5 = 1;
    open.Param2 = 2;
    std::strcpy(open.Text1, "Gate alarm");
    // Parks the open directly instead of going through OpenVideo, which gives the test the id to
    // put into the request later.
    const int id = b.handle->SaveContext(open);
    b.Online(1);
    COMMAND_MSG request = Record(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST, 1);
    COMMAND_MSG reply = Record(CMD_LOGIN_DEVICE, MSG_KIND_REPLY, 1);
    b.handle->OnCommandResult(request, reply);
    // A device match is not enough to resume: the entry is for device 1, as is the login, yet it
    // stays parked.
    EXPECT_EQ(1u, b.handle->ParkedCount());
    b.log.Take();
    request.ContextID = id;
    b.handle->OnCommandResult(request, reply);
    // Channel 0 comes from the field left unset; the 4 is Param6, the 1 after it Param5, and the
    // text is Text1.
    EXPECT_EQ(QStringList({"OpenWndVideo 1 0 2 4 1 Gate alarm 2"}), b.log.Take().filter("OpenWndVideo"));
    EXPECT_TRUE(b.poster.Take().empty());
}

// Window 5 shows channel 3 of device 1 by the time the result for channel 2 arrives. The stream
// that opened has no window left, so it must be closed, while the window's title stays as it was.
TEST(RealPlayResults, AnOpenResultForAWindowThatMovedOnClosesTheStream)
{
    HandleTestBench b;
    b.ShowLive(5, 1, 3);
    b.context.GetWndInfo(5)->strTitle = "old";
    COMMAND_MSG result = Record(NOTIFY_OPEN_VIDEO_RESULT, MSG_KIND_NOTIFY, 1);
    result.Channel = 2;
    result.Param2 = 5;
    result.Param5 = 1;
    // Play states are keyed "device:channel", so this entry is for the channel in the result and
    // not for the one in the window.
    b.center.SetChannelPlayState("1:2", {1, 1, 1, 0});
    b.handle->OnNotify(result);
    const auto posted = b.poster.Take();
    ASSERT_EQ(1u, posted.size());
    // The close names the stream by device and channel, the window in SubType and the open mode in
    // Param2.
    EXPECT_EQ(CMD_CLOSE_VIDEO_BY_WND, posted[0].Code);
    EXPECT_EQ(2, posted[0].Channel);
    EXPECT_EQ(5, posted[0].SubType);
    EXPECT_EQ(1, posted[0].Param2);
    EXPECT_TRUE(b.log.Take().filter("SetWndTitle").isEmpty());
    EXPECT_EQ("old", b.context.GetWndInfo(5)->strTitle);
    CHANNEL_PLAY_STATE state;
    ASSERT_TRUE(b.center.GetChannelPlayState("1:2", state));
    EXPECT_EQ(1, state.laseOpenBack);
    // A failed open of a moved-on window posts nothing.
    result.SubType = -3;
    // A failed open left no stream running, so there is nothing to close.
    b.handle->OnNotify(result);
    EXPECT_TRUE(b.poster.Take().empty());
}

// A window number out of range must be turned away before it is used as an index, yet the
// channel's open still has to be marked as answered.
TEST(RealPlayResults, OpenResultsForWindowsOutsideTheGridOnlySettleTheChannel)
{
    HandleTestBench b;
    b.center.SetChannelPlayState("1:0", {1, 1, 1, 0});
    // Modes 1 and 3 address the live windows, numbered 0 to 63, so 70 is out of range; mode 2
    // addresses the alarm windows, where 9 is already too high.
    for (int mode : {1, 2, 3}) {
        COMMAND_MSG result = Record(NOTIFY_OPEN_VIDEO_RESULT, MSG_KIND_NOTIFY, 1);
        result.Param2 = mode == 2 ? 9 : 70;
        result.Param5 = mode;
        b.handle->OnNotify(result);
    }
    EXPECT_TRUE(b.poster.Take().empty());
    EXPECT_TRUE(b.log.Take().isEmpty());
    CHANNEL_PLAY_STATE state;
    ASSERT_TRUE(b.center.GetChannelPlayState("1:0", state));
    EXPECT_EQ(1, state.laseOpenBack);
}

// The same notice serves live and alarm windows, told apart by Param5. In the logged calls the
// second number of SetWndTitle says which kind it was: 0 live, 1 alarm.
TEST(RealPlayResults, ASuccessfulOpenTitlesTheWindow)
{
    HandleTestBench b;
    b.ShowLive(5, 1, 2);
    // Set beforehand to show that a successful open ends the reconnecting state.
    b.context.GetWndInfo(5)->bReconnecting = true;
    // Being the active window is what brings the button refresh, the first of the three logged
    // calls.
    b.context.m_nActiveLiveWnd = 5;
    COMMAND_MSG result = Record(NOTIFY_OPEN_VIDEO_RESULT, MSG_KIND_NOTIFY, 1);
    result.Channel = 2;
    result.Param2 = 5;
    result.Param5 = 1;
    b.handle->OnNotify(result);
    const QString title = QStringLiteral("Gate:") + b.center.GetChannelName(1, 2);
    EXPECT_EQ(QStringList({"RefreshWndBtnStatus 5", "SetChannelImage 2 0 0 0", "SetWndTitle 5 0 " + title}),
              b.log.Take());
    EXPECT_EQ(title, b.context.GetWndInfo(5)->strTitle);
    EXPECT_FALSE(b.context.GetWndInfo(5)->bReconnecting);
    // An alarm window notes when its video came.
    CPlayWndInfo* alarm = b.context.GetAlarmWndInfo(1);
    // The alarm window must already hold this device and channel, or the result would not belong
    // to it.
    alarm->nDevID = 2;
    alarm->nChannelNo = 0;
    result.DeviceID = 2;
    result.Channel = 0;
    result.Param2 = 1;
    result.Param5 = 2;
    b.handle->OnNotify(result);
    // Compared with the bench's own clock, so the result doesn't depend on the real time.
    EXPECT_EQ(static_cast<uint32_t>(b.now.load()), alarm->tAlarmStart);
    EXPECT_EQ(QStringList({"SetChannelImage 0 0 0 0", "SetWndTitle 1 1 10.0.0.2:" + b.center.GetChannelName(2, 0)}),
              b.log.Take());
}

struct FailedOpenRow {
    const char* name;
    int result;
    bool otherWindowSameStream;
    // Goes into bReconnecting: the window is waiting for another attempt.
    bool reopenPending;
    bool reset;
};

// With -14 the window is cleared if another window shows the same stream and kept if none does.
// Any other code here clears it unless a reopen is pending, since clearing would lose the device
// and channel the next attempt needs.
TEST(RealPlayResults, AFailedOpenClearsTheWindowUnlessItMustStay)
{
    const FailedOpenRow rows[] = {
        {"stream open elsewhere", -14, true, false, true},
        {"stream type open, no other window", -14, false, false, false},
        {"other failure", -3, false, false, true},
        {"other failure, reopen pending", -3, false, true, false},
    };
    for (const FailedOpenRow& row : rows) {
        SCOPED_TRACE(row.name);
        HandleTestBench b;
        b.ShowLive(2, 1, 0);
        b.context.GetWndInfo(2)->bReconnecting = row.reopenPending;
        if (row.otherWindowSameStream)
            b.ShowLive(9, 1, 0);
        COMMAND_MSG result = Record(NOTIFY_OPEN_VIDEO_RESULT, MSG_KIND_NOTIFY, 1);
        result.SubType = row.result;
        result.Param2 = 2;
        result.Param5 = 1;
        b.handle->OnNotify(result);
        EXPECT_EQ(row.reset ? 0 : 1, b.context.GetWndInfo(2)->nState);
        // The message is shown in all four rows, also when the window is kept. The exact list also
        // shows that clearing happens in the state alone, without a ResetWnd call.
        EXPECT_EQ(QStringList({"SetWndMessage 2 0 " + GetResultTip(result)}), b.log.Take());
    }
}

// One recording notice with the file it names, and what must be left of flags, index and file.
struct RecordStateRow {
    const char* name;
    int reason;
    int fileBytes;  // -1: no file
    // Whether the channel still counts as recording afterwards. It does after a rotation, because
    // recording goes on in the next file.
    bool flag;
    bool indexed;
    bool fileKept;
    bool diskTip;
};

// Flags and files are settled separately: the reason decides whether recording goes on, the file's
// size whether it is indexed or deleted. A full disk thus ends the recording but still indexes its
// 2000-byte file, while a rotation with 1000 bytes goes on recording and drops the file.
TEST(RealPlayResults, RecordingStatesKeepFlagsIndexAndClean)
{
    const RecordStateRow rows[] = {
        {"rotation, long file", 1, 2000, true, true, true, false},
        {"rotation, short file", 1, 1000, true, false, false, false},
        {"disk full", 2, 2000, false, true, true, true},
        {"stopped, no file", 0, -1, false, false, false, false},
    };
    for (const RecordStateRow& row : rows) {
        SCOPED_TRACE(row.name);
        HandleTestBench b;
        b.ShowLive(6, 1, 1);
        // Recording starts out on, so a row that expects 0 proves that the notice cleared it.
        b.center.SetManualRecordState("1:1", 1);
        const QString folder = b.tree.Path("rec");
        if (row.fileBytes >= 0)
            b.tree.Write("rec/a.h264", QByteArray(row.fileBytes, 'x'));
        COMMAND_MSG msg = Record(NOTIFY_LOCAL_RECORD_STOPPED, MSG_KIND_NOTIFY, 1);
        msg.Channel = 1;
        msg.SubType = row.reason;
        msg.Param5 = 100;
        msg.Param6 = 200;
        // The file name and its folder travel in separate fields and are joined with a slash for
        // the index.
        std::strcpy(msg.Text1, "a.h264");
        std::strcpy(msg.Text2, folder.toUtf8().constData());
        b.handle->OnNotify(msg);
        EXPECT_EQ(row.flag ? 1 : 0, b.center.GetManualRecordState("1:1"));
        EXPECT_EQ(row.flag, b.context.GetWndInfo(6)->bRecording);
        const QStringList calls = b.log.Take();
        EXPECT_TRUE(calls.contains(QStringLiteral("SetWndBtnState 6 1 %1").arg(row.flag ? 1 : 0)));
        // The icon is 3 while the channel records and 2 once it has stopped.
        EXPECT_TRUE(calls.contains(QStringLiteral("SetChannelImage 1 %1 0 0").arg(row.flag ? 3 : 2)));
        // The disk-full tip is shown: it is the only word the operator gets of the stopped recording.
        EXPECT_EQ(row.diskTip, !calls.filter("ShowTipMessage Tip.The disk is full").filter(QRegularExpression(" 1$")).isEmpty());
        ASSERT_EQ(row.indexed ? 1u : 0u, b.index.entries.size());
        if (row.indexed) {
            const KD_Record_Result_Info& e = b.index.entries[0];
            // Sizes are kept in whole kilobytes, rounded down: 2000 / 1024 gives 1.
            EXPECT_EQ(1, e.FileSize);
            EXPECT_EQ(4, e.RecordType);
            EXPECT_EQ(0, e.bPicture);
            EXPECT_EQ(1, e.Channel);
            EXPECT_EQ(100, e.StartTime);
            EXPECT_EQ(200, e.EndTime);
            EXPECT_STREQ((folder + "/a.h264").toUtf8().constData(), e.FileName);
            EXPECT_STREQ("10.0.0.1", e.DeviceAddress);
        }
        EXPECT_EQ(row.fileKept, QFile::exists(folder + "/a.h264"));
    }
}

// The tip is looked up by its English text, so the key in the language file must match letter by
// letter. The test reads the staged file itself, which the bench doesn't replace.
TEST(RealPlayResults, TheShippedLanguageHasTheDiskFullTip)
{
    QFile language(qEnvironmentVariable("TAVREN_STAGE_DIR") + QStringLiteral("/Language/English.ini"));
    ASSERT_TRUE(language.open(QIODevice::ReadOnly));
    // MultilineOption lets ^ match at the start of any line and not just at the start of the file.
    // The \S after the equals sign demands a translation that isn't empty.
    const QRegularExpression line(QStringLiteral(
        "^Tip\\.The disk is full,so all the handle record is stoped,please remove the files in the disk!=\\S"),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(QString::fromUtf8(language.readAll())).hasMatch());
}

// 14 is kept as the record type; 15 and 16 are both filed as 11. A snapshot has one moment in
// time, taken from Param5, and its 4096 bytes are indexed as 4.
TEST(RealPlayResults, SnapshotsAreIndexedWithTheirReasonOrType11)
{
    for (int reason : {14, 16, 15}) {
        SCOPED_TRACE(reason);
        HandleTestBench b;
        const QString path = b.tree.Write("pic/a.jpg", QByteArray(4096, 'j'));
        COMMAND_MSG msg = Record(NOTIFY_CAPTURE_RESULT, MSG_KIND_NOTIFY, 4);
        msg.SubType = reason;
        msg.Channel = 3;
        msg.Param5 = 55;
        std::strcpy(msg.Text1, path.toUtf8().constData());
        b.handle->OnNotify(msg);
        ASSERT_EQ(1u, b.index.entries.size());
        EXPECT_EQ(reason == 14 ? 14 : 11, b.index.entries[0].RecordType);
        EXPECT_EQ(1, b.index.entries[0].bPicture);
        EXPECT_EQ(4, b.index.entries[0].FileSize);
        EXPECT_EQ(55, b.index.entries[0].EndTime);
        // Two notices that must add nothing follow: a failed capture of a file that exists, then a
        // successful one whose file is missing. Result goes back to 0 in between so that the
        // second is refused for its path alone.
        msg.Result = -1;
        b.handle->OnNotify(msg);
        std::strcpy(msg.Text1, "/nowhere/b.jpg");
        msg.Result = 0;
        b.handle->OnNotify(msg);
        EXPECT_EQ(1u, b.index.entries.size());
    }
}

// Windows 0 and 2 are the user's on device 1 and get marked. Window 1 belongs to the tour, which
// picks its own next stream, and window 3 shows another device, so both are left alone.
TEST(RealPlayResults, ALostConnectionReconnectsAndMarksOnlyUserWindows)
{
    HandleTestBench b;
    b.ShowLive(0, 1, 0, handles::kOpenByUser);
    b.ShowLive(1, 1, 1, handles::kOpenByTour);
    b.ShowLive(2, 1, 2, handles::kOpenByUser);
    b.ShowLive(3, 4, 0, handles::kOpenByUser);
    b.center.SetDeviceState(1, core::kDeviceOffline);
    COMMAND_MSG msg = Record(NOTIFY_LOGIN_STATE, MSG_KIND_NOTIFY, 1);
    msg.Param5 = 17;
    b.handle->OnNotify(msg);
    const auto posted = b.poster.Take();
    // The order matters: the old login is ended first, with the 17 from the notice, and then the
    // device is reported as released.
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_LOGOUT_DEVICE, posted[0].Code);
    EXPECT_EQ(17, posted[0].Param5);
    EXPECT_EQ(15, posted[0].SubType);
    EXPECT_EQ(CMD_DEVICE_RELEASED, posted[1].Code);
    EXPECT_TRUE(b.context.GetWndInfo(0)->bReconnecting);
    EXPECT_FALSE(b.context.GetWndInfo(1)->bReconnecting);
    EXPECT_TRUE(b.context.GetWndInfo(2)->bReconnecting);
    EXPECT_FALSE(b.context.GetWndInfo(3)->bReconnecting);
    // StartReconnectTimer comes once for each marked window, here 0 and 2.
    EXPECT_EQ(QStringList({"StartReconnectTimer", "StartReconnectTimer", "InsertAlarmInfo 7 1",
                           "PostAllAlarmMiss 1", "DelGroupDevFromPlaybackDlg 1 5 1", "OnDeviceMessage 1 1"}),
              b.log.Take());

    // Online again: the playback page and the tree hear of it, and the main window of the login;
    // an unknown device only the live view.
    b.center.SetDeviceState(1, core::kDeviceOnline);
    // The same message is sent again; only the centre's state has changed, and that turns the
    // notice from a loss into a login.
    b.handle->OnNotify(msg);
    EXPECT_EQ(QStringList({"InsertDeviceToPlaybackDlg 1 0", "UpdateDevice 1", "NotifyDeviceLogined 1",
                           "OnDeviceMessage 1 1"}),
              b.log.Take());
    msg.DeviceID = 99;
    b.handle->OnNotify(msg);
    EXPECT_EQ(QStringList({"OnDeviceMessage 1 99"}), b.log.Take());
    // Coming online posts no command, so the list stays empty for the known and the unknown
    // device.
    EXPECT_TRUE(b.poster.Take().empty());
}

// One device stream can be on show in several places, so live windows are searched first and alarm
// windows after them, and the channel icon is updated once at the end.
TEST(RealPlayResults, AClosedStreamClearsEveryWindowShowingIt)
{
    HandleTestBench b;
    b.ShowLive(4, 2, 1);
    b.ShowLive(5, 2, 0);
    b.context.GetAlarmWndInfo(3)->nDevID = 2;
    b.context.GetAlarmWndInfo(3)->nChannelNo = 1;
    COMMAND_MSG msg = Record(NOTIFY_STREAM_CLOSED, MSG_KIND_NOTIFY, 2);
    // This notice carries the channel in Param5. Channel stays 0, which is what window 5 shows, so
    // reading the wrong field would clear window 5 instead of window 4.
    msg.Param5 = 1;
    msg.SubType = -5;
    b.handle->OnNotify(msg);
    const QString tip = GetResultTip(msg);
    EXPECT_EQ(QStringList({"ResetWnd 4 0", "FreshRtMonitor 4", "SetWndMessage 4 0 " + tip, "ResetWnd 3 1",
                           "SetWndMessage 3 1 " + tip, "SetChannelImage 1 1 0 0"}),
              b.log.Take());
    EXPECT_EQ(0, b.context.GetWndInfo(4)->nState);
    EXPECT_EQ(1, b.context.GetWndInfo(5)->nState);
}

// The notice carries just a job id; the job waits in the context until the handle takes it. Taking
// it must release the rule in every row, including those where nothing is shown. Without a dialog
// even the e-map calls are left out.
TEST(RealPlayResults, ALinkageJobOpensAlarmVideoOnStartAndFreesItsRule)
{
    struct Row {
        const char* name;
        int start;
        bool emap;
        bool dialog;
        QStringList calls;
    } rows[] = {
        {"start", 1, false, true, {"ShowAlarmVideoDlg", "OpenAlarmLinkVideo 4 2"}},
        {"end", 0, false, true, {}},
        {"start with e-map", 1, true, true,
         {"ShowAlarmVideoDlg", "OpenAlarmLinkVideo 4 2", "ShowEmap", "PostEmapAlarm 4 2 1 1"}},
        {"end with e-map", 0, true, true, {"PostEmapAlarm 4 2 1 0"}},
        {"no dialog", 1, true, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HandleTestBench b;
        b.alarmPages.hasDialog = row.dialog;
        // Both pop-ups are allowed by the configuration, so the differences between rows come from
        // the rule's Emap, the start value and the dialog.
        b.center.GetConfig().Modify([](CONFIG_INFO& c) {
            c.alarm.bPopDialog = true;
            c.alarm.bPopEmap = true;
        });
        auto rule = std::make_shared<CAlarmLinkRule>(1);
        rule->Emap = row.emap ? 1 : 0;
        // A weak pointer sees whether the rule still exists without keeping it alive.
        std::weak_ptr<CAlarmLinkRule> watch = rule;
        ALARM_LINK_JOB job;
        job.nDevID = 4;
        job.nChannel = 2;
        job.nChannelType = 1;
        job.pRule = std::move(rule);
        const int id = b.context.PushLinkageJob(&job);
        // Drops the test's own reference. Without this the rule would outlive the notice and the
        // expiry check below would fail whatever the handle did.
        job.pRule.reset();
        COMMAND_MSG msg = Record(NOTIFY_ALARM_LINK_JOB, MSG_KIND_NOTIFY);
        msg.Channel = id;
        msg.Param1 = row.start;
        EXPECT_EQ(0, b.handle->OnNotify(msg));
        EXPECT_EQ(row.calls, b.log.Take());
        EXPECT_TRUE(watch.expired());
        // The first notice used the job up, so the same id now finds nothing and gives -1.
        EXPECT_EQ(-1, b.handle->OnNotify(msg));
    }
}

// The logout has to wait for the close to succeed. A reply of -1 resets no window and posts
// nothing; the same pair with 0 resets the window and then posts the logout.
TEST(RealPlayResults, CloseRepliesResetWindowsAndLogOutAfter)
{
    HandleTestBench b;
    // Fills the other 63 windows with device 4, so a reset that reached too far would show up in
    // the log.
    for (int n = 0; n < 64; ++n)
        if (n != 10)
            b.ShowLive(n, 4, 0);
    COMMAND_MSG request = Record(CMD_CLOSE_DEVICE_VIDEO, MSG_KIND_REQUEST, 1);
    request.Channel = 1;
    request.Param5 = 9;
    request.SubType = 10;
    COMMAND_MSG reply = request;
    reply.Kind = MSG_KIND_REPLY;
    reply.Result = -1;
    b.handle->OnCommandResult(request, reply);
    EXPECT_TRUE(b.poster.Take().empty());
    EXPECT_TRUE(b.log.Take().isEmpty());
    reply.Result = 0;
    b.handle->OnCommandResult(request, reply);
    EXPECT_EQ(QStringList({"ResetWnd 10 0"}), b.log.Take());
    const auto posted = b.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_LOGOUT_DEVICE, posted[0].Code);
    // The logout takes its Param5 and SubType from the close request, 9 and 10.
    EXPECT_EQ(9, posted[0].Param5);
    EXPECT_EQ(10, posted[0].SubType);
}

// The window is reset for a known device either way, but the icon changes only when the channel
// has no play state saying it is still open. An unknown device, 99, changes nothing.
TEST(RealPlayResults, AClosedWindowIsResetAndItsChannelIconFollowsThePlayState)
{
    HandleTestBench b;
    COMMAND_MSG request = Record(CMD_CLOSE_VIDEO_BY_WND, MSG_KIND_REQUEST, 3);
    request.Channel = 0;
    request.SubType = 2;
    request.Param2 = handles::kOpenAlarmVideo;
    COMMAND_MSG reply = request;
    reply.Kind = MSG_KIND_REPLY;
    b.handle->OnCommandResult(request, reply);
    EXPECT_EQ(QStringList({"SetChannelImage 0 0 1 0", "ResetWnd 2 1"}), b.log.Take());
    // Marks the channel as still playing, so closing this one window must not touch its icon.
    b.center.SetChannelPlayState("1:0", {1, 1, 1, 1});
    request.DeviceID = 1;
    request.Param2 = handles::kOpenByUser;
    // The request doubles as its own reply, which works because its Result is 0.
    b.handle->OnCommandResult(request, request);
    EXPECT_EQ(QStringList({"ResetWnd 2 0"}), b.log.Take());
    request.DeviceID = 99;
    b.handle->OnCommandResult(request, request);
    EXPECT_TRUE(b.log.Take().isEmpty());
}

// The reply updates both the window's flag and the icon in the tree, and then the monitor. For
// these commands ContextID holds the window number, 3, and not a parked open.
TEST(RealPlayResults, RecordRepliesShowTheRecordingState)
{
    HandleTestBench b;
    b.ShowLive(3, 1, 2);
    b.center.SetManualRecordState("1:2", 1);
    COMMAND_MSG request = Record(CMD_START_LOCAL_RECORD, MSG_KIND_REQUEST, 1);
    request.Channel = 2;
    request.ContextID = 3;
    b.handle->OnCommandResult(request, request);
    EXPECT_TRUE(b.context.GetWndInfo(3)->bRecording);
    EXPECT_EQ(QStringList({"SetChannelImage 2 3 0 0", "FreshRtMonitor 3"}), b.log.Take());
    // The centre's state is changed along with the command, as a real stop would leave it; the
    // icon then drops from 3 to 2.
    b.center.SetManualRecordState("1:2", 0);
    request.Code = CMD_STOP_LOCAL_RECORD;
    b.handle->OnCommandResult(request, request);
    EXPECT_FALSE(b.context.GetWndInfo(3)->bRecording);
    EXPECT_EQ(QStringList({"SetChannelImage 2 2 0 0", "FreshRtMonitor 3"}), b.log.Take());
    // Such a device has no channel items in the tree, so its own icon is set instead.
    request.DeviceID = 3;  // single node
    b.handle->OnCommandResult(request, request);
    EXPECT_EQ(QStringList({"SetDevImage 2 1", "FreshRtMonitor 3"}), b.log.Take());
}

// In a swap DeviceID and Param5 are the two window numbers, 1 and 7, and no device is named.
// Window 7 starts empty, so window 1 ends up empty and is reset, with a blank title.
TEST(RealPlayResults, ASwapExchangesTheTwoWindowsStates)
{
    HandleTestBench b;
    b.ShowLive(1, 1, 0);
    b.context.GetWndInfo(1)->strTitle = "A";
    COMMAND_MSG reply = Record(CMD_SWAP_VIDEO, MSG_KIND_REPLY, 1);
    reply.Param5 = 7;
    b.handle->OnCommandResult(reply, reply);
    EXPECT_EQ(QStringList({"ResetWnd 1 0", "SetActiveWnd 7", "SetWndTitle 1 0 ", "SetWndTitle 7 0 A"}), b.log.Take());
    EXPECT_EQ(0, b.context.GetWndInfo(1)->nState);
    EXPECT_EQ(1, b.context.GetWndInfo(7)->nState);
    // The contents move but the window number must not: the state now in slot 7 has to say 7, or
    // later calls would address window 1.
    EXPECT_EQ(7, b.context.GetWndInfo(7)->nWndNo);
    // 64 is one past the last window, so the whole swap is refused and neither side changes.
    reply.Param5 = 64;
    b.handle->OnCommandResult(reply, reply);
    EXPECT_TRUE(b.log.Take().isEmpty());
}

// A talk start that works leaves the talking device as it is; one that fails sets it back to 0,
// which means nobody is talking, so that another talk can begin.
TEST(RealPlayResults, AFailedTalkStartClearsTheTalkingDeviceAndLowDiskRecycles)
{
    HandleTestBench b;
    b.context.m_nTalkingDevice = 4;
    COMMAND_MSG reply = Record(CMD_START_TALK, MSG_KIND_REPLY, 4);
    b.handle->OnCommandResult(reply, reply);
    EXPECT_EQ(4, b.context.m_nTalkingDevice.load());
    reply.Result = -1;
    b.handle->OnCommandResult(reply, reply);
    EXPECT_EQ(0, b.context.m_nTalkingDevice.load());
    // The low-disk notice names no device and leads straight to recycling, with no message to the
    // operator.
    b.handle->OnNotify(Record(NOTIFY_DISK_SPACE_LOW, MSG_KIND_NOTIFY));
    EXPECT_EQ(QStringList({"StartRecycle 1 0"}), b.log.Take());
}

}  // namespace
