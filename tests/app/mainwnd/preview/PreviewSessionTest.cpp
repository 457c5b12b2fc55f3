// The layout between the window records and the file: which windows are saved, and how a read
// layout reopens windows, restarts its tour and queues the devices.
#include "app/mainwnd/preview/PreviewSession.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/records/ChannelExtInfo.h"
#include "app/store/MonitorScheme.h"
#include "app/store/MonitorTask.h"
#include "tests/app/core/DataCenterTestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each hook appends one line of text to `calls`, so a test can compare what was called, with which
// arguments and in which order, as a single list. The context is built from the program folder of
// the loaded tree, so `loaded` has to be declared before it.
class PreviewSessionTest : public ::testing::Test {
protected:
    CDataCenter& center = *CDataCenter::GetInstance();
    coretest::LoadedDataCenter loaded{center};
    std::unique_ptr<CAppContext> context = std::make_unique<CAppContext>(loaded.Tree().ProgramFolder());
    std::vector<std::string> calls;
    preview::RestoreHooks hooks;

    void SetUp() override
    {
        // The hooks outlive SetUp, so each one takes its own copy of `log`; the copy refers to the
        // fixture only.
        auto log = [this](const std::string& text) { calls.push_back(text); };
        hooks.changeWndNum = [log](int n) { log("windows " + std::to_string(n)); };
        hooks.setWndMessage = [log](int w, const QString& t) { log("message " + std::to_string(w) + " " + t.toStdString()); };
        hooks.setWndTitle = [log](int w, const QString& t) { log("title " + std::to_string(w) + " " + t.toStdString()); };
        hooks.addAutoLogin = [log](int d) { log("login " + std::to_string(d)); };
        hooks.startReconnectTimer = [log] { log("reconnect"); };
        hooks.startTour = [log](const XMLTask& task) { log(std::string("tour ") + task.name); };
        hooks.loginAllDevices = [log] { log("all"); };
    }

    // Puts a window record straight into the opened state, without a player or a login. The mode
    // decides whether the window is saved: the tests below expect 1 to be saved and 3 to be left
    // out.
    void Open(int window, int devId, int channel, int mode)
    {
        CPlayWndInfo* record = context->GetWndInfo(window);
        record->nDevID = devId;
        record->nChannelNo = channel;
        record->nOpenMode = mode;
        record->nPlayStatus = 1;
        record->nState = 1;
        record->nRealPlayType = 1;
    }

    // The files that the tests write under User/admin must lie where LayoutPath looks for them, so
    // both use this folder.
    QString UserFolder() { return loaded.Tree().Path(QStringLiteral("User/admin")); }
    QString LayoutFile() { return preview::LayoutPath(UserFolder()); }
};

// Reduces a layout to its window numbers, in saved order, for short comparisons.
std::vector<int> WindowsOf(const preview::SavedLayout& layout)
{
    std::vector<int> windows;
    for (const preview::SavedWnd& wnd : layout.windows)
        windows.push_back(wnd.wndNo);
    return windows;
}

TEST_F(PreviewSessionTest, SavesTheWindowsOpenedFromTheTreeOnceForEachPair)
{
    // Windows 0 to 15 are shown, so window 20 is left out although its record is open.
    context->m_nShownLiveWnds = 16;
    Open(3, 1, 0, 1);
    Open(7, 1, 1, 1);
    Open(9, 2, 0, 3);   // a tour's window
    Open(20, 1, 2, 1);  // beyond the windows shown
    EXPECT_EQ(WindowsOf(preview::CollectLayout(*context, center)), (std::vector<int>{3, 7}));

    // Window 7 shows window 3's channel: only the primary counts.
    Open(7, 1, 0, 1);
    // The two records point at each other, and only window 3 carries bPairFirst. Window 7 is still
    // open in mode 1, so the pair link alone keeps it out of the layout.
    CPlayWndInfo* first = context->GetWndInfo(3);
    CPlayWndInfo* second = context->GetWndInfo(7);
    first->pPartner = second;
    first->bPairFirst = true;
    second->pPartner = first;
    const preview::SavedLayout pair = preview::CollectLayout(*context, center);
    EXPECT_EQ(pair.screenNumber, 16);
    EXPECT_EQ(WindowsOf(pair), (std::vector<int>{3}));
    // The links are taken apart again before the fixture destroys the context.
    first->pPartner = nullptr;
    second->pPartner = nullptr;
}

