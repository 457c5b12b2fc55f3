// The two PTZ set-up dialogs offscreen: what binding asks for, what the buttons post, and which
// replies change the tables.
#include "app/live/ptz/PtzFuncSetWidgetEx.h"
#include "app/live/ptz/PtzFunctionSetWidget.h"

#include "app/bus/handles/HandleText.h"
#include "app/live/ptz/PtzConstants.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/bus/handles/HandleTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

#include <cstring>
#include <memory>

namespace {

// Gives each test a fresh bench in which window 3 shows channel 2 of device 1. Tests fill the
// store, bind a dialog to that window, press its slots and read what the poster collected. Replies
// are handed to the dialog directly, so a test decides their order and result.
class PtzSetupDialogTest : public ::testing::Test {
protected:
    PtzSetupDialogTest()
    {
        bench.Online(1);
        bench.ShowLive(3, 1, 2);
        deps.context = &bench.context;
        deps.center = &bench.center;
        deps.handle = bench.handle.get();
        deps.poster = &bench.poster;
    }

    // Stores under the channel that the fixture's window shows, so a dialog bound to 3, 1, 2 finds
    // the preset. The name is copied without a length check and must fit the field.
    void StorePreset(int number, const char* name)
    {
        PTZ_PRESET p{};
        p.PresetNo = static_cast<uint8_t>(number);
        p.Param1 = 4;
        p.Param2 = 9;
        std::strcpy(p.Name, name);
        bench.center.AddPreset(ChannelKey(1, 2), &p);
    }

    // Stay comes before speed in the arguments, but the record keeps the index in Param0, speed in
    // Param1 and stay in Param2.
    void StoreCruisePoint(int cruise, int preset, int index, int stay = 3, int speed = 2)
    {
        PTZ_CRUISE_POINT point{};
        point.CruiseNo = static_cast<uint16_t>(cruise);
        point.Point.PresetNo = static_cast<uint8_t>(preset);
        point.Point.Param0 = static_cast<uint8_t>(index);
        point.Point.Param1 = static_cast<uint8_t>(speed);
        point.Point.Param2 = static_cast<uint8_t>(stay);
        bench.center.AddCruisePoint(ChannelKey(1, 2), &point);
    }

    // Taking the messages also empties the poster, so each call sees only what was posted since
    // the last one.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const COMMAND_MSG& m : bench.poster.Take())
            codes.push_back(m.Code);
        return codes;
    }

    // Changes the stored device only. The tests bind the dialog afterwards, so that it works with
    // the new protocol.
    void SetProtocol(int protocol)
    {
        bench.center.EditDevice(1, [protocol](DEVICE_INFO& d) { d.DevFac = protocol; });
    }

    // Declared before the dependencies, which point into it, so it is destroyed after them.
    handletest::HandleTestBench bench;
    live::LIVE_PANEL_DEPS deps;
};

TEST_F(PtzSetupDialogTest, BindingAsksForWhatIsNotStored)
{
    struct Row {
        const char* name;
        bool presets;
        bool cruises;
        std::vector<int> expected;
    } rows[] = {
        {"nothing stored", false, false, {ptz::kReqGetPresets, ptz::kReqGetCruises}},
        {"presets only", true, false, {ptz::kReqGetCruises}},
        {"both", true, true, {}},
    };
    for (const Row& r : rows) {
        // All rows share one bench, so what an earlier row stored has to go first, or the row with
        // presets only would not start clean.
        bench.center.ClearPresets();
        bench.center.ClearCruises();
        if (r.presets)
            StorePreset(4, "Door");
        if (r.cruises)
            StoreCruisePoint(1, 4, 0);
        CPtzFunctionSetWidget dialog(nullptr, deps);
        dialog.SetPtzChannel(3, 1, 2);
        // An empty list is expected when both kinds are stored: binding then fills the tables from
        // the store and posts nothing.
        EXPECT_EQ(r.expected, Codes()) << r.name;
        EXPECT_EQ(r.presets ? 1 : 0, dialog.PointTable()->rowCount()) << r.name;
        EXPECT_EQ(r.cruises ? 1 : 0, dialog.TraceTable()->rowCount()) << r.name;
    }
}

TEST_F(PtzSetupDialogTest, PresetNamesSentAreNeverEmptyAndFitTheField)
{
    CPtzFunctionSetWidget dialog(nullptr, deps);
    dialog.SetPtzChannel(3, 1, 2);
    // Drops the requests made by binding, so that the two messages counted below come from the
    // buttons alone.
    bench.poster.Take();
    dialog.PointSpin()->setValue(7);
    // The name field has not been filled in, so the preset number itself goes out as the name.
    dialog.slot_OnBtnAddpoint();
    dialog.NameEdit()->setText(QString(20, QChar(0x00E9)));  // 40 bytes of UTF-8
    dialog.slot_OnBtnDelpoint();
    const auto posted = bench.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_STREQ("7", posted[0].Text1);
    EXPECT_EQ(ptz::kReqSetPreset, posted[0].Code);
    EXPECT_EQ(ptz::kDialogDefaultSpeed, posted[0].SubType);
    EXPECT_EQ(ptz::kDialogDefaultStay, posted[0].Param1);
    EXPECT_EQ(3, posted[0].ContextID);
    EXPECT_EQ(ptz::kReqDeletePreset, posted[1].Code);
    // The cut falls between characters: 15 letters of two bytes make 30 bytes, and a 31st byte
    // would leave half a letter that no longer decodes.
    EXPECT_EQ(30u, std::strlen(posted[1].Text1));
    EXPECT_EQ(QString(15, QChar(0x00E9)), QString::fromUtf8(posted[1].Text1));
}

