/*
 * Runs PTZ commands through the configure bench and checks what each one does on both sides: the
 * call sent to the device library and the change left in the data center. A test first stores
 * presets or cruise points directly, then builds a message with Ptz(), runs it, and reads the
 * recorded call back through LastCall() and LastBlock(). The helpers share one bench and one key,
 * so device 1 with channel 2 is the target throughout. A command must return 0 before its effect
 * on the store counts; refused ones return -1 and leave the store as it was.
 */
#include "tests/app/bus/configure/ConfigureTestBench.h"

#include "app/bus/configure/ConfigureConstants.h"
#include "app/core/records/PtzRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using bustest::ConfigureTestBench;
using namespace configure;

// Unpacked form of the 24-byte parameter block: five ints fill bytes 0 to 19, then one byte each
// for stop and list. The widened ints let tests compare them with plain numbers.
struct Block {
    int param[5];
    int stop;
    int list;
};

class PtzCommandsTest : public ::testing::Test {
protected:
    // A non-zero login handle makes device 1 count as logged in. Without it the commands return -1
    // before reaching the library, as the logged-out test shows by setting 0.
    PtzCommandsTest() { bench.SetOnline(1, bustest::kBenchLoginHandle); }

    // Device 1 and channel 2 are fixed here and must agree with key below. SubType and Param1
    // carry the first two command values; tests set Param5 to Param7 themselves when a command
    // needs them.
    static MODULE_MSG Ptz(int code, int subType = 0, int param1 = 0)
    {
        MODULE_MSG msg = ConfigureTestBench::Request(code, 1, 2);
        msg.SubType = subType;
        msg.Param1 = param1;
        return msg;
    }

    // Decodes the block from the latest PTZ call. If the block is missing or has another size, the
    // test is marked failed and a zeroed block comes back, so the caller still has defined values
    // to compare.
    Block LastBlock()
    {
        const auto bytes = bench.gt->LastBlock("Qelv_SendPtzCtrl");
        Block block{};
        if (bytes.size() != 24u) {
            ADD_FAILURE() << "no parameter block";
            return block;
        }
        // Copies 20 bytes, the size of the int array, which is why the stop byte is read at offset
        // 20 and the list byte at 21.
        std::memcpy(block.param, bytes.data(), sizeof block.param);
        block.stop = bytes[20];
        block.list = bytes[21];
        return block;
    }

    // login, channel, command, extra, flag of the last PTZ call.
    std::vector<long long> LastCall()
    {
        // Arguments 3 and 6 are left out of the result on purpose of comparison: only the five
        // values named above are matched. A call without exactly seven arguments gives an empty
        // vector, which fails an equality check.
        const auto args = bench.gt->LastArgs("Qelv_SendPtzCtrl");
        return args.size() == 7u ? std::vector<long long>{args[0], args[1], args[2], args[4], args[5]}
                                 : std::vector<long long>{};
    }

    // Writes to the data center without running a command, so no PTZ call is recorded for the
    // setup.
    void StorePreset(int presetNo, const char* name)
    {
        PTZ_PRESET preset;
        std::memset(&preset, 0, sizeof preset);
        preset.PresetNo = static_cast<uint8_t>(presetNo);
        // The memset above keeps the last byte zero, so a name that fills the field still ends in
        // NUL.
        std::strncpy(preset.Name, name, sizeof preset.Name - 1);
        bench.center.AddPreset(key, &preset);
    }

    // Appends one visit to the cruise. The same preset may be added more than once, which the
    // repeated-visit test relies on.
    void StoreCruisePoint(int cruiseNo, int presetNo)
    {
        PTZ_CRUISE_POINT point;
        std::memset(&point, 0, sizeof point);
        point.CruiseNo = static_cast<uint16_t>(cruiseNo);
        point.Point.PresetNo = static_cast<uint8_t>(presetNo);
        bench.center.AddCruisePoint(key, &point);
    }

