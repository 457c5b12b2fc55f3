// The pop-up's linkage opens over recorded posts, a hand clock and the window table of a fresh
// application context: opens, refreshes, captures, presets, decoder links, parked logins and
// the close pass.
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmLinkOpener.h"
#include "app/store/AlarmLinkRule.h"
#include "tests/app/bus/handles/HandleTestBench.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace alarms;

namespace {

// One call of the decoder seam, with its arguments in the order they were passed.
struct DecoderLink {
    int devId, channel, decoder, output;
};

// Device, channel and window name the camera and its cell; `window` is not checked here, so a test
// can pass one outside the grid.
ALARM_LINK_POLICY Policy(int devId, int channel, int window, int stay = 30)
{
    ALARM_LINK_POLICY policy;
    policy.DevID = devId;
    policy.Channel = static_cast<int16_t>(channel);
    policy.window = static_cast<int16_t>(window);
    policy.stayTime = stay;
    return policy;
}

// Runs the opener on the test's own thread: requests are recorded instead of sent, so a test reads
// back exactly what one call posted. No live-video handle answers, so a test must stamp a window's
// open time itself through `Opened`.
class AlarmLinkOpenerTest : public ::testing::Test {
protected:
    AlarmLinkOpenerTest()
    {
        // Devices 1 and 4 count as logged in, so their cameras open without a login first.
        bench.Online(1);
        bench.Online(4);
        ALARM_LINK_SEAMS seams;
        seams.post = [this](COMMAND_MSG* msg) { return bench.poster.PostCommand(msg); };
        // Parking uses the bench's real handle, so a test can take the saved open back by its
        // context id.
        seams.park = [this](const COMMAND_MSG& msg) { return bench.handle->SaveContext(msg); };
        seams.linkDecoder = [this](int d, int c, int dec, int out) { decoders.push_back({d, c, dec, out}); };
        seams.startRecycle = [this] { ++recycles; };
        seams.playSound = [this](int) { ++sounds; };
        // Reads the member at each call, so a test moves time by changing `now`.
        seams.now = [this] { return now; };
        opener = std::make_unique<CAlarmLinkOpener>(bench.context, bench.center, seams);
    }

    // The job's source is always device 1, channel 2, whatever cameras the policies name. The
    // alarm type is carried by the rule.
    ALARM_LINK_JOB Job(std::vector<ALARM_LINK_POLICY> policies, bool capture = false, bool sound = false,
                       int16_t type = kMotion)
    {
        auto rule = std::make_shared<CAlarmLinkRule>(type);
        rule->Capture = capture ? 1 : 0;
        rule->Sound = sound ? 1 : 0;
        for (const ALARM_LINK_POLICY& p : policies)
            rule->AddPolicy(p);
        ALARM_LINK_JOB job;
        job.nDevID = 1;
        job.nChannel = 2;
        job.nChannelType = 0;  // the source's channel type, not the alarm type
        job.pRule = rule;
        return job;
    }

    // The open stamped as the live-video handle does when the stream is up.
    void Opened(int window, int64_t at) { bench.context.GetAlarmWndInfo(window)->tAlarmStart = static_cast<uint32_t>(at); }

    handletest::HandleTestBench bench;
    std::vector<DecoderLink> decoders;
    int recycles = 0;
    int sounds = 0;
    int64_t now = 1700000000;
    std::unique_ptr<CAlarmLinkOpener> opener;
};

// The sound belongs to the alarm and is played once, while the recycle seam is called for each of
// the three opens.
TEST_F(AlarmLinkOpenerTest, MotionWithSoundCaptureAndThreePoliciesOpensThreeWindows)
{
    EXPECT_EQ(0, opener->OpenAlarmLinkVideo(Job({Policy(1, 2, 0), Policy(1, 3, 1), Policy(4, 0, 2)}, true, true)));
    EXPECT_EQ(1, sounds);
    EXPECT_EQ(3, recycles);
    const std::vector<COMMAND_MSG> posted = bench.poster.Take();
    ASSERT_EQ(3u, posted.size());
    for (size_t n = 0; n < posted.size(); ++n) {
        EXPECT_EQ(CMD_OPEN_VIDEO, posted[n].Code);
        EXPECT_EQ(MSG_KIND_NOTIFY, posted[n].Kind);
        EXPECT_EQ(kAlarmWindowKind, posted[n].Param1);  // byte 24
        EXPECT_EQ(12, posted[n].Param2);                // byte 28: the motion alarm's snapshot reason
        EXPECT_EQ(1, posted[n].Param5);                 // byte 44: snapshot
        EXPECT_EQ(static_cast<int>(n), posted[n].Param6);
        EXPECT_EQ(kMainStream, posted[n].SubType);
    }
    const CPlayWndInfo* w = bench.context.GetAlarmWndInfo(1);
    // The window is claimed when the open is posted, before any stream exists.
    EXPECT_EQ(1, w->nState);
    EXPECT_EQ(3, w->nChannelNo);
    EXPECT_EQ(30u, w->nAlarmStay);
    EXPECT_EQ(0u, w->tAlarmStart);  // stamped only when the open succeeds
}

// The first policy gives an open followed by a move to preset 5. The second names window 9, which
// is outside the grid, so it posts no open, yet its decoder link is still made.
TEST_F(AlarmLinkOpenerTest, PresetsDecodersAndInvalidWindows)
{
    ALARM_LINK_POLICY preset = Policy(1, 2, 0);
    preset.Prepoint = 5;
    ALARM_LINK_POLICY decoder = Policy(1, 3, 9);
    decoder.Decoder = 77;
    decoder.DecoderChanner = 2;
    opener->OpenAlarmLinkVideo(Job({preset, decoder}));
    const std::vector<COMMAND_MSG> posted = bench.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_OPEN_VIDEO, posted[0].Code);
    EXPECT_EQ(CMD_PTZ_OTHER, posted[1].Code);
    EXPECT_EQ(kPresetSubType, posted[1].SubType);
    EXPECT_EQ(5, posted[1].Param1);
    ASSERT_EQ(1u, decoders.size());
    EXPECT_EQ(1, decoders[0].devId);
    EXPECT_EQ(3, decoders[0].channel);
    EXPECT_EQ(77, decoders[0].decoder);
    EXPECT_EQ(2, decoders[0].output);
}

