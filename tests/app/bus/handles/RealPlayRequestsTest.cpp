// The live-view handle's requests: opens with parking, closes, logout, colour, PTZ and records.
#include "tests/app/bus/handles/HandleTestBench.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/PtzCommandTable.h"
#include "platform/DiskSpace.h"

#include <gtest/gtest.h>

using namespace handletest;

namespace {

// Device 1 is not logged in here, so each open posts a login and the open itself is kept under the
// login's ContextID. Two opens give two logins, each with its own parked message, so neither
// overwrites the other.
TEST(RealPlayRequests, OpensOfALoggedOutDeviceParkTheirRequestsBehindLogins)
{
    HandleTestBench b;
    b.handle->OpenVideo(1, 0, 1, 3, handles::kOpenByUser);
    b.handle->OpenVideo(1, 2, 2, 4, handles::kOpenByUser);
    const auto posted = b.poster.Take();
    ASSERT_EQ(2u, posted.size());
    for (const COMMAND_MSG& msg : posted) {
        EXPECT_EQ(CMD_LOGIN_DEVICE, msg.Code);
        EXPECT_EQ(MSG_KIND_REQUEST, msg.Kind);
        EXPECT_EQ(1, msg.DeviceID);
        EXPECT_EQ(0, msg.Channel);
    }
    EXPECT_EQ(posted[0].ContextID + 1, posted[1].ContextID);

    COMMAND_MSG parked{};
    // Taking a parked message removes it, so the same id fails the second time and an open cannot
    // be replayed.
    ASSERT_EQ(0, b.handle->TakeContext(posted[1].ContextID, &parked));
    EXPECT_EQ(CMD_OPEN_VIDEO, parked.Code);
    EXPECT_EQ(MSG_KIND_NOTIFY, parked.Kind);
    EXPECT_EQ(2, parked.Channel);
    EXPECT_EQ(2, parked.SubType);
    EXPECT_EQ(handles::kOpenByUser, parked.Param1);
    EXPECT_EQ(4, parked.Param6);
    EXPECT_EQ(-1, b.handle->TakeContext(posted[1].ContextID, &parked));
    // The window is not touched until the device is in.
    EXPECT_EQ(0, b.context.GetWndInfo(3)->nState);
}

// The login carries 1 in Channel for a tour and 0 for a user's open, as the previous test shows.
// It is a flag there, not a camera channel.
TEST(RealPlayRequests, ATourOpenMarksItsLoginAsTheTours)
{
    HandleTestBench b;
    b.handle->OpenVideo(1, 0, 1, 0, handles::kOpenByTour);
    const auto posted = b.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(1, posted[0].Channel);
}

// The close must name what the window shows now, device 4 channel 1, and come before the request
// for the new device. Device 1 is logged out, so that request is a login and not an open.
TEST(RealPlayRequests, OpenOnAPlayingWindowClosesItFirst)
{
    HandleTestBench b;
    b.ShowLive(5, 4, 1);
    b.context.GetWndInfo(5)->bRecording = true;
    b.handle->OpenVideo(1, 0, 1, 5, handles::kOpenByUser);
    const auto posted = b.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_CLOSE_VIDEO_BY_WND, posted[0].Code);
    EXPECT_EQ(4, posted[0].DeviceID);
    EXPECT_EQ(1, posted[0].Channel);
    // Close messages carry the window in SubType and the open mode in Param2.
    EXPECT_EQ(5, posted[0].SubType);
    EXPECT_EQ(1, posted[0].Param1);
    EXPECT_EQ(handles::kOpenByUser, posted[0].Param2);
    EXPECT_EQ(CMD_LOGIN_DEVICE, posted[1].Code);
    EXPECT_EQ(QStringList({"SetFunctionParam 5 0"}), b.log.Take());
}

// The stored channel state and the open that is tried on it, with whether a message should follow.
struct OpenRow {
    const char* name;
    bool stored;
    int opened;
    int storedStream;
    int laseOpenBack;
    int openMode;
    int streamType;
    bool sent;
};