TEST_F(PtzSetupDialogTest, ButtonsPostNothingWhenTheWindowLostItsVideo)
{
    CPtzFunctionSetWidget dialog(nullptr, deps);
    dialog.SetPtzChannel(3, 1, 2);
    bench.poster.Take();
    // The dialog stays bound while the window's state changes, so the buttons must look at the
    // window when pressed and not rely on what held at binding.
    bench.context.GetWndInfo(3)->nState = 0;
    dialog.slot_OnBtnAddpoint();
    dialog.slot_OnBtnClearTrace();
    EXPECT_TRUE(Codes().empty());
}

TEST_F(PtzSetupDialogTest, RepliesOfOtherBindingsAreIgnoredAndDeletionsRemoveRows)
{
    StorePreset(4, "Door");
    // A preset stored without a name shows its number in the name column, as the check on row 1
    // expects.
    StorePreset(6, "");
    StoreCruisePoint(1, 4, 0);
    StoreCruisePoint(1, 4, 1);
    StoreCruisePoint(1, 6, 2);
    CPtzFunctionSetWidget dialog(nullptr, deps);
    dialog.SetPtzChannel(3, 1, 2);
    bench.poster.Take();
    ASSERT_EQ(2, dialog.PointTable()->rowCount());
    EXPECT_EQ(QStringLiteral("6"), dialog.PointTable()->item(1, 1)->text());
    ASSERT_EQ(3, dialog.TraceTable()->rowCount());

    const ptz::PTZ_BINDING own{3, 1, 2};
    // The request names index 0, but this dialog removes the rows by preset number, so the point
    // with index 1 goes as well.
    COMMAND_MSG del = ptz::DeleteCruisePointRequest(own, 1, 4, 0);
    COMMAND_MSG otherWindow = del;
    otherWindow.ContextID = 5;
    COMMAND_MSG otherDevice = del;
    otherDevice.DeviceID = 4;
    COMMAND_MSG otherChannel = del;
    otherChannel.Channel = 1;
    COMMAND_MSG otherCruise = ptz::DeleteCruisePointRequest(own, 2, 4, 0);
    COMMAND_MSG failed{};
    failed.Result = -1;
    // Each request differs from the binding or the cruise on show in a single field and comes with
    // a successful reply, so each comparison is tested on its own.
    for (const COMMAND_MSG& request : {otherWindow, otherDevice, otherChannel, otherCruise})
        dialog.OnPtzReply(request, COMMAND_MSG{});
    // Here the request matches and only the result is negative; a refused deletion must leave the
    // rows in place.
    dialog.OnPtzReply(del, failed);
    EXPECT_EQ(3, dialog.TraceTable()->rowCount());
    // Both rows of preset 4 go, though they follow each other.
    dialog.OnPtzReply(del, COMMAND_MSG{});
    ASSERT_EQ(1, dialog.TraceTable()->rowCount());
    EXPECT_EQ(QStringLiteral("6"), dialog.TraceTable()->item(0, 0)->text());

    // Deleting a preset removes its row, its combo entry and its cruise rows.
    dialog.OnPtzReply(ptz::DeletePresetRequest(own, 6, QString()), COMMAND_MSG{});
    EXPECT_EQ(1, dialog.PointTable()->rowCount());
    EXPECT_EQ(1, dialog.PointCombo()->count());
    EXPECT_EQ(0, dialog.TraceTable()->rowCount());

    // Setting preset 4 again updates its row and adds no combo entry.
    dialog.OnPtzReply(ptz::SetPresetRequest(own, 4, 7, 20, QStringLiteral("Hall")), COMMAND_MSG{});
    // The row count stays at one because the row is found by preset number and rewritten, not
    // appended.
    EXPECT_EQ(1, dialog.PointTable()->rowCount());
    EXPECT_EQ(QStringLiteral("Hall"), dialog.PointTable()->item(0, 1)->text());
    // The table puts stay time before speed, the reverse of the request's arguments: 7 is the
    // speed and lands in column 3, while 20 is the stay time in column 2.
    EXPECT_EQ(QStringLiteral("20"), dialog.PointTable()->item(0, 2)->text());
    EXPECT_EQ(QStringLiteral("7"), dialog.PointTable()->item(0, 3)->text());
    EXPECT_EQ(1, dialog.PointCombo()->count());
}

