// The live stream controls of the real-time video module: decode parameters, sound, colour,
// volume, outline and zoom.
#include "tests/app/bus/realplay/RealPlayTestBench.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using bustest::RealPlayTestBench;

// Builds a one-way control that the tests post and then judge by the notices and player calls it
// causes. Decode parameters go as a request instead, because their result is checked directly.
MODULE_MSG Control(int code, int deviceId, int channel)
{
    return RealPlayTestBench::Message(code, MSG_KIND_NOTIFY, deviceId, channel);
}

// Packs the point as two 32-bit integers in the host's byte order into the first eight bytes of
// the text field and leaves the rest as it was. The field then holds binary data: a small
// coordinate such as 10 contains zero bytes, so it must not be read as a string.
void SetPoint(char (&field)[BUS_TEXT_SIZE], int32_t x, int32_t y)
{
    const int32_t xy[2] = {x, y};
    std::memcpy(field, xy, sizeof xy);
}

TEST(RealPlayControls, ReadsWithoutASessionAnswerDefaults)
{
    RealPlayTestBench bench;
    bench.Post(Control(CMD_GET_COLOR, 1, 3));
    auto colors = bench.Notices(NOTIFY_COLOR_VALUES);
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors[0].Channel, 3);
    EXPECT_EQ(colors[0].DeviceID, 1);
    // The four colour values come back in SubType, Param1, Param2 and Param5, whereas a set
    // carries its four in SubType, Param1, ContextID and Seq.
    EXPECT_EQ(colors[0].SubType, 64);
    EXPECT_EQ(colors[0].Param1, 64);
    EXPECT_EQ(colors[0].Param2, 64);
    EXPECT_EQ(colors[0].Param5, 64);
    bench.Post(Control(CMD_GET_VOLUME, 1, 3));
    auto volumes = bench.Notices(NOTIFY_VOLUME);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].SubType, 0);
    EXPECT_EQ(volumes[0].Channel, 3);
    EXPECT_EQ(volumes[0].DeviceID, 1);
    // Controls without a session do nothing and send nothing.
    for (int code : {CMD_OPEN_SOUND, CMD_CLOSE_SOUND, CMD_SET_COLOR, CMD_SET_VOLUME, CMD_DRAW_RECTANGLE, CMD_ZOOM_REGION}) {
        MODULE_MSG msg = Control(code, 1, 3);
        // The key names a window of the bench, so the missing session is what stops the window
        // controls, not a bad key.
        msg.Param3 = bench.keys[0];
        bench.Post(msg);
        EXPECT_TRUE(bench.Sent().empty()) << code;
    }
    // The defaults above were therefore answered without asking the player.
    EXPECT_TRUE(mediatest::FakePlayerCalls().empty());
}

TEST(RealPlayControls, ColourTravelsInContextIdAndSeq)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    MODULE_MSG set = Control(CMD_SET_COLOR, 1, 0);
    // Four different values, so that two swapped fields would show up in the recorded arguments.
    set.SubType = 10;
    set.Param1 = 20;
    set.ContextID = 40;
    set.Seq = 50;
    bench.Post(set);
    const auto calls = mediatest::FakePlayerCalls("PlayApi_SetColor");
    ASSERT_EQ(calls.size(), 1u);
    // port, region, brightness, contrast, saturation, hue
    EXPECT_EQ(calls[0].args, (std::vector<long long>{0, 0, 10, 20, 40, 50}));
    bench.Post(Control(CMD_GET_COLOR, 1, 0));
    const auto colors = bench.Notices(NOTIFY_COLOR_VALUES);
    ASSERT_EQ(colors.size(), 1u);
    // With a session the answer has to come from the player, unlike the fixed 64s given without
    // one.
    EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_GetColor").size(), 1u);
}