// An open is skipped when the channel already plays the wanted stream, whatever the mode. It is
// also skipped when a user's open is still waiting and the user asks again, but an alarm or a tour
// goes through. A different stream is sent even though the channel is open.
TEST(RealPlayRequests, AnOnlineDeviceGetsTheOpenOnlyWhenTheChannelNeedsIt)
{
    const OpenRow rows[] = {
        {"no state, user open", false, 0, 0, 1, 1, 1, true},
        {"same stream open, user", true, 1, 1, 1, 1, 1, false},
        {"same stream open, alarm", true, 1, 1, 1, 2, 1, false},
        {"same stream open, tour", true, 1, 1, 1, 3, 1, false},
        {"other stream open, user", true, 1, 2, 1, 1, 1, true},
        {"user open waits, user again", true, 0, 0, 0, 1, 1, false},
        {"user open waits, alarm", true, 0, 0, 0, 2, 1, true},
        {"user open waits, tour", true, 0, 0, 0, 3, 2, true},
    };
    for (const OpenRow& row : rows) {
        SCOPED_TRACE(row.name);
        HandleTestBench b;
        b.Online(1);
        // Channel states are keyed by device and channel, so "1:2" is device 1 channel 2. Without
        // this call the channel has no state at all, which is the first row.
        if (row.stored)
            b.center.SetChannelPlayState("1:2", {row.opened, row.storedStream, 0, row.laseOpenBack});
        b.handle->OpenVideo(1, 2, row.streamType, 6, row.openMode);
        const auto posted = b.poster.Take();
        ASSERT_EQ(row.sent ? 1u : 0u, posted.size());
        // Alarm opens use a window grid of their own, so window 6 there is a different record from
        // live window 6.
        CPlayWndInfo* record = row.openMode == 2 ? b.context.GetAlarmWndInfo(6) : b.context.GetWndInfo(6);
        if (!row.sent) {
            // A skipped open must leave the window alone, or it would look busy with no video on
            // its way.
            EXPECT_EQ(0, record->nState);
            continue;
        }
        EXPECT_EQ(CMD_OPEN_VIDEO, posted[0].Code);
        EXPECT_EQ(MSG_KIND_NOTIFY, posted[0].Kind);
        EXPECT_EQ(1, posted[0].DeviceID);
        EXPECT_EQ(2, posted[0].Channel);
        EXPECT_EQ(row.streamType, posted[0].SubType);
        EXPECT_EQ(row.openMode, posted[0].Param1);
        EXPECT_EQ(6, posted[0].Param6);
        EXPECT_EQ(1, record->nState);
        EXPECT_EQ(1, record->nPlayStatus);
        EXPECT_EQ(row.openMode, record->nOpenMode);
        EXPECT_EQ(row.streamType, record->nRealPlayType);
        EXPECT_EQ(1, record->nDevID);
        EXPECT_EQ(2, record->nChannelNo);
        EXPECT_FALSE(record->bHasAudio);  // channel 2 is not below the capability int 2
        CHANNEL_PLAY_STATE after;
        const bool hasState = b.center.GetChannelPlayState("1:2", after);
        // A user's open marks the channel as waiting by setting laseOpenBack to 0. This is the
        // mark that makes a second user open skip until it is cleared.
        if (row.openMode == 1) {
            ASSERT_TRUE(hasState);
            EXPECT_EQ(0, after.laseOpenBack);
        }
    }
}