TEST_F(PreviewSessionTest, DecodeParametersComeFromTheChannelOnlyWithItsFlag)
{
    context->m_nShownLiveWnds = 4;
    Open(0, 1, 0, 1);
    Open(1, 1, 1, 1);
    // The saved values come from different places in this record: ROI from byte 256 of the block,
    // the show type from Value and the SVAC mark from Flag.
    CHANNEL_EXT_INFO ext;
    std::strcpy(reinterpret_cast<char*>(ext.Block), "pw");
    ext.Block[256] = 1;
    ext.Value = 5;
    ext.Flag = 1;
    center.SetChannelExtInfo(1, 0, ext);
    // Channel 1 gets the same block and Value with the flag cleared. Its window must be saved with
    // zeros, so leftover parameters without the flag do not count.
    ext.Flag = 0;
    center.SetChannelExtInfo(1, 1, ext);
    const preview::SavedLayout layout = preview::CollectLayout(*context, center);
    // Stops here on a wrong count, because both entries are indexed below.
    ASSERT_EQ(layout.windows.size(), 2u);
    EXPECT_TRUE(layout.windows[0].supportSvac);
    EXPECT_EQ(layout.windows[0].showType, 5);
    EXPECT_EQ(layout.windows[0].roi, 1);
    EXPECT_FALSE(layout.windows[1].supportSvac);
    EXPECT_EQ(layout.windows[1].showType, 0);
    EXPECT_EQ(layout.windows[1].roi, 0);
}

TEST_F(PreviewSessionTest, TheRunningTourIsSavedByName)
{
    context->m_nShownLiveWnds = 4;
    context->m_runState.nTourRunning = 1;
    context->m_runState.strTaskName = "Round";
    EXPECT_EQ(preview::CollectLayout(*context, center).tourName, QByteArray("Round"));
    // The task name stays set, so the empty result depends on the running flag alone.
    context->m_runState.nTourRunning = 0;
    EXPECT_TRUE(preview::CollectLayout(*context, center).tourName.isEmpty());
}

TEST_F(PreviewSessionTest, WithRecoverOffNothingIsWrittenOrReadButAllDevicesQueue)
{
    context->m_nShownLiveWnds = 4;
    Open(0, 1, 0, 1);
    preview::SaveSession(false, UserFolder(), *context, center);
    EXPECT_FALSE(QFile::exists(LayoutFile()));
    // A valid layout with a count of 9. Had it been read, the log would start with "windows 9" and
    // a login for device 1.
    loaded.Tree().Write(QStringLiteral("User/admin/preview.xml"),
                        "<preview><monitor ScreenNumber=\"9\"><Wnd WndNo=\"0\" RealPlayType=\"1\" DevID=\"1\" "
                        "ChannelNo=\"0\" PlayStatus=\"1\" /></monitor></preview>");
    preview::RestoreSession(false, UserFolder(), *context, center, hooks);
    EXPECT_EQ(calls, (std::vector<std::string>{"all"}));
    // With recovery on, the same call writes: the count changes from the file's 9 to the 4 windows
    // shown.
    preview::SaveSession(true, UserFolder(), *context, center);
    EXPECT_TRUE(preview::ReadLayout(LayoutFile())->screenNumber == 4);
}

TEST_F(PreviewSessionTest, RestoreReopensExistingDevicesThenQueuesAll)
{
    // The file holds only the tour's name, so the task must exist in the scheme for the tour to
    // start.
    center.GetMonitorScheme()->AddTask("Round", 4);
    loaded.Tree().Write(QStringLiteral("User/admin/preview.xml"),
                        "<preview><monitor ScreenNumber=\"9\" bProj=\"1\" ProjName=\"Round\">"
                        "<Wnd WndNo=\"3\" RealPlayType=\"2\" DevID=\"1\" ChannelNo=\"1\" PlayStatus=\"1\" />"
                        "<Wnd WndNo=\"5\" RealPlayType=\"1\" DevID=\"77\" ChannelNo=\"0\" PlayStatus=\"1\" />"
                        "</monitor></preview>");
    // Window 3 belongs to an existing device and channel, while window 5 names device 77, which is
    // not in the device list.
    preview::RestoreSession(true, UserFolder(), *context, center, hooks);
    const std::string title = "title 3 " + center.GetChannelDisplayName(1, 1).toStdString();
    // The order matters: the window count is changed before any window is touched, and the general
    // login comes last, after the saved window's device has been queued. Window 5 leaves no trace
    // in the list.
    EXPECT_EQ(calls, (std::vector<std::string>{"windows 9", "message 3 Tip.Connecting device now", "login 1", title,
                                               "reconnect", "tour Round", "all"}));
    const CPlayWndInfo* record = context->GetWndInfo(3);
    EXPECT_EQ(record->nDevID, 1);
    EXPECT_EQ(record->nChannelNo, 1);
    EXPECT_EQ(record->nState, 1);
    // Mode 1 is the one that CollectLayout saves, so a restored window is part of the next saved
    // layout too.
    EXPECT_EQ(record->nOpenMode, 1);
    EXPECT_EQ(record->nRealPlayType, 2);
    EXPECT_EQ(record->nPlayStatus, 1);
    // The picture is not there yet: the record waits for the login, which fits the connecting
    // message and the reconnect timer in the list above.
    EXPECT_TRUE(record->bReconnecting);
    EXPECT_EQ(context->GetWndInfo(5)->nDevID, 0);  // device 77 is gone
    EXPECT_EQ(context->m_runState.nTourRunning, 1);
    EXPECT_EQ(context->m_runState.strTaskName, QByteArray("Round"));
}