// The same camera at +20 keeps its stream: just a snapshot is posted, the start becomes 1700000020
// and the stay 40. A different camera closes channel 2 before channel 3 opens in the same window.
TEST_F(AlarmLinkOpenerTest, SameChannelRefreshesOtherChannelReplaces)
{
    opener->OpenAlarmLinkVideo(Job({Policy(1, 2, 0)}, true));
    Opened(0, now);
    // Empties the record so that the next check sees the refresh alone.
    bench.poster.Take();
    now += 20;
    opener->OpenAlarmLinkVideo(Job({Policy(1, 2, 0, 40)}, true));
    EXPECT_EQ(std::vector<int>{CMD_CAPTURE}, bench.poster.TakeCodes());
    EXPECT_EQ(static_cast<uint32_t>(now), bench.context.GetAlarmWndInfo(0)->tAlarmStart);
    EXPECT_EQ(40u, bench.context.GetAlarmWndInfo(0)->nAlarmStay);

    opener->OpenAlarmLinkVideo(Job({Policy(1, 3, 0)}));
    const std::vector<COMMAND_MSG> posted = bench.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_CLOSE_VIDEO_BY_WND, posted[0].Code);
    EXPECT_EQ(2, posted[0].Channel);
    EXPECT_EQ(kAlarmWindowKind, posted[0].Param2);
    EXPECT_EQ(CMD_OPEN_VIDEO, posted[1].Code);
    EXPECT_EQ(3, posted[1].Channel);
}

// A login handle of 0 means not logged in. The login carries the id of the parked open, which
// keeps window 4 and stay 30 for later, and the window itself is not claimed yet.
TEST_F(AlarmLinkOpenerTest, DeviceNotLoggedInParksTheOpenBehindALogin)
{
    bench.center.EditDevice(1, [](DEVICE_INFO& d) { d.LoginHandle = 0; });
    opener->OpenAlarmLinkVideo(Job({Policy(1, 2, 4, 30)}));
    const std::vector<COMMAND_MSG> posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_LOGIN_DEVICE, posted[0].Code);
    ASSERT_NE(0, posted[0].ContextID);  // byte 568
    COMMAND_MSG parked;
    ASSERT_EQ(0, bench.handle->TakeContext(posted[0].ContextID, &parked));
    EXPECT_EQ(CMD_OPEN_VIDEO, parked.Code);
    EXPECT_EQ(4, parked.Param6);
    EXPECT_EQ(30, parked.Param7);
    EXPECT_EQ(0, bench.context.GetAlarmWndInfo(4)->nState);
}

// The request asks for the sub stream while the window's record still says main, so the two must
// be checked separately.
TEST_F(AlarmLinkOpenerTest, CloudDevicesOpenTheSubStream)
{
    bench.center.EditDevice(1, [](DEVICE_INFO& d) { d.bIp = 3; });
    opener->OpenAlarmLinkVideo(Job({Policy(1, 2, 0)}));
    const std::vector<COMMAND_MSG> posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(kSubStream, posted[0].SubType);
    EXPECT_EQ(kMainStream, bench.context.GetAlarmWndInfo(0)->nRealPlayType);
}

TEST_F(AlarmLinkOpenerTest, NoRuleOrUnknownDeviceDoesNothing)
{
    ALARM_LINK_JOB empty;
    EXPECT_EQ(-1, opener->OpenAlarmLinkVideo(empty));
    // Sound is switched on here, so a count of zero shows that the unknown device is rejected
    // before the sound is played.
    ALARM_LINK_JOB ghost = Job({Policy(1, 2, 0)}, false, true);
    ghost.nDevID = 99;
    EXPECT_EQ(-1, opener->OpenAlarmLinkVideo(ghost));
    EXPECT_EQ(0, sounds);
    EXPECT_TRUE(bench.poster.Take().empty());
    // The rule is the job's: the opener neither keeps nor frees it.
    EXPECT_EQ(1, ghost.pRule.use_count());
}

// An age of exactly 30 keeps the window and 31 closes it. A start of 0 must be skipped, since it
// would otherwise read as an age of 1700000000 seconds and close a window whose stream is still
// opening.
TEST_F(AlarmLinkOpenerTest, StayThirtyClosesOnlyAfterMoreThanThirtySeconds)
{
    opener->OpenAlarmLinkVideo(Job({Policy(1, 2, 0, 30)}));
    bench.poster.Take();
    opener->CloseExpired();  // open time 0: never closed by the pass
    EXPECT_TRUE(bench.poster.Take().empty());
    Opened(0, now - 30);
    opener->CloseExpired();
    EXPECT_TRUE(bench.poster.Take().empty());
    Opened(0, now - 31);
    opener->CloseExpired();
    EXPECT_EQ(std::vector<int>{CMD_CLOSE_VIDEO_BY_WND}, bench.poster.TakeCodes());
    // The pass frees the window itself, without waiting for an answer to the close request.
    EXPECT_EQ(0, bench.context.GetAlarmWndInfo(0)->nState);
}

}  // namespace