TEST_F(PtzSetupDialogTest, OtherFamiliesShowCruiseDetailOnlyForProtocols4And6)
{
    SetProtocol(5);
    CPtzFuncSetWidgetEx dialog(nullptr, deps);
    dialog.SetPtzChannel(3, 1, 2);
    EXPECT_TRUE(Codes().empty());
    // The dialog is never shown, so isVisible() would be false for all its children. isHidden()
    // tells a control hidden on purpose from one merely waiting for its parent.
    EXPECT_TRUE(dialog.TraceTable()->isHidden());
    EXPECT_TRUE(dialog.StayEdit()->isHidden());

    SetProtocol(4);
    // Binding the same dialog again must undo what protocol 5 hid, so the visibility has to be set
    // both ways on each binding.
    dialog.SetPtzChannel(3, 1, 2);
    EXPECT_EQ(std::vector<int>{ptz::kReqGetCruises}, Codes());
    EXPECT_FALSE(dialog.TraceTable()->isHidden());
}

TEST_F(PtzSetupDialogTest, ProtocolSixDeletesOnlyTheLastPoint)
{
    SetProtocol(6);
    StoreCruisePoint(1, 4, 0);
    StoreCruisePoint(1, 5, 1);
    StoreCruisePoint(1, 6, 2);
    CPtzFuncSetWidgetEx dialog(nullptr, deps);
    dialog.SetPtzChannel(3, 1, 2);
    bench.poster.Take();
    ASSERT_EQ(3, dialog.TraceTable()->rowCount());
    QString shown;
    // Answers the message box in place of a user and keeps its text. The lambda holds a reference
    // to a local variable, so it must be removed before the test ends.
    TipsDlg::SetAnswerer([&shown](TipsDlg& tips) {
        shown = tips.Text();
        return 1;
    });
    // Row 1 is the middle one of three, so the deletion is refused with a message and nothing is
    // posted.
    dialog.slot_OnListSelected(1, 0);
    dialog.slot_OnBtnDelTracepoint();
    EXPECT_EQ(QStringLiteral("Tip.Error,You can only delete the last point!"), shown);
    EXPECT_TRUE(Codes().empty());

    dialog.slot_OnListSelected(2, 0);
    dialog.slot_OnBtnDelTracepoint();
    // The answerer is set on the class and would outlive this test, leaving a reference to a
    // variable that is gone.
    TipsDlg::SetAnswerer(TipsDlg::Answerer());
    const auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(ptz::kReqDeleteCruisePoint, posted[0].Code);
    // The last row belongs to preset 6 and has index 2; both go into the request, so the device
    // can tell which point is meant.
    EXPECT_EQ(6, posted[0].Param1);
    EXPECT_EQ(2, posted[0].Param7);
    // The row goes only when the reply arrives, which is why the posted message is handed back
    // together with a successful result.
    dialog.OnPtzReply(posted[0], COMMAND_MSG{});
    EXPECT_EQ(2, dialog.TraceTable()->rowCount());
    // The selection moves from row 2 to row 1, the new last row, so it does not point past the end
    // of the table.
    EXPECT_EQ(1, dialog.SelectedPointIndex());
}

TEST_F(PtzSetupDialogTest, NewCruisePointsCarryTypedValuesAndTheRowCount)
{
    SetProtocol(4);
    CPtzFuncSetWidgetEx dialog(nullptr, deps);
    dialog.SetPtzChannel(3, 1, 2);
    bench.poster.Take();
    struct Row {
        const char* stay;
        const char* speed;
        int expectedStay;
        int expectedSpeed;
    } rows[] = {{"", "", 1, 1}, {"ab", "7", 0, 7}};
    for (const Row& r : rows) {
        dialog.StayEdit()->setText(QLatin1String(r.stay));
        dialog.SpeedEdit()->setText(QLatin1String(r.speed));
        dialog.CruisePointSpin()->setValue(9);
        dialog.slot_OnBtnAddTracepoint();
        const auto posted = bench.poster.Take();
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(ptz::kReqAddCruisePoint, posted[0].Code);
        EXPECT_EQ(9, posted[0].Param1);
        EXPECT_EQ(r.expectedStay, posted[0].Param5);
        EXPECT_EQ(r.expectedSpeed, posted[0].Param6);
        // The new point's index is the row count before the reply adds the row: 0 in the first
        // round and 1 in the second.
        EXPECT_EQ(dialog.TraceTable()->rowCount(), posted[0].Param7);
        // The reply appends the row, and without it the second round would send index 0 again.
        dialog.OnPtzReply(posted[0], COMMAND_MSG{});
    }
    EXPECT_EQ(2, dialog.TraceTable()->rowCount());
    EXPECT_EQ(QStringLiteral("7"), dialog.TraceTable()->item(1, 2)->text());

    // Presets of this dialog always go with speed 5 and stay time 5.
    dialog.slot_OnBtnAddpoint();
    const auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(ptz::kExPresetSpeed, posted[0].SubType);
    EXPECT_EQ(ptz::kExPresetStay, posted[0].Param1);
}

}  // namespace
