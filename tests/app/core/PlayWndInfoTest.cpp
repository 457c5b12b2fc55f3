/*
 * Exercises the record kept for one play window by writing its fields directly and then checking
 * which of them survive a reset, a state copy or a change of surface. The tests also follow a
 * surface's key into the handle table, to show when a key starts and stops resolving. Both the
 * handle table and the data center are process-wide instances, so what a test registers or takes
 * there has to be given back before it ends. The surfaces are made-up addresses that serve as
 * identities.
 */
#include "app/core/PlayWndInfo.h"

#include "app/core/CoreConstants.h"
#include "app/core/HandleTable.h"

#include "DataCenterTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PlayWndInfo, NewRecordIsIdle)
{
    CPlayWndInfo record(5);
    EXPECT_EQ(5, record.nWndNo);
    EXPECT_EQ(0, record.nState);
    EXPECT_EQ(core::kNormalPlaySpeed, record.nPlaySpeed);
    EXPECT_EQ(-1, record.nMouseFunc);
    EXPECT_EQ(nullptr, record.pTimeBar);
    EXPECT_EQ(nullptr, record.pSurface);
    EXPECT_EQ(WId(0), record.hSurfaceWnd);
    EXPECT_TRUE(record.strTitle.isEmpty());
}

TEST(PlayWndInfo, TheSurfaceKeyFollowsTheSurface)
{
    CHandleTable& handles = CHandleTable::GetInstance();
    // No widget exists at these addresses. They can be compared and looked up, but code reached
    // from this test must not dereference them.
    auto* first = reinterpret_cast<QWidget*>(0x1000);
    auto* second = reinterpret_cast<QWidget*>(0x2000);
    int32_t firstKey = 0;
    int32_t secondKey = 0;
    {
        CPlayWndInfo record(0);
        // Key 0 means that no surface is set: it is the value before the first SetSurface and
        // again after a null surface.
        EXPECT_EQ(0, record.nSurfaceKey);
        record.SetSurface(first, 1);
        firstKey = record.nSurfaceKey;
        EXPECT_EQ(first, handles.Resolve(firstKey));
        // The same surface again keeps its key; a reset keeps the surface and its key.
        record.SetSurface(first, 2);
        record.Reset();
        // The second SetSurface changed the window id from 1 to 2, so the key depends on the
        // pointer and not on the id.
        EXPECT_EQ(firstKey, record.nSurfaceKey);
        record.SetSurface(second, 3);
        secondKey = record.nSurfaceKey;
        EXPECT_NE(firstKey, secondKey);
        // A new surface gets a new key and the old one stops resolving, so whoever still holds the
        // old key gets null and not the wrong surface.
        EXPECT_EQ(nullptr, handles.Resolve(firstKey));
        EXPECT_EQ(second, handles.Resolve(secondKey));
        record.SetSurface(nullptr, 0);
        EXPECT_EQ(0, record.nSurfaceKey);
        EXPECT_EQ(nullptr, handles.Resolve(secondKey));
        // A surface is set once more so that the record still owns a live key when the scope ends.
        // Without this step the key would already be released and the last check would prove
        // nothing about the destructor.
        record.SetSurface(first, 1);
        firstKey = record.nSurfaceKey;
    }
    // The record's end releases its key.
    EXPECT_EQ(nullptr, handles.Resolve(firstKey));
}

TEST(PlayWndInfo, ResetKeepsIdentityAndPlaybackMode)
{
    // Declared before the record that points to it, so it is destroyed after that record.
    CPlayWndInfo partner(1);
    CPlayWndInfo record(3);
    auto* surface = reinterpret_cast<QWidget*>(0x1000);
    record.SetSurface(surface, 42);
    record.nPlayMode = 1;
    record.nState = 2;
    record.nDevID = 8;
    record.nPlaySpeed = 4096;
    record.bSoundOn = true;
    record.nMouseFunc = 2;
    record.pPartner = &partner;
    record.strTitle = QStringLiteral("Gate");
    // SaveTimeBar gets a bare pointer without a length, so the buffer has to hold
    // core::kTimeBarSeconds entries.
    std::vector<uint32_t> bar(core::kTimeBarSeconds, 7);
    record.SaveTimeBar(bar.data());

    record.Reset();
    // The window number, the surface with its id and the play mode stay, because they describe the
    // window. What belongs to the stream goes back to the values of a new record.
    EXPECT_EQ(3, record.nWndNo);
    EXPECT_EQ(surface, record.pSurface);
    EXPECT_EQ(WId(42), record.hSurfaceWnd);
    EXPECT_EQ(1, record.nPlayMode);
    EXPECT_EQ(0, record.nState);
    EXPECT_EQ(0, record.nDevID);
    EXPECT_EQ(core::kNormalPlaySpeed, record.nPlaySpeed);
    EXPECT_FALSE(record.bSoundOn);
    EXPECT_EQ(-1, record.nMouseFunc);
    EXPECT_EQ(nullptr, record.pPartner);
    EXPECT_EQ(nullptr, record.pTimeBar);
    EXPECT_TRUE(record.strTitle.isEmpty());
}

