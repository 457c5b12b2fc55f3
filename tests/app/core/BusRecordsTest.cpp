/*
 * Pins down three contracts of the bus records: the byte offsets of their fields, the module that
 * a command code is routed to, and the copying of text into fixed 256-byte fields. The tests share
 * no state; each builds its own record or table of rows and compares the results.
 */
#include "app/bus/BusText.h"
#include "app/core/records/BusRecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

TEST(BusRecordsTest, FieldsSitAtTheirRecordOffsets)
{
    EXPECT_EQ(offsetof(COMMAND_MSG, Code), 0u);
    EXPECT_EQ(offsetof(COMMAND_MSG, Result), 12u);
    EXPECT_EQ(offsetof(COMMAND_MSG, DeviceID), 40u);
    EXPECT_EQ(offsetof(COMMAND_MSG, Param7), 52u);
    EXPECT_EQ(offsetof(COMMAND_MSG, Text1), 56u);
    EXPECT_EQ(offsetof(COMMAND_MSG, Text2), 312u);
    EXPECT_EQ(offsetof(COMMAND_MSG, ContextID), 568u);

    // Measured on a live object, which does not need a standard-layout type as offsetof does.
    MODULE_MSG msg{};
    const char* base = reinterpret_cast<const char*>(&msg);
    EXPECT_EQ(reinterpret_cast<const char*>(&msg.SrcModule) - base, 572);
    EXPECT_EQ(reinterpret_cast<const char*>(&msg.DstModule) - base, 576);
}

TEST(BusRecordsTest, CodesMapToTheModuleOfTheirRange)
{
    struct Row { int code; MODULE_ID module; };
    // The rows probe both ends of a range and its neighbours: 152 and 199 give MODULE_REALPLAY,
    // while 151 and 200 fall back to MODULE_LOGIC, as -1 and 500 do.
    const Row rows[] = {
        {-1, MODULE_LOGIC}, {0, MODULE_LOGIC}, {101, MODULE_LOGIC}, {151, MODULE_LOGIC},
        {152, MODULE_REALPLAY}, {199, MODULE_REALPLAY}, {200, MODULE_LOGIC}, {201, MODULE_LOGIC},
        {202, MODULE_LOGIN}, {249, MODULE_LOGIN}, {250, MODULE_LOGIC}, {251, MODULE_LOGIC},
        {252, MODULE_CONFIGURE}, {349, MODULE_CONFIGURE}, {350, MODULE_LOGIC}, {351, MODULE_LOGIC},
        {352, MODULE_TALK}, {399, MODULE_TALK}, {400, MODULE_LOGIC}, {401, MODULE_LOGIC},
        {402, MODULE_PLAYBACK}, {499, MODULE_PLAYBACK}, {500, MODULE_LOGIC},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ModuleForCode(row.code), row.module) << row.code;
}

TEST(BusTextTest, TextIsCutToTheFieldLimit)
{
    const std::string euro = "\xE2\x82\xAC"; // three bytes in UTF-8
    struct Row { std::string text; std::string expected; };
    // One of the 256 bytes is kept for the terminator. After 253 letters the three-byte character
    // would end at byte 256 and is dropped; after 252 it ends at 255 and stays, and only the f is
    // lost.
    const Row rows[] = {
        {"", ""},
        {"record.avi", "record.avi"},
        {std::string(255, 'a'), std::string(255, 'a')},
        {std::string(300, 'b'), std::string(255, 'b')},
        // A character that would straddle byte 255 is left out whole.
        {std::string(254, 'c') + euro, std::string(254, 'c')},
        {std::string(253, 'd') + euro, std::string(253, 'd')},
        {std::string(252, 'e') + euro + "f", std::string(252, 'e') + euro},
    };
    for (const Row& row : rows) {
        COMMAND_MSG cmd;
        // With a non-zero fill, zero bytes found later must come from SetBusText, which has to
        // clear the whole rest of the field and not just add one terminator.
        std::memset(&cmd, 0x5A, sizeof(cmd));
        SetBusText(cmd.Text1, row.text.c_str());
        EXPECT_EQ(std::string(cmd.Text1), row.expected) << row.text.size();
        for (size_t i = row.expected.size(); i < sizeof(cmd.Text1); ++i)
            ASSERT_EQ(cmd.Text1[i], 0) << "byte " << i;
        EXPECT_EQ(cmd.Text2[0], 0x5A); // the neighbour field is untouched
    }
}

TEST(BusTextTest, NullTextLeavesTheFieldEmpty)
{
    COMMAND_MSG cmd;
    std::memset(&cmd, 0x5A, sizeof(cmd));
    SetBusText(cmd.Text2, nullptr);
    for (char byte : cmd.Text2)
        ASSERT_EQ(byte, 0);
    // ContextID starts right after Text2, at 312 + 256 = 568, so its intact fill shows that
    // clearing stopped at the field's end.
    EXPECT_EQ(cmd.ContextID, 0x5A5A5A5A);
}

} // namespace