    // Reduces the stored points to their preset numbers in list order, so a test can check both
    // which visits remain and their sequence. An emptied cruise gives an empty vector.
    std::vector<int> CruisePresets(int cruiseNo)
    {
        std::vector<PTZ_PRESET> points;
        bench.center.GetCruisePointList(key, cruiseNo, points);
        std::vector<int> numbers;
        for (const PTZ_PRESET& p : points)
            numbers.push_back(p.PresetNo);
        return numbers;
    }

    // Gives nullopt when no state is stored for the channel, so a missing state can't be mistaken
    // for activity 0. A state that exists must also name device 1.
    std::optional<int> Activity()
    {
        PTZ_STATE state;
        if (bench.center.GetPtzState(key, &state) != 0)
            return std::nullopt;
        EXPECT_EQ(state.DevID, 1);
        return state.Activity;
    }

    ConfigureTestBench bench;
    // Data center key for device 1, channel 2, the pair that Ptz() puts into its messages.
    const QString key = QStringLiteral("1:2");
};

// Preset number travels in Param5, while SubType 3 and Param1 4 end up as the stored Param1 and
// Param2. Only the number is checked in the block sent to the device, in slot 1.
TEST_F(PtzCommandsTest, AddPresetStoresNumberValuesAndName)
{
    StorePreset(5, "Old");
    MODULE_MSG msg = Ptz(CMD_ADD_PRESET, 3, 4);
    msg.Param5 = 5;
    std::strcpy(msg.Text1, "Gate");
    EXPECT_EQ(bench.Run(msg), 0);
    EXPECT_EQ(LastCall(), (std::vector<long long>{bustest::kBenchLoginHandle, 2, kPtzAddPreset, 0, kPtzFlagPreset}));
    EXPECT_EQ(LastBlock().param[1], 5);
    const auto stored = bench.center.FindPreset(key, 5);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Channel, 2);
    EXPECT_EQ(stored->PresetNo, 5);
    EXPECT_EQ(stored->Param1, 3);
    EXPECT_EQ(stored->Param2, 4);
    EXPECT_STREQ(stored->Name, "Gate");
    PTZ_PRESET_LIST list;
    ASSERT_TRUE(bench.center.GetPresets(key, &list));
    // Preset 5 existed as "Old" before the command, so a count of 1 shows that adding replaces an
    // entry with the same number.
    EXPECT_EQ(list.Count, 1);
}

// Text1 is filled to its last byte, so the copy has to be bounded by the field sizes and can't
// depend on finding a NUL. The stored name keeps one byte for its terminator.
TEST_F(PtzCommandsTest, LongPresetNameIsCutToItsField)
{
    MODULE_MSG msg = Ptz(CMD_ADD_PRESET);
    msg.Param5 = 6;
    std::memset(msg.Text1, 'x', sizeof msg.Text1);  // no NUL at all
    EXPECT_EQ(bench.Run(msg), 0);
    const auto stored = bench.center.FindPreset(key, 6);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(std::string(stored->Name), std::string(sizeof stored->Name - 1, 'x'));
}

// Deleting a preset must also take its visits out of the channel's cruises, or a cruise would
// point to a preset that no longer exists. Cruise 1 goes from 5, 6 to 6, and cruise 2, which held
// only 5, becomes empty.
TEST_F(PtzCommandsTest, DeletePresetLeavesPresetsAndEveryCruise)
{
    StorePreset(5, "Gate");
    StorePreset(6, "Door");
    StoreCruisePoint(1, 5);
    StoreCruisePoint(1, 6);
    StoreCruisePoint(2, 5);
    MODULE_MSG msg = Ptz(CMD_DELETE_PRESET);
    msg.Param5 = 5;
    EXPECT_EQ(bench.Run(msg), 0);
    EXPECT_EQ(LastCall()[2], kPtzDeletePreset);
    EXPECT_EQ(LastBlock().param[1], 5);
    EXPECT_FALSE(bench.center.FindPreset(key, 5).has_value());
    EXPECT_TRUE(bench.center.FindPreset(key, 6).has_value());
    EXPECT_EQ(CruisePresets(1), std::vector<int>{6});
    EXPECT_TRUE(CruisePresets(2).empty());
}

