// Record type codes, the ticked-channel list, query records, shown cells and query replies.
#include <gtest/gtest.h>

#include "app/playback/PlaybackConstants.h"
#include "app/playback/SearchRules.h"

#include <cstring>

namespace {

using namespace playback;

// An index outside the list, such as -1 or 7, falls back to the code of the first entry: 0 for
// video and 10 for pictures.
TEST(SearchRules, DeviceTypeCodes)
{
    const struct {
        int index;
        bool picture;
        int code;
    } rows[] = {{0, false, 0}, {1, false, 3}, {2, false, 4}, {3, false, 1}, {4, false, 2}, {7, false, 0},
                {-1, false, 0}, {0, true, 10}, {3, true, 11}, {4, true, 12}, {9, true, 10}};
    for (const auto& row : rows)
        EXPECT_EQ(DeviceTypeCode(row.index, row.picture), row.code) << row.index << " " << row.picture;
}

// The local list lacks the device list's first entry, so its video codes sit one index earlier: 3
// is at index 0 here and at index 1 there. Out of range gives 3 for video and 14 for pictures.
TEST(SearchRules, LocalTypeCodesAndSwitches)
{
    const struct {
        int index;
        bool picture;
        int code;
    } rows[] = {{0, false, 3}, {1, false, 4}, {2, false, 1}, {3, false, 2}, {-1, false, 3},
                {0, true, 14}, {1, true, 11}, {2, true, 12}, {3, true, 14}};
    for (const auto& row : rows)
        EXPECT_EQ(LocalTypeCode(row.index, row.picture), row.code) << row.index << " " << row.picture;
    // Alarm, to pictures and back.
    EXPECT_EQ(SwitchPictureMode(1, true), 11);
    EXPECT_EQ(SwitchPictureMode(11, false), 1);
    // Switching to the mode a code already belongs to leaves it alone, so a repeated switch does
    // not add the offset of 10 twice.
    EXPECT_EQ(SwitchPictureMode(11, true), 11);
    EXPECT_EQ(SwitchPictureMode(1, false), 1);
}

// Add returns true just when it had to drop an entry, and then fills dropped so that the caller
// can clear that check mark. Entries are told apart by address, so plain ints serve as items.
TEST(SearchRules, TheTenthTickDropsTheOldest)
{
    CSelectionList list;
    int items[10];
    SELECTED_CHANNEL dropped;
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(list.Add({1, i, &items[i]}, &dropped));
    EXPECT_TRUE(list.Add({2, 0, &items[9]}, &dropped));
    EXPECT_EQ(dropped.item, &items[0]);
    EXPECT_EQ(list.Items().size(), 9u);
    EXPECT_EQ(list.Items().front().item, &items[1]);
    EXPECT_TRUE(list.Contains(&items[9]));
    EXPECT_FALSE(list.Contains(&items[0]));
    EXPECT_TRUE(list.Remove(&items[5]));
    EXPECT_FALSE(list.Remove(&items[5]));
    // Nine entries less the removed one leave eight. TakeAll hands them over and leaves the list
    // empty.
    EXPECT_EQ(list.TakeAll().size(), 8u);
    EXPECT_TRUE(list.Empty());
}

// Copies the bytes out, which avoids reading an int through a pointer of another type.
int IntAt(const KD_Record_Query_Info& q, int offset)
{
    int value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&q) + offset, sizeof value);
    return value;
}

// Pins the byte offset of each field, so that a change to the structure that moves one shows up
// here. The id is set after the record is made and lands at offset 4.
TEST(SearchRules, QueryRecordLayout)
{
    QUERY_SOURCE s;
    s.picture = true;
    s.deviceFlag = 1;
    s.devId = 7;
    s.channel = 2;
    s.begin = QDateTime::fromSecsSinceEpoch(1000);
    s.end = QDateTime::fromSecsSinceEpoch(2000);
    s.type = kChainPictureType;
    KD_Record_Query_Info q = MakeQuery(s);
    SetQueryId(&q, 55);
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&q);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[1], 1);
    EXPECT_EQ(IntAt(q, 4), 55);
    EXPECT_EQ(IntAt(q, 8), 0);
    EXPECT_EQ(IntAt(q, 12), 7);
    EXPECT_EQ(IntAt(q, 16), 2);
    EXPECT_EQ(IntAt(q, 20), 1000);
    EXPECT_EQ(IntAt(q, 24), 2000);
    EXPECT_EQ(IntAt(q, 28), 9);
    EXPECT_EQ(IntAt(q, 32), 320);
    EXPECT_EQ(IntAt(q, 36), 0);
    EXPECT_EQ(QueryId(q), 55);

    s.local = true;
    // An address of 400 bytes is cut to 255, which leaves room for the closing zero that strlen
    // relies on.
    s.address = QByteArray(400, 'a');
    q = MakeQuery(s);
    EXPECT_EQ(QuerySourceMark(q), 1);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&q) + kQueryAddressOffset), 255u);
}

TEST(SearchRules, CellsShownByTimePlayback)
{
    // Indexed by the number of channels, 0 to 9. Counts without a layout of their own go up to the
    // next one: 2 and 3 show 4 cells, 5 shows 6, and 0 still shows 1.
    const int expected[] = {1, 1, 4, 4, 4, 6, 6, 7, 8, 9};
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(ShownCellsForTimePlayback(n), expected[n]) << n;
}

TEST(SearchRules, DraggedHeaderWidensTheTable)
{
    EXPECT_EQ(ResultTableWidth(300, 400, 600), 792);
    EXPECT_EQ(ResultTableWidth(65, 100, 600), 597);
}

// One reply is filled in step by step, so each expectation also fixes the order of the checks:
// stored query, current id, result, stored list, count, then the id of the first shown query. A
// reply to an older query is stale whatever its result.
TEST(SearchRules, QueryReplies)
{
    QUERY_REPLY r;
    EXPECT_EQ(DecideQueryReply(r), QueryReplyAction::Missing);
    r.queryStored = true;
    r.queryId = 5;
    r.currentQueryId = 6;
    EXPECT_EQ(DecideQueryReply(r), QueryReplyAction::Stale);
    r.currentQueryId = 5;
    r.result = -1;
    EXPECT_EQ(DecideQueryReply(r), QueryReplyAction::Failed);
    r.result = 0;
    EXPECT_EQ(DecideQueryReply(r), QueryReplyAction::NoList);
    r.listStored = true;
    EXPECT_EQ(DecideQueryReply(r), QueryReplyAction::Empty);
    r.count = 3;
    r.firstQueryId = 5;
    EXPECT_EQ(DecideQueryReply(r), QueryReplyAction::Show);
    r.firstQueryId = 4;
    EXPECT_EQ(DecideQueryReply(r), QueryReplyAction::Keep);
}

}  // namespace