// Neither a login handle nor a state is enough alone: a handle with a logged-out or offline state
// is refused, and so is an offline device without one.
TEST(RealPlayRequests, DevicesThatCannotOpenPostAndParkNothing)
{
    struct Row {
        const char* name;
        int loginHandle;
        int state;
        int device;
    } rows[] = {
        {"offline without handle", 0, core::kDeviceOffline, 1},
        {"handle but logged out", 7, core::kDeviceLoggedOut, 1},
        {"handle but offline", 7, core::kDeviceOffline, 1},
        {"unknown device", 0, 0, 99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HandleTestBench b;
        b.center.EditDevice(1, [&row](DEVICE_INFO& d) { d.LoginHandle = row.loginHandle; });
        b.center.SetDeviceState(1, row.state);
        b.handle->OpenVideo(row.device, 0, 1, 0, handles::kOpenByUser);
        EXPECT_TRUE(b.poster.Take().empty());
        // Nothing may be parked either, since no login was posted whose reply could ever collect
        // it.
        EXPECT_EQ(0u, b.handle->ParkedCount());
    }
}

// The grids differ in size: live window 64 is the first past the end, but for an alarm window 9
// already is. Window 9 is a normal live window in other tests.
TEST(RealPlayRequests, WindowsOutsideTheGridsAreRefused)
{
    HandleTestBench b;
    b.Online(1);
    b.handle->OpenVideo(1, 0, 1, 64, handles::kOpenByUser);
    b.handle->OpenVideo(1, 0, 1, 9, handles::kOpenAlarmVideo);
    b.handle->OpenVideo(1, 0, 1, -1, handles::kOpenByTour);
    b.handle->CloseVideoInWindow(70, handles::kOpenByUser);
    EXPECT_TRUE(b.poster.Take().empty());
    // The record toggle reports 0 for a bad window, the same value as for a normal one, so the
    // empty queue is the stronger check.
    EXPECT_EQ(0, b.handle->ToggleRecord(64));
    EXPECT_FALSE(b.handle->CapturePicture(64, "x.jpg", 0));
}

// The active window alone is not enough, it must also be open. The message has no fields of its
// own for colours, so the four values travel in SubType, Param1, ContextID and Seq.
TEST(RealPlayRequests, ColourGoesToTheActiveOpenedWindow)
{
    HandleTestBench b;
    b.context.m_nActiveLiveWnd = 2;
    EXPECT_FALSE(b.handle->SetVideoColor(40, 50, 60, 70));
    b.ShowLive(2, 1, 3);
    EXPECT_TRUE(b.handle->SetVideoColor(40, 50, 60, 70));
    const auto posted = b.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_SET_COLOR, posted[0].Code);
    EXPECT_EQ(1, posted[0].DeviceID);
    EXPECT_EQ(3, posted[0].Channel);
    EXPECT_EQ(40, posted[0].SubType);
    EXPECT_EQ(50, posted[0].Param1);
    // ContextID and Seq are colour values in this message and must not be used to match a reply to
    // a parked request.
    EXPECT_EQ(60, posted[0].ContextID);
    EXPECT_EQ(70, posted[0].Seq);
}

// A window without video takes no snapshot. The open mode of the window is sent along in Param1
// and the picture format in Param5.
TEST(RealPlayRequests, SnapshotCarriesThePathAndFormatOfAnOpenedWindow)
{
    HandleTestBench b;
    EXPECT_FALSE(b.handle->CapturePicture(1, "/tmp/a.jpg", 0));
    b.ShowLive(1, 4, 2, handles::kOpenByTour);
    // A path that is too long is cut to 255 bytes, which leaves room for the terminator. Download
    // names of that length are refused instead.
    EXPECT_TRUE(b.handle->CapturePicture(1, QString(300, QLatin1Char('p')), 1));
    const auto posted = b.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_CAPTURE, posted[0].Code);
    EXPECT_EQ(14, posted[0].SubType);
    EXPECT_EQ(handles::kOpenByTour, posted[0].Param1);
    EXPECT_EQ(1, posted[0].Param5);
    EXPECT_EQ(255u, strnlen(posted[0].Text1, sizeof posted[0].Text1));
}

// One button press with the stored device activity, and the message it should become.
struct PtzRow {
    int command;
    int stop;
    bool hasState;
    int activity;
    int code;      // 0: nothing sent
    int subType;
    int param1;
    int param6;
};

