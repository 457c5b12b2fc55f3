// The configuration, alarm and playback handles joined to the hub: their requests are parked by
// the hub, their results come back through it, and nothing reaches them once the links are gone.
#include "app/bus/hub/HandleLinks.h"

#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/handles/PlaybackHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/core/HandleTable.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/store/LocalRecordIndex.h"
#include "tests/app/bus/handles/HandleTestBench.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using hub::CHandleLinks;

// Stands in for the playback page and keeps the play id and status of each download update, which
// shows whether a reply got through to the playback handle.
class RecordingPage : public IPlaybackPage {
public:
    void FlushDownLoadStatus(int playId, int status, const QString&) override { flushes.emplace_back(playId, status); }
    void ResetWndBtnStatus(int) override {}
    std::vector<std::pair<int, int>> flushes;
};

// The links are the last member and so are destroyed first, while the hub and the handles they
// join still exist. The bench comes first because the hub and the handles use its context, data
// center and live handle.
class HandleLinksTest : public ::testing::Test {
protected:
    handletest::HandleTestBench bench;
    CCommandHub hub{bench.context, [](unsigned long) {}};
    CHandleTable table;
    CConfigureHandle configure{bench.center, bench.handle.get(), table};
    CAlarmHandle alarm{bench.context, bench.center};
    CPlaybackStore store;
    CPlaybackHandle playback{bench.context, bench.center, store, nullptr};
    // A second index besides the bench's own, so that a test can tell which of the two the live
    // handle was given.
    CLocalRecordIndex index{bench.tree.Path(QStringLiteral("User")), [] { return RECYCLE_SETTINGS(); }};
    RecordingPage page;
    std::unique_ptr<CHandleLinks> links;

    void SetUp() override
    {
        // The page is set before the links are made, so a start reply has somewhere to report its
        // status.
        playback.SetPlaybackDlg(&page);
        hub::HANDLE_SET set;
        set.configure = &configure;
        set.alarm = &alarm;
        set.playback = &playback;
        set.realPlay = bench.handle.get();
        set.recordIndex = &index;
        links = std::make_unique<CHandleLinks>(hub, set, &bench.relay);
    }

    static COMMAND_MSG Record(int kind, int code, int seq = 0)
    {
        COMMAND_MSG msg{};
        msg.Kind = kind;
        msg.Code = code;
        msg.Seq = seq;
        return msg;
    }

    // The sequence number the hub gave the last request parked before this call.
    int LastParkedSeq()
    {
        // Finds the last number by using up the next one: if the last request got 4, the probe
        // gets 5 and the result is 4. The probe is taken out again so it does not stay parked, but
        // its number is spent, so each call raises the count by one.
        COMMAND_MSG probe = Record(MSG_KIND_REQUEST, CMD_GET_SCREEN_DIV);
        hub.PostCommand(&probe);
        COMMAND_MSG out{};
        bench.context.TakePendingRequest(probe.Seq, &out);
        return probe.Seq - 1;
    }

    // Answers the request parked under `seq` with a reply of its code.
    void Answer(int seq, int code, int deviceId = 0, int subType = 0)
    {
        COMMAND_MSG reply = Record(MSG_KIND_REPLY, code, seq);
        reply.DeviceID = deviceId;
        reply.SubType = subType;
        hub.DispatchMessage(reply);
    }

    // A download start posted through the links, as the playback handle posts it.
    int PostDownloadStart(int playId)
    {
        COMMAND_MSG request = Record(MSG_KIND_REQUEST, CMD_START_PLAYBACK);
        request.SubType = 2;
        // The play id travels in the channel field of the request.
        request.Channel = playId;
        links->PostCommand(&request);
        return request.Seq;
    }
};