TEST(PlayWndInfo, CopyStateLeavesTheTargetsOwnFields)
{
    // The values differ from those of a new record, so a field that CopyState leaves out shows up
    // as a default in the target.
    CPlayWndInfo source(1);
    source.nPlayStatus = 1;
    source.nState = 2;
    source.nOpenMode = 3;
    source.nRealPlayType = 2;
    source.bReconnecting = true;
    source.nDevID = 6;
    source.nChannelNo = 4;
    source.nPlaySpeed = 2048;
    source.nSessionID = 11;
    source.tLastSeek = 99;
    source.bByTime = true;
    source.bRecording = true;
    source.bSoundOn = true;
    source.bHasAudio = true;
    source.nMouseFunc = 1;
    source.tAlarmStart = 100;
    source.nAlarmStay = 30;
    source.strTitle = QStringLiteral("Hall");

    CPlayWndInfo partner(0);
    CPlayWndInfo target(2);
    auto* surface = reinterpret_cast<QWidget*>(0x2000);
    target.SetSurface(surface, 9);
    target.pPartner = &partner;
    target.nPlayMode = 1;
    std::vector<uint32_t> bar(core::kTimeBarSeconds, 3);
    target.SaveTimeBar(bar.data());
    // The source has no time bar. Copying its pointer would replace this buffer with null, so the
    // address is kept for comparison.
    uint32_t* ownBar = target.pTimeBar;

    target.CopyState(source);
    EXPECT_EQ(2, target.nWndNo);
    EXPECT_EQ(surface, target.pSurface);
    EXPECT_EQ(WId(9), target.hSurfaceWnd);
    // Sound and mouse function are set in the source but stay off in the target, as does the last
    // seek time: 99 there, 0 here.
    EXPECT_FALSE(target.bSoundOn);
    EXPECT_EQ(-1, target.nMouseFunc);
    EXPECT_EQ(&partner, target.pPartner);
    EXPECT_EQ(ownBar, target.pTimeBar);
    EXPECT_EQ(1, target.nPlayMode);
    EXPECT_EQ(0, target.tLastSeek);

    EXPECT_EQ(1, target.nPlayStatus);
    EXPECT_EQ(2, target.nState);
    EXPECT_EQ(3, target.nOpenMode);
    EXPECT_TRUE(target.bReconnecting);
    EXPECT_EQ(2048, target.nPlaySpeed);
    EXPECT_EQ(11, target.nSessionID);
    EXPECT_TRUE(target.bByTime);
    EXPECT_TRUE(target.bRecording);
    EXPECT_TRUE(target.bHasAudio);
    EXPECT_EQ(100u, target.tAlarmStart);
    EXPECT_EQ(30u, target.nAlarmStay);
    EXPECT_EQ(QStringLiteral("Hall"), target.strTitle);
    EXPECT_TRUE(target.IsSameStream(source));
    // Device 6 and channel 4 have no direct check above; this call shows that both were copied.
    EXPECT_TRUE(target.IsShowing(6, 4));
    EXPECT_FALSE(target.IsShowing(6, 5));
    // Changing the type from 2 to 1 is enough to end the match, so the real-play type takes part
    // in the comparison.
    source.nRealPlayType = 1;
    EXPECT_FALSE(target.IsSameStream(source));
}

TEST(PlayWndInfo, SecondTimeBarReusesTheBuffer)
{
    CPlayWndInfo record(0);
    std::vector<uint32_t> bar(core::kTimeBarSeconds, 1);
    record.SaveTimeBar(bar.data());
    uint32_t* first = record.pTimeBar;
    // Changing just the last entry shows that the second save copies the bar to its end, into the
    // buffer that already exists.
    bar.back() = 0xFF0000FF;
    record.SaveTimeBar(bar.data());
    EXPECT_EQ(first, record.pTimeBar);
    EXPECT_EQ(0xFF0000FFu, record.pTimeBar[core::kTimeBarSeconds - 1]);
    EXPECT_EQ(1u, record.pTimeBar[0]);
}

TEST(PlayWndInfo, DeviceNameFallsBackToTheAddress)
{
    coretest::LoadedDataCenter loaded(*CDataCenter::GetInstance());
    struct {
        int devId;
        bool found;
        const char* name;
    } rows[] = {{1, true, "Gate"}, {2, true, "ddns.example"}, {77, false, "unchanged"}};
    for (const auto& row : rows) {
        CPlayWndInfo record(0);
        record.nDevID = row.devId;
        QString name = QStringLiteral("unchanged");
        EXPECT_EQ(row.found, record.GetDeviceName(name)) << row.devId;
        EXPECT_EQ(QString::fromUtf8(row.name), name) << row.devId;
    }
    DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(1);
    ASSERT_NE(nullptr, device);
    // The count includes the reference FindDevice has just taken, which is why Release follows. A
    // lookup of device 1 that kept its reference would make it 3.
    EXPECT_EQ(2, device->RefCount.load());  // the lookups above released what they took
    device->Release();
    CDataCenter::ReleaseInstance();
}

}  // namespace