// A command decides the message code and which context value goes into Param1: speed 5 for
// direction and lens, preset 9 for command 11, cruise 3 for command 14. Some commands toggle on
// the stored activity: 40 becomes 41 when the activity is 4, but stays 40 when no state is stored.
// Unknown commands send nothing.
TEST(RealPlayRequests, PtzPressesBecomeTheirRecords)
{
    const PtzRow rows[] = {
        {0, 0, false, 0, CMD_PTZ_DIRECTION, 0, 5, 0},
        {35, 1, false, 0, CMD_PTZ_DIRECTION, 35, 5, 1},
        {7, 0, false, 0, CMD_PTZ_LENS, 7, 5, 0},
        {11, 0, false, 0, CMD_PTZ_OTHER, 11, 9, 0},
        {11, 1, false, 0, 0, 0, 0, 0},
        {12, 0, false, 0, 0, 0, 0, 0},
        {14, 1, false, 0, CMD_PTZ_OTHER, 14, 3, 1},
        {15, 0, false, 0, CMD_PTZ_OTHER, 53, 1, 0},
        {16, 1, false, 0, CMD_PTZ_OTHER, 54, 2, 0},
        {40, 0, true, 4, CMD_PTZ_OTHER, 41, 0, 0},
        {40, 0, false, 4, CMD_PTZ_OTHER, 40, 0, 0},
        {44, 0, true, 1, CMD_PTZ_OTHER, 45, 1, 0},
        {44, 0, true, 2, CMD_PTZ_OTHER, 44, 1, 0},
        {48, 0, true, 2, CMD_PTZ_OTHER, 49, 1, 0},
        {46, 0, false, 0, CMD_PTZ_OTHER, 46, 1, 0},
        {99, 0, false, 0, 0, 0, 0, 0},
    };
    for (const PtzRow& row : rows) {
        SCOPED_TRACE(row.command);
        HandleTestBench b;
        b.context.m_nActiveLiveWnd = 0;
        // Three different values, so a message that took the wrong one is noticed.
        b.context.m_nPtzSpeed = 5;
        b.context.m_nPtzPreset = 9;
        b.context.m_nPtzCruise = 3;
        b.ShowLive(0, 1, 1);
        if (row.hasState) {
            // The row's activity counts only when a state is stored, so a row without one tests
            // the default.
            PTZ_STATE state;
            state.Activity = row.activity;
            b.center.SetPtzState("1:1", state);
        }
        // A speed of 0 asks for the speed set in the context.
        b.handle->SendPtzCommand(row.command, row.stop, 0);
        const auto posted = b.poster.Take();
        if (row.code == 0) {
            EXPECT_TRUE(posted.empty());
            // Leaves early because there is no message to look at.
            continue;
        }
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(row.code, posted[0].Code);
        EXPECT_EQ(MSG_KIND_REQUEST, posted[0].Kind);
        EXPECT_EQ(1, posted[0].DeviceID);
        EXPECT_EQ(1, posted[0].Channel);
        EXPECT_EQ(row.subType, posted[0].SubType);
        EXPECT_EQ(row.param1, posted[0].Param1);
        EXPECT_EQ(row.param6, posted[0].Param6);
    }
}

// A speed given by the caller wins over the one in the context. Without an open active window, or
// with none active, the press is dropped.
TEST(RealPlayRequests, PtzNeedsALiveActiveWindowAndKeepsAGivenSpeed)
{
    HandleTestBench b;
    b.context.m_nActiveLiveWnd = 3;
    b.handle->SendPtzCommand(1, 0, 0);
    EXPECT_TRUE(b.poster.Take().empty());
    b.ShowLive(3, 1, 0);
    b.handle->SendPtzCommand(1, 0, 6);
    const auto posted = b.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(6, posted[0].Param1);
    b.context.m_nActiveLiveWnd = -1;
    b.handle->SendPtzCommand(1, 0, 6);
    EXPECT_TRUE(b.poster.Take().empty());
}

// Free space answered by the test: MiB per call, a negative value fails the query.
class FakeDisk {
public:
    // The list must hold at least one answer, because size() - 1 would wrap round on an empty one.
    explicit FakeDisk(std::vector<long long> answers) : m_answers(std::move(answers))
    {
        // The provider is global and holds a pointer to this object, so it must be taken out again
        // before the object goes.
        platform::SetDiskSpaceProvider([this](const std::string&, platform::DiskSpaceInfo& out) {
            // After the last answer the same one repeats. With {1, 50} the calls give 1, 50, 50
            // and so on, so a single value stands for a disk that does not change.
            const long long mib = m_answers[std::min(m_calls++, m_answers.size() - 1)];
            // Tested before the cast below, which would turn a negative number into a huge amount
            // of free space.
            if (mib < 0)
                return false;
            // Shifting by 20 turns MiB into bytes.
            out.totalBytes = out.freeBytes = out.availableBytes = static_cast<uint64_t>(mib) << 20;
            return true;
        });
    }
    // An empty provider removes the hook, so later tests no longer call into this object.
    ~FakeDisk() { platform::SetDiskSpaceProvider(platform::DiskSpaceProvider()); }

private:
    std::vector<long long> m_answers;
    size_t m_calls = 0;
};

// The answers are used in the order in which the handle asks for the free space.
struct RecordRow {
    const char* name;
    const char* path;
    bool overwrite;
    std::vector<long long> freeMiB;
    int result;
    size_t started;
    bool recycled;
};