TEST_F(HandleLinksTest, ALoggedInDeviceAsksForItsScreenDivisionThroughTheHub)
{
    std::vector<long> logined;
    std::vector<ulong> refreshed;
    QObject::connect(&configure, &CConfigureHandle::sig_deviceLogined, [&](long id) { logined.push_back(id); });
    QObject::connect(&configure, &CConfigureHandle::refreshDecodeScreenDiv, [&](ulong id) { refreshed.push_back(id); });

    // One call has two effects: the signal with the device id, and a request for the screen
    // division parked by the hub.
    links->NotifyDeviceLogined(3);
    const int seq = LastParkedSeq();
    COMMAND_MSG parked{};
    // Taking the request to look at it also removes it. It must be posted again before a reply can
    // match, and it then carries a new number.
    ASSERT_EQ(bench.context.TakePendingRequest(seq, &parked), 0);
    EXPECT_EQ(parked.Code, CMD_GET_SCREEN_DIV);
    EXPECT_EQ(parked.DeviceID, 3);
    EXPECT_EQ(logined, std::vector<long>{3});

    // Put back, then answered: the reply reaches the configuration handle once.
    hub.PostCommand(&parked);
    Answer(parked.Seq, CMD_GET_SCREEN_DIV, 3, 1);
    // The second reply finds nothing parked, so the refresh signal is seen just once.
    Answer(parked.Seq, CMD_GET_SCREEN_DIV, 3, 1);
    EXPECT_EQ(refreshed, std::vector<ulong>{3});
}

TEST_F(HandleLinksTest, AlarmsAreQueuedForTheAlarmHandle)
{
    hub.DispatchMessage(Record(MSG_KIND_NOTIFY, 2));
    EXPECT_EQ(alarm.QueuedCount(), 1u);
}

TEST_F(HandleLinksTest, PlaybackStartRepliesReachThePlaybackHandle)
{
    // The reply leaves its channel at 0, so the 42 that reaches the page can come only from the
    // parked request, which the hub hands over along with the reply.
    Answer(PostDownloadStart(42), CMD_START_PLAYBACK);
    ASSERT_EQ(page.flushes.size(), 1u);
    EXPECT_EQ(page.flushes[0], std::make_pair(42, 1));
}

TEST_F(HandleLinksTest, TheLiveHandleKeepsItsHostAndGainsTheRecordIndex)
{
    const HANDLE_HOST& host = bench.handle->Host();
    EXPECT_EQ(host.poster, &bench.poster);
    EXPECT_EQ(host.relay, &bench.relay);
    ASSERT_NE(host.recordIndex, nullptr);
    // The live handle must not be given the bench's index. The cast makes both sides pointers to
    // the same interface, so the addresses can be compared.
    EXPECT_NE(host.recordIndex, static_cast<IRecordIndex*>(&bench.index));
    // Destroying the links takes the record index back out of the live handle but leaves its
    // poster in place.
    links.reset();
    EXPECT_EQ(bench.handle->Host().recordIndex, nullptr);
    EXPECT_EQ(bench.handle->Host().poster, &bench.poster);
}

TEST_F(HandleLinksTest, NothingReachesTheHandlesOnceTheLinksAreGone)
{
    // Parked while the links still exist: the hub can match the later reply, but there is no
    // receiver left to give it to.
    const int download = PostDownloadStart(7);
    links.reset();

    hub.DispatchMessage(Record(MSG_KIND_NOTIFY, 2));
    Answer(download, CMD_START_PLAYBACK);
    // Say this returns 5: its own probe used number 6. If the configuration handle posts nothing,
    // the next probe gets 7 and the second call returns 6, which is `before + 1`. A request from
    // OnDeviceLogined would make it 7.
    const int before = LastParkedSeq();
    // Called on the handle itself, since the links that would pass the login on are gone.
    configure.OnDeviceLogined(3);
    EXPECT_EQ(alarm.QueuedCount(), 0u);
    EXPECT_TRUE(page.flushes.empty());
    // The configuration handle has no poster any more: nothing new is parked.
    EXPECT_EQ(LastParkedSeq(), before + 1);
}

}  // namespace