// Both list commands set the list byte and replace the stored list with the answer. Preset 5 and
// its cruise visit are stored first so that an empty answer has something to clear.
TEST_F(PtzCommandsTest, ListsAskWithTheListFlagAndStoreWhatCame)
{
    StorePreset(5, "Gate");
    StoreCruisePoint(1, 5);
    EXPECT_EQ(bench.Run(Ptz(CMD_GET_PRESETS)), 0);
    EXPECT_EQ(LastCall()[2], kPtzGetPresets);
    EXPECT_EQ(LastBlock().list, 1);
    EXPECT_EQ(bench.Run(Ptz(CMD_GET_CRUISES)), 0);
    EXPECT_EQ(LastCall()[2], kPtzGetCruises);
    EXPECT_EQ(LastBlock().list, 1);
    // The device's answer held no entries: the channel's lists are empty now.
    EXPECT_FALSE(bench.center.FindPreset(key, 5).has_value());
    EXPECT_TRUE(CruisePresets(1).empty());
}

// Walks through adding, removing and clearing cruise points. SubType is the cruise number and
// Param1 the preset number in these messages.
TEST_F(PtzCommandsTest, CruisePointCommands)
{
    StorePreset(5, "Gate");
    MODULE_MSG add = Ptz(CMD_ADD_CRUISE_POINT, 1, 5);
    add.Param5 = 7;
    add.Param6 = 8;
    add.Param7 = 9;
    EXPECT_EQ(bench.Run(add), 0);
    EXPECT_EQ(LastCall()[2], kPtzAddCruisePoint);
    const Block block = LastBlock();
    EXPECT_EQ(std::vector<int>(block.param, block.param + 5), (std::vector<int>{1, 5, 7, 8, 9}));
    std::vector<PTZ_PRESET> points;
    bench.center.GetCruisePointList(key, 1, points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].PresetNo, 5);
    // The block sends the three extra values as 7, 8, 9, but the stored point holds them in
    // reverse: Param7 becomes Param0, Param6 becomes Param1 and Param5 becomes Param2.
    EXPECT_EQ(points[0].Param0, 9);
    EXPECT_EQ(points[0].Param1, 8);
    EXPECT_EQ(points[0].Param2, 7);

    MODULE_MSG remove = Ptz(CMD_DELETE_CRUISE_POINT, 1, 5);
    // Param7 goes to the last slot of the block. Param5 and Param6 stay unset, hence the two zeros
    // before the 3.
    remove.Param7 = 3;
    EXPECT_EQ(bench.Run(remove), 0);
    EXPECT_EQ(LastCall()[2], kPtzDeleteCruisePoint);
    const Block removeBlock = LastBlock();
    EXPECT_EQ(std::vector<int>(removeBlock.param, removeBlock.param + 5), (std::vector<int>{1, 5, 0, 0, 3}));
    EXPECT_TRUE(CruisePresets(1).empty());

    StoreCruisePoint(4, 5);
    EXPECT_EQ(bench.Run(Ptz(CMD_CLEAR_CRUISE, 4)), 0);
    EXPECT_EQ(LastCall()[2], kPtzClearCruise);
    EXPECT_EQ(LastBlock().param[0], 4);
    EXPECT_TRUE(CruisePresets(4).empty());
}