// An empty path is reported at once. Little space without overwriting returns success but starts
// nothing, while a failed query or a disk still short after recycling returns an error. With
// overwriting, each window asks again after recycling, so two windows use up {1, 50, 1, 50}.
TEST(RealPlayRequests, StartRecordAllChecksPathAndSpace)
{
    const RecordRow rows[] = {
        {"empty path", "", false, {500}, handles::kRecordNoPath, 0, false},
        {"1 MiB free, no overwrite", "/rec", false, {1}, handles::kRecordOk, 0, false},
        {"query fails", "/rec", false, {-1}, handles::kRecordNoSpace, 0, false},
        {"plenty", "/rec", false, {500}, handles::kRecordOk, 2, false},
        {"recycled into space", "/rec", true, {1, 50, 1, 50}, handles::kRecordOk, 2, true},
        {"still short after recycling", "/rec", true, {1, 1}, handles::kRecordNoSpace, 0, true},
    };
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        HandleTestBench b;
        // Declared after the bench and so destroyed before it, which resets the global hook while
        // the handle still exists.
        FakeDisk disk(row.freeMiB);
        b.center.GetConfig().Modify([&row](CONFIG_INFO& c) {
            c.storage.strManualRecordPath = QString::fromUtf8(row.path);
            c.storage.bOverwrite = row.overwrite;
            // The record type of the settings ends up as SubType of the start messages.
            c.storage.nRecordType = 1;
        });
        // Windows and channels differ on purpose: windows 0, 4 and 9 show channels 0, 1 and 2, so
        // a mix-up of the two shows.
        b.ShowLive(0, 1, 0);
        b.ShowLive(4, 1, 1);
        b.ShowLive(9, 1, 2);
        b.center.SetManualRecordState("1:2", 1);  // already recording: skipped
        EXPECT_EQ(row.result, b.handle->StartRecordAll());
        const auto posted = b.poster.Take();
        ASSERT_EQ(row.started, posted.size());
        for (size_t i = 0; i < posted.size(); ++i) {
            EXPECT_EQ(CMD_START_LOCAL_RECORD, posted[i].Code);
            EXPECT_EQ(1, posted[i].SubType);
            // Start messages carry the window in ContextID and the camera channel in Channel.
            EXPECT_EQ(i == 0 ? 0 : 4, posted[i].ContextID);
            EXPECT_EQ(static_cast<int>(i), posted[i].Channel);
        }
        EXPECT_EQ(row.recycled, b.log.Take().contains("StartRecycle 1 1"));
    }
}

// The stored channel state decides the direction of the toggle: window 2 is marked as recording
// and stops, window 3 is not and starts, and an idle window does nothing.
TEST(RealPlayRequests, ToggleRecordStopsARunningRecordingAndStopAllStopsEvery)
{
    HandleTestBench b;
    FakeDisk disk({500});
    b.center.GetConfig().Modify([](CONFIG_INFO& c) { c.storage.strManualRecordPath = "/rec"; });
    b.ShowLive(2, 1, 0);
    b.ShowLive(3, 1, 1);
    b.center.SetManualRecordState("1:0", 1);
    EXPECT_EQ(0, b.handle->ToggleRecord(2));
    EXPECT_EQ(0, b.handle->ToggleRecord(3));
    EXPECT_EQ(0, b.handle->ToggleRecord(7));  // idle window
    EXPECT_EQ(std::vector<int>({CMD_STOP_LOCAL_RECORD, CMD_START_LOCAL_RECORD}), b.poster.TakeCodes());
    // The toggles above just posted requests and no reply was handled, so the states are as
    // before. Window 2 still counts as recording and window 3 does not, which leaves one stop.
    b.handle->StopRecordAll();
    const auto posted = b.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_STOP_LOCAL_RECORD, posted[0].Code);
    EXPECT_EQ(2, posted[0].ContextID);
}