TEST(RealPlayControls, VolumeSetThenRead)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    MODULE_MSG set = Control(CMD_SET_VOLUME, 1, 0);
    set.SubType = 7;
    bench.Post(set);
    bench.Post(Control(CMD_GET_VOLUME, 1, 0));
    const auto volumes = bench.Notices(NOTIFY_VOLUME);
    ASSERT_EQ(volumes.size(), 1u);
    // A read without a session answers 0, so 7 shows that the set reached the open stream and was
    // read back.
    EXPECT_EQ(volumes[0].SubType, 7);
}

TEST(RealPlayControls, Sound)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    bench.Post(Control(CMD_OPEN_SOUND, 1, 0));
    EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_PlaySound").size(), 1u);
    bench.Post(Control(CMD_CLOSE_SOUND, 1, 0));
    // Only protocol 0 switches the device's audio sending; this is GT.
    EXPECT_EQ(bench.gt->CallCount("QELV_AudioEnableSend"), 0);
    EXPECT_TRUE(bench.Sent().empty());
}

TEST(RealPlayControls, OutlineAndZoomNameAKnownWindow)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    struct Row {
        int code;
        int32_t key;
        int on;
        QPoint start;
        QPoint end;
    };
    // The rows run in order on one open stream: zoom on, zoom off, then zoom on again with corners
    // far beyond the surface.
    const Row rows[] = {
        {CMD_ZOOM_REGION, bench.keys[0], 1, QPoint(10, 10), QPoint(100, 80)},
        {CMD_ZOOM_REGION, bench.keys[0], 0, QPoint(0, 0), QPoint(0, 0)},
        {CMD_ZOOM_REGION, bench.keys[0], 1, QPoint(-500, -500), QPoint(99999, 99999)},  // outside the surface
        {CMD_ZOOM_REGION, 9999, 1, QPoint(1, 1), QPoint(2, 2)},  // unknown key
        {CMD_DRAW_RECTANGLE, bench.keys[0], 0, QPoint(5, 5), QPoint(50, 40)},
        {CMD_DRAW_RECTANGLE, bench.keys[1], 0, QPoint(5, 5), QPoint(50, 40)},  // not showing this stream
    };
    for (const Row& row : rows) {
        MODULE_MSG msg = Control(row.code, 1, 0);
        msg.Param3 = row.key;
        msg.Param1 = row.on;
        SetPoint(msg.Text1, row.start.x(), row.start.y());
        SetPoint(msg.Text2, row.end.x(), row.end.y());
        bench.Post(msg);
        EXPECT_TRUE(bench.Sent().empty()) << row.code;
        // Runs the Qt events that are pending after this control before the next row is posted.
        QCoreApplication::processEvents();
    }
    // Neither the unknown key nor the window without this stream was attached to it by a control.
    EXPECT_EQ(bench.WindowCount(0), 1);
}

TEST(RealPlayControls, DecodeParameters)
{
    RealPlayTestBench bench;
    // The same request is run before and after the stream is opened, so the session alone turns -1
    // into 0.
    MODULE_MSG msg = RealPlayTestBench::Message(CMD_DECODE_PARAM, MSG_KIND_REQUEST, 1, 0);
    msg.SubType = 2;
    std::strcpy(msg.Text1, "sesame");
    EXPECT_EQ(bench.Run(msg), -1);  // never opened

    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    EXPECT_EQ(bench.Run(msg), 0);
    const auto block = mediatest::FakePlayerPasswordBlock();
    // Guards the comparison below from reading past the block. Seven bytes are the six letters of
    // the password and its terminating zero.
    ASSERT_GE(block.size(), static_cast<size_t>(media::kPasswordOffset + 7));
    EXPECT_EQ(std::memcmp(block.data() + media::kPasswordOffset, "sesame", 7), 0);

    // With a window: the window joins the stream; an unknown window key fails.
    msg.Param3 = bench.keys[1];
    msg.Param4 = 0x400001;
    EXPECT_EQ(bench.Run(msg), 0);
    // The open gave the stream one window, and the request adds the second.
    EXPECT_EQ(bench.WindowCount(0), 2);
    msg.Param3 = 9999;
    EXPECT_EQ(bench.Run(msg), -1);
}

}  // namespace
