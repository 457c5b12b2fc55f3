// The set-up dialogs' requests and the test that a reply belongs to a binding.
#include "app/live/ptz/SetupRequests.h"

#include "app/live/ptz/PtzConstants.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Window 3, device 1 and channel 2 are all different, so a request that swapped two of them would
// fail the checks.
const ptz::PTZ_BINDING kBinding{3, 1, 2};

TEST(SetupRequestsTest, RequestsCarryTheirFieldsAndTheBoundWindow)
{
    // The number 7 travels in Param5, speed 5 in SubType and stay time 10 in Param1. The empty
    // name is replaced by the number as text.
    const COMMAND_MSG set = ptz::SetPresetRequest(kBinding, 7, 5, 10, QString());
    EXPECT_EQ(ptz::kReqSetPreset, set.Code);
    EXPECT_EQ(0, set.Kind);
    EXPECT_EQ(1, set.DeviceID);
    EXPECT_EQ(2, set.Channel);
    EXPECT_EQ(3, set.ContextID);
    EXPECT_EQ(5, set.SubType);
    EXPECT_EQ(10, set.Param1);
    EXPECT_EQ(7, set.Param5);
    EXPECT_STREQ("7", set.Text1);

    // A name of 40 single-byte letters is cut to 31 bytes.
    const COMMAND_MSG del = ptz::DeletePresetRequest(kBinding, 9, QString(40, QLatin1Char('n')));
    EXPECT_EQ(ptz::kReqDeletePreset, del.Code);
    EXPECT_EQ(9, del.Param5);
    EXPECT_EQ(31u, std::strlen(del.Text1));

    // The cruise goes into SubType and the preset into Param1, followed by stay, speed and index
    // in Param5 to Param7.
    const COMMAND_MSG add = ptz::AddCruisePointRequest(kBinding, 2, 4, 6, 8, 3);
    EXPECT_EQ(ptz::kReqAddCruisePoint, add.Code);
    EXPECT_EQ(2, add.SubType);
    EXPECT_EQ(4, add.Param1);
    EXPECT_EQ(6, add.Param5);
    EXPECT_EQ(8, add.Param6);
    EXPECT_EQ(3, add.Param7);

    // A negative index must reach the message unchanged and not be raised to 0, which would name
    // the first point.
    const COMMAND_MSG remove = ptz::DeleteCruisePointRequest(kBinding, 2, 4, -1);
    EXPECT_EQ(ptz::kReqDeleteCruisePoint, remove.Code);
    EXPECT_EQ(-1, remove.Param7);
    EXPECT_EQ(ptz::kReqClearCruise, ptz::ClearCruiseRequest(kBinding, 2).Code);
    EXPECT_EQ(2, ptz::ClearCruiseRequest(kBinding, 2).SubType);
}

TEST(SetupRequestsTest, RepliesConcernOnlyTheBindingAndTheCruiseOnShow)
{
    COMMAND_MSG ok{};
    COMMAND_MSG failed{};
    failed.Result = -1;
    // A list request is built without a cruise number and must still be accepted whatever cruise
    // is on show.
    const COMMAND_MSG presets = ptz::SetupRequest(kBinding, ptz::kReqGetPresets);
    COMMAND_MSG otherWindow = presets;
    otherWindow.ContextID = 4;
    COMMAND_MSG otherDevice = presets;
    otherDevice.DeviceID = 9;
    COMMAND_MSG otherChannel = presets;
    otherChannel.Channel = 0;
    const COMMAND_MSG cruise1 = ptz::AddCruisePointRequest(kBinding, 1, 4, 0, 0, 0);
    const COMMAND_MSG cruise2 = ptz::DeleteCruisePointRequest(kBinding, 2, 4, -1);
    struct Row {
        const char* name;
        COMMAND_MSG request;
        COMMAND_MSG reply;
        bool expected;
    } rows[] = {
        {"own", presets, ok, true},
        {"failed", presets, failed, false},
        {"other window", otherWindow, ok, false},
        {"other device", otherDevice, ok, false},
        {"other channel", otherChannel, ok, false},
        {"cruise on show", cruise1, ok, true},
        {"other cruise", cruise2, ok, false},
    };
    // The final argument is the cruise on show. The request for cruise 2 therefore fails although
    // its window, device and channel all match.
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, ptz::ReplyConcerns(kBinding, r.request, r.reply, 1)) << r.name;
}

TEST(SetupRequestsTest, TypedNumbers)
{
    // No text at all gives the default 1, whereas unreadable text gives 0, so the two cases must
    // be kept apart.
    EXPECT_EQ(1, ptz::TypedNumber(QString()));
    EXPECT_EQ(0, ptz::TypedNumber(QStringLiteral("ab")));
    EXPECT_EQ(12, ptz::TypedNumber(QStringLiteral("12")));
}

}  // namespace