// Removal goes by preset number and not by position, so 5, 6, 5, 7, 5 becomes 6, 7 with the order
// kept. Cruise 2 also visits preset 5 and must not change.
TEST_F(PtzCommandsTest, DeleteCruisePointRemovesEveryVisitOfThePreset)
{
    for (int preset : {5, 6, 5, 7, 5})
        StoreCruisePoint(1, preset);
    StoreCruisePoint(2, 5);
    EXPECT_EQ(bench.Run(Ptz(CMD_DELETE_CRUISE_POINT, 1, 5)), 0);
    EXPECT_EQ(CruisePresets(1), (std::vector<int>{6, 7}));
    EXPECT_EQ(CruisePresets(2), std::vector<int>{5});

    // Preset 9 is not in the cruise. The command still succeeds, and the list stays as it was.
    EXPECT_EQ(bench.Run(Ptz(CMD_DELETE_CRUISE_POINT, 1, 9)), 0);
    EXPECT_EQ(CruisePresets(1), (std::vector<int>{6, 7}));
}

TEST_F(PtzCommandsTest, MovementsCarrySpeedAndStop)
{
    struct Row {
        int code;
        int stop;
        Block block;
    };
    // Direction repeats speed 6 in slots 0 and 1, while lens puts it in slot 1 alone. The third
    // row sends a stop value of 2 and expects 1, so the value is reduced to a flag before it is
    // sent.
    for (const Row& row : {Row{CMD_PTZ_DIRECTION, 0, {{6, 6, 0, 0, 0}, 0, 0}},
                           Row{CMD_PTZ_DIRECTION, 1, {{6, 6, 0, 0, 0}, 1, 0}},
                           Row{CMD_PTZ_LENS, 2, {{0, 6, 0, 0, 0}, 1, 0}},
                           Row{CMD_PTZ_LENS, 0, {{0, 6, 0, 0, 0}, 0, 0}}}) {
        // Code and stop are folded into one number to tell apart rows that share a code.
        SCOPED_TRACE(row.code * 10 + row.stop);
        MODULE_MSG msg = Ptz(row.code, 3, 6);
        msg.Param6 = row.stop;
        EXPECT_EQ(bench.Run(msg), 0);
        // The movement in SubType, 3 here, is passed on unchanged as the command number.
        EXPECT_EQ(LastCall(), (std::vector<long long>{bustest::kBenchLoginHandle, 2, 3, 0, kPtzFlagMove}));
        const Block block = LastBlock();
        EXPECT_EQ(std::vector<int>(block.param, block.param + 5),
                  std::vector<int>(row.block.param, row.block.param + 5));
        EXPECT_EQ(block.stop, row.block.stop);
    }
}

TEST_F(PtzCommandsTest, DirectionLogsTheStopFlag)
{
    MODULE_MSG msg = Ptz(CMD_PTZ_DIRECTION, 3, 6);
    msg.Param6 = 1;
    // Capture has to start before the command runs, and reading it ends the capture, so the log
    // holds this run's output.
    testing::internal::CaptureStderr();
    bench.Run(msg);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("HandlePtzDirection-----loginID:7,nChannel:2,nDirection:3,bStop:1"), std::string::npos)
        << log;
}

// Two ways to fail, with the same outcome for the store. Without a login the library is never
// called; with a login the library is called but answers 0. Both return -1, and preset 5 must
// survive even the delete and list commands.
TEST_F(PtzCommandsTest, LoggedOutOrRefusedLeavesDataCenterAlone)
{
    StorePreset(5, "Gate");
    for (int code : {int(CMD_GET_PRESETS), int(CMD_DELETE_PRESET), int(CMD_PTZ_DIRECTION)}) {
        SCOPED_TRACE(code);
        bench.SetOnline(1, 0);
        MODULE_MSG msg = Ptz(code);
        msg.Param5 = 5;
        EXPECT_EQ(bench.Run(msg), -1);
        EXPECT_EQ(bench.gt->CallCount("Qelv_SendPtzCtrl"), 0);

        bench.SetOnline(1, bustest::kBenchLoginHandle);
        bench.gt->ScriptResult("Qelv_SendPtzCtrl", 0);
        EXPECT_EQ(bench.Run(msg), -1);
        EXPECT_TRUE(bench.center.FindPreset(key, 5).has_value());
        // Drops the recorded call of this turn; the next turn expects a count of 0 while logged
        // out.
        bench.gt->Reset();
    }
}

