// The remote-configuration host offscreen: command 0 from the device record, nothing posted;
// callbacks without a host value do nothing; other commands go to the bus and wait.
#include "app/devices/SubRemoteCfg.h"

#include "Ferrun.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "tests/app/devices/DevicePagesFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QLabel>
#include <QTimer>

#include <cstring>

namespace {

// Records requests; with a host set it answers each at once, before the post returns (the
// earliest a reply can come).
struct RecordingPoster : IBusPoster {
    std::vector<COMMAND_MSG> posted;
    // While this is null a request gets no reply, so the caller stays in its wait until the test
    // answers.
    CSubRemoteCfg* answerTo = nullptr;
    int answer = -1;
    int PostCommand(COMMAND_MSG* msg) override
    {
        // The number comes from the count before the push, so after a clear it starts again at 40.
        // It is written into the caller's message first, so the stored copy carries it too.
        msg->Seq = 40 + static_cast<int>(posted.size());
        posted.push_back(*msg);
        // Code 262 is the read request and is answered through the get callback; any other code
        // counts as a write. The reply reaches the host while its post is still running, before it
        // can start to wait.
        if (answerTo != nullptr && msg->Code == 262)
            answerTo->OnGetConfigResult(msg->Seq, msg->Param5, nullptr, answer);
        else if (answerTo != nullptr)
            answerTo->OnSetConfigResult(msg->Seq, msg->Param5, nullptr, answer);
        return 0;
    }
};

class SubRemoteCfgTest : public devicestest::DevicePagesTest {
protected:
    SubRemoteCfgTest()
    {
        HANDLE_HOST host;
        host.poster = &poster;
        CConfigureHandle::GetInstance()->SetHost(host);
        // Each field gets its own value, so a field written to the wrong place in the login block
        // shows up in the comparison.
        center.EditDevice(1, [](DEVICE_INFO& d) {
            d.TotalChannel = 8;
            d.AlarmChannel = 4;
            d.AlarmOutChannel = 2;
            d.AudioChannel = 1;
            d.DigitChannel = 3;
            d.CfgLoginFlag = 7;
            d.ExtFlag = 9;
            d.DevType = 5;
        });
    }
    // The handle is shared and outlives the fixture, so the pointer to this fixture's poster must
    // be taken out again.
    ~SubRemoteCfgTest() override { CConfigureHandle::GetInstance()->SetHost(HANDLE_HOST()); }

    RecordingPoster poster;
};

TEST_F(SubRemoteCfgTest, CommandZeroWritesExactlyTheLoginBlock)
{
    CSubRemoteCfg host;
    poster.answerTo = &host;
    host.RefreshDevice(1);
    // The library read its three bus pages, each answered early.
    EXPECT_EQ(3u, poster.posted.size());
    // Drops the three page reads, so the check at the end sees only what command 0 itself would
    // post.
    poster.posted.clear();
    unsigned char out[40];
    // The fill makes untouched bytes visible: the block is 36 bytes, and the last 4 of the 40 must
    // still hold 0xAB.
    std::memset(out, 0xAB, sizeof out);
    EXPECT_EQ(0, host.GetConfig(0, 0, nullptr, out, 0));
    // The order in the block is total, alarm, alarm out, audio and digit channels, as five 32-bit
    // integers in bytes 0 to 19.
    const int32_t ints[5] = {8, 4, 2, 1, 3};
    EXPECT_EQ(0, std::memcmp(out, ints, sizeof ints));
    for (int i = 20; i < 32; ++i)
        EXPECT_EQ(0, out[i]) << i;
    // The two flags take one byte each, CfgLoginFlag at 32 and ExtFlag at 33.
    EXPECT_EQ(7, out[32]);
    EXPECT_EQ(9, out[33]);
    EXPECT_EQ(0, out[34]);
    EXPECT_EQ(0, out[35]);
    for (int i = 36; i < 40; ++i)
        EXPECT_EQ(0xAB, out[i]) << i;
    EXPECT_TRUE(poster.posted.empty());
    host.RefreshDevice(99);
    // Device 99 has no record, so command 0 fails instead of giving the block of device 1.
    EXPECT_EQ(-1, host.GetConfig(0, 0, nullptr, out, 0));
}

TEST_F(SubRemoteCfgTest, CallbacksWithoutAHostDoNothing)
{
    unsigned char out[36] = {};
    // The last argument carries the host; 0 means none, and the callback must return 0 without
    // using it.
    EXPECT_EQ(0, CSubRemoteCfg::GetConfigCallback(0, 0, nullptr, out, 0, 0));
    EXPECT_EQ(0, CSubRemoteCfg::SetConfigCallback(1, 0, out, 0, 0));
    EXPECT_TRUE(poster.posted.empty());
}

TEST_F(SubRemoteCfgTest, OtherCommandsWaitForTheirReply)
{
    CSubRemoteCfg host;
    poster.answerTo = &host;
    host.RefreshDevice(1);
    // Automatic answers stop here, so the next read really has to wait.
    poster.answerTo = nullptr;
    poster.posted.clear();
    unsigned char block[112] = {};
    // GetConfig blocks, so the replies are queued beforehand and run from the event loop inside
    // its wait. The foreign reply carries 0 and the right one -1, so the returned -1 shows which
    // of them ended the call.
    QTimer::singleShot(0, &host, [&] {
        ASSERT_EQ(1u, poster.posted.size());
        host.OnGetConfigResult(poster.posted.back().Seq + 1, 41, nullptr, 0);  // someone else's
        host.OnGetConfigResult(poster.posted.back().Seq, 41, nullptr, -1);
    });
    EXPECT_EQ(-1, host.GetConfig(41, -1, nullptr, block, sizeof block));
    ASSERT_EQ(1u, poster.posted.size());
    const COMMAND_MSG& request = poster.posted.front();
    EXPECT_EQ(262, request.Code);
    EXPECT_EQ(1, request.DeviceID);
    EXPECT_EQ(41, request.Param5);
    EXPECT_EQ(-1, request.SubType);
    // The size of the caller's block, 112, travels in the Channel field, and the channel argument
    // -1 in SubType.
    EXPECT_EQ(static_cast<int>(sizeof block), request.Channel);
}

TEST_F(SubRemoteCfgTest, TheLibraryShowsItsPagesAndFailedReads)
{
    {
        // The inner scope ends the host before the last check, which expects the library's widget
        // to be gone.
        CSubRemoteCfg host;
        ASSERT_NE(nullptr, ferrun::Widget());
        poster.answerTo = &host;
        host.RefreshDevice(1);
        host.MoveConfigureWindow(true);
        EXPECT_FALSE(ferrun::Widget()->isHidden());
        const auto* status = ferrun::Widget()->findChild<QLabel*>(QStringLiteral("ferrunStatus"));
        ASSERT_NE(nullptr, status);
        // The poster answers each read with -1, and the failure must show as text here.
        EXPECT_FALSE(status->text().isEmpty());
        const auto* counts = ferrun::Widget()->findChild<QLabel*>(QStringLiteral("ferrunCounts"));
        // The 8 is the TotalChannel set in the fixture; it reaches the label even though the bus
        // reads fail.
        EXPECT_TRUE(counts->text().contains(QStringLiteral("8")));
    }
    // The host's end ends the library.
    EXPECT_EQ(nullptr, ferrun::Widget());
}

}  // namespace