TEST_F(PreviewSessionTest, AnUnknownTourOrABrokenFileRestoresNothingButTheLogins)
{
    // The file itself is valid. A count of 0 makes no call to change the windows, and the scheme
    // has no task of this name, so the general login is all that remains.
    loaded.Tree().Write(QStringLiteral("User/admin/preview.xml"),
                        "<preview><monitor ScreenNumber=\"0\" bProj=\"1\" ProjName=\"Nowhere\" /></preview>");
    preview::RestoreSession(true, UserFolder(), *context, center, hooks);
    EXPECT_EQ(calls, (std::vector<std::string>{"all"}));
    EXPECT_EQ(context->m_runState.nTourRunning, 0);

    // The log keeps growing over calls, so it is emptied before the second restore.
    calls.clear();
    loaded.Tree().Write(QStringLiteral("User/admin/preview.xml"), "<preview><monitor ScreenNumber=");
    preview::RestoreSession(true, UserFolder(), *context, center, hooks);
    EXPECT_EQ(calls, (std::vector<std::string>{"all"}));
}

TEST_F(PreviewSessionTest, WithoutItsDeviceListTheLayoutIsNotWrittenOver)
{
    const QByteArray layout = "<preview><monitor ScreenNumber=\"9\"><Wnd WndNo=\"0\" RealPlayType=\"1\" DevID=\"1\" "
                              "ChannelNo=\"0\" PlayStatus=\"1\" /></monitor></preview>";
    loaded.Tree().Write(QStringLiteral("User/admin/preview.xml"), layout);
    // Cut off in the middle of an element, so the reload fails and the data center marks the
    // device file as held.
    loaded.Tree().Write(QStringLiteral("User/admin/data.xml"), "<DeviceInfo><Device ID=\"1\"");
    center.LoadGroups();
    center.LoadDevices();
    ASSERT_TRUE(center.IsDeviceFileHeld());
    context->m_nShownLiveWnds = 4;
    // Recovery is on and no window is open. Without the check for the held file, this call would
    // replace the saved layout with an empty one, just because the devices could not be loaded.
    preview::SaveSession(true, UserFolder(), *context, center);
    EXPECT_EQ(coretest::ReadFile(LayoutFile()), layout);
}

TEST_F(PreviewSessionTest, ALayoutFileThatDidNotLoadIsReplacedOnlyByOpenedWindows)
{
    const QByteArray broken = "<preview><monitor ScreenNumber=";
    loaded.Tree().Write(QStringLiteral("User/admin/preview.xml"), broken);
    // The failed read leaves the file in place. The save that follows has no opened window to
    // offer, so it must not replace what might still be recovered by hand.
    preview::RestoreSession(true, UserFolder(), *context, center, hooks);
    context->m_nShownLiveWnds = 4;
    preview::SaveSession(true, UserFolder(), *context, center);
    EXPECT_EQ(coretest::ReadFile(LayoutFile()), broken) << "an empty layout replaced it";

    // One opened window is enough reason to write. The new layout takes the path, and the broken
    // bytes remain under the kept suffix.
    Open(2, 1, 0, 1);
    preview::SaveSession(true, UserFolder(), *context, center);
    const auto saved = preview::ReadLayout(LayoutFile());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->windows.size(), 1u);
    EXPECT_EQ(coretest::ReadFile(LayoutFile() + QLatin1String(userfile::kKeptSuffix)), broken);
}

}  // namespace