TEST_F(PtzCommandsTest, OtherCommandsBuildTheirBlockAndActivity)
{
    // Marker stored before each command. No expected activity of a changing command equals 77, so
    // finding it afterwards means the command left the activity alone.
    constexpr int kUnchanged = 77;
    struct Row {
        int command;
        int stop;
        Block block;
        int activity;
    };
    // Value 9 goes to slot 1 for a preset move, to slot 0 for most numbered commands, and is
    // dropped for 40, 41 and 50. Only the cruise run passes the stop flag on: rows 44 and 50 send
    // 1 yet expect 0. Starting a cruise run gives activity 3 and stopping it 0; the pairs 40/41,
    // 44/45 and 48/49 set 4, 1 and 2, then 0.
    const Row rows[] = {
        {kPtzGoToPreset, 0, {{0, 9, 0, 0, 0}, 0, 0}, kUnchanged},
        {kPtzCruiseRun, 0, {{9, 0, 0, 0, 0}, 0, 0}, 3},
        {kPtzCruiseRun, 1, {{9, 0, 0, 0, 0}, 1, 0}, 0},
        {40, 0, {{0, 0, 0, 0, 0}, 0, 0}, 4},
        {41, 0, {{0, 0, 0, 0, 0}, 0, 0}, 0},
        {44, 1, {{9, 0, 0, 0, 0}, 0, 0}, 1},
        {45, 0, {{9, 0, 0, 0, 0}, 0, 0}, 0},
        {48, 0, {{9, 0, 0, 0, 0}, 0, 0}, 2},
        {49, 0, {{9, 0, 0, 0, 0}, 0, 0}, 0},
        {53, 0, {{9, 0, 0, 0, 0}, 0, 0}, kUnchanged},
        {54, 0, {{9, 0, 0, 0, 0}, 0, 0}, kUnchanged},
        {50, 1, {{0, 0, 0, 0, 0}, 0, 0}, kUnchanged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command * 10 + row.stop);
        // The state is put back for each row, so a row's result can't come from the one before it.
        PTZ_STATE before;
        before.Activity = kUnchanged;
        before.DevID = 1;
        bench.center.SetPtzState(key, before);
        MODULE_MSG msg = Ptz(CMD_PTZ_OTHER, row.command, 9);
        msg.Param6 = row.stop;
        EXPECT_EQ(bench.Run(msg), 0);
        EXPECT_EQ(LastCall(), (std::vector<long long>{bustest::kBenchLoginHandle, 2, row.command, 0, kPtzFlagMove}));
        const Block block = LastBlock();
        EXPECT_EQ(std::vector<int>(block.param, block.param + 5),
                  std::vector<int>(row.block.param, row.block.param + 5));
        EXPECT_EQ(block.stop, row.block.stop);
        EXPECT_EQ(Activity(), std::optional<int>(row.activity));
    }
}

// Command 40 sets activity 4, and the preset move that follows must not reset it.
TEST_F(PtzCommandsTest, GoToPresetKeepsTheActivity)
{
    EXPECT_EQ(bench.Run(Ptz(CMD_PTZ_OTHER, 40)), 0);
    EXPECT_EQ(bench.Run(Ptz(CMD_PTZ_OTHER, kPtzGoToPreset, 5)), 0);
    EXPECT_EQ(Activity(), 4);
}

// Command 44 sets activity 1. An accepted 45 would set it to 0, so the 1 that remains shows that
// the state is written only after the library agreed.
TEST_F(PtzCommandsTest, RefusedOtherCommandKeepsTheActivity)
{
    EXPECT_EQ(bench.Run(Ptz(CMD_PTZ_OTHER, 44)), 0);
    bench.gt->ScriptResult("Qelv_SendPtzCtrl", 0);
    EXPECT_EQ(bench.Run(Ptz(CMD_PTZ_OTHER, 45)), -1);
    EXPECT_EQ(Activity(), 1);
}

}  // namespace