// A device that is still shown gets a close, and a logout is posted at once only when no window is
// left. Stop talk is sent in both cases, even for a device that does not exist.
TEST(RealPlayRequests, LogoutWithWindowsClosesThemFirstAndWithoutLogsOutAtOnce)
{
    HandleTestBench b;
    b.Online(1);
    b.ShowLive(0, 1, 0);
    // An alarm window counts as showing the device as well and must be cleared with the live one.
    b.context.GetAlarmWndInfo(2)->nDevID = 1;
    b.context.m_nTalkingDevice = 1;
    b.handle->LogoutDevice(1);
    auto posted = b.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_CLOSE_DEVICE_VIDEO, posted[0].Code);
    EXPECT_EQ(1, posted[0].Channel);
    EXPECT_EQ(CMD_STOP_TALK, posted[1].Code);
    // The windows are cleared straight away, without waiting for a reply. That is why the second
    // call finds none and goes to the logout.
    EXPECT_EQ(0, b.context.GetWndInfo(0)->nState);
    EXPECT_EQ(0, b.context.GetAlarmWndInfo(2)->nDevID);
    EXPECT_EQ(0, b.context.m_nTalkingDevice.load());

    b.handle->LogoutDevice(1);
    EXPECT_EQ(std::vector<int>({CMD_LOGOUT_DEVICE, CMD_STOP_TALK}), b.poster.TakeCodes());
    b.handle->LogoutDevice(99);
    EXPECT_EQ(std::vector<int>({CMD_STOP_TALK}), b.poster.TakeCodes());
}

// The login handle goes in Param5 and the protocol in SubType, in the close as well as in the
// direct logout. With both in the message, the logout does not depend on a lookup of the device.
TEST(RealPlayRequests, CloseDeviceAndLogoutCarriesHandleAndProtocol)
{
    HandleTestBench b;
    b.ShowLive(7, 2, 1);
    b.context.GetAlarmWndInfo(1)->nDevID = 2;
    b.handle->CloseDeviceAndLogout(2, 33, 9);
    auto posted = b.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_CLOSE_DEVICE_VIDEO, posted[0].Code);
    EXPECT_EQ(MSG_KIND_REQUEST, posted[0].Kind);
    EXPECT_EQ(33, posted[0].Param5);
    EXPECT_EQ(9, posted[0].SubType);
    EXPECT_EQ(1, posted[0].Channel);
    // The second number tells the grids apart, 0 for live and 1 for alarm, since a window number
    // alone exists in both.
    EXPECT_EQ(QStringList({"ResetWnd 7 0", "ResetWnd 1 1"}), b.log.Take());

    // The first call has emptied the windows, so the same call now goes to the logout, sent as a
    // notification and not as a request.
    b.handle->CloseDeviceAndLogout(2, 33, 9);
    posted = b.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_LOGOUT_DEVICE, posted[0].Code);
    EXPECT_EQ(MSG_KIND_NOTIFY, posted[0].Kind);
    EXPECT_EQ(33, posted[0].Param5);
    EXPECT_EQ(0, posted[0].Channel);
}

// Two live windows and an alarm window show channel 3 of device 4, and all three must be closed,
// the live ones first. Window 9 shows another channel of the same device and has to stay open.
TEST(RealPlayRequests, CloseByChannelClosesEveryWindowOfTheChannel)
{
    HandleTestBench b;
    b.ShowLive(1, 4, 3);
    b.ShowLive(8, 4, 3);
    b.ShowLive(9, 4, 2);
    CPlayWndInfo* alarm = b.context.GetAlarmWndInfo(0);
    alarm->nDevID = 4;
    alarm->nChannelNo = 3;
    alarm->nOpenMode = 2;
    b.handle->CloseVideoByChannel(4, 3);
    const auto posted = b.poster.Take();
    ASSERT_EQ(3u, posted.size());
    EXPECT_EQ(1, posted[0].SubType);
    EXPECT_EQ(8, posted[1].SubType);
    EXPECT_EQ(0, posted[2].SubType);
    // Window 0 exists in both grids, so the open mode 2 is what tells the receiver that the alarm
    // window is meant.
    EXPECT_EQ(2, posted[2].Param2);
    EXPECT_EQ(1, b.context.GetWndInfo(9)->nState);
}

// The talking device is set and cleared by the calls themselves, without waiting for a reply. The
// sound check of the playback handle reads this value, where 0 means nobody is talking.
TEST(RealPlayRequests, TalkSetsAndClearsTheTalkingDevice)
{
    HandleTestBench b;
    b.handle->StartTalk(4, 1);
    EXPECT_EQ(4, b.context.m_nTalkingDevice.load());
    b.handle->StopTalk(4);
    EXPECT_EQ(0, b.context.m_nTalkingDevice.load());
    const auto posted = b.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_START_TALK, posted[0].Code);
    EXPECT_EQ(1, posted[0].Channel);
    EXPECT_EQ(CMD_STOP_TALK, posted[1].Code);
}

}  // namespace
