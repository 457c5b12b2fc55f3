/*
 * Checks a store that keeps record queries, record lists, play sessions, playback parameters and
 * file infos under integer keys. Values go in and come out as copies, and stored ones are changed
 * through the store's own Set and Modify calls, so a caller never holds a pointer into it. Most
 * calls return 0 on success and -1 for a missing key. The last test reads from a second thread
 * while lists and sessions are replaced and removed, which is what the copies are for.
 */
#include "app/core/playbackstore/PlaybackStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Fields not set here are zero. The channel is narrowed to unsigned char, so it must lie within 0
// to 255.
KD_Record_Result_Info Record(int device, int channel, int start)
{
    KD_Record_Result_Info r{};
    r.DeviceId = device;
    r.Channel = static_cast<unsigned char>(channel);
    r.StartTime = start;
    return r;
}

// Makes n records whose start times count up by one: firstStart 120 and n 7 give 120 to 126. With
// n 0 the batch is empty.
std::vector<KD_Record_Result_Info> Batch(int device, int channel, int firstStart, int n)
{
    std::vector<KD_Record_Result_Info> batch;
    for (int i = 0; i < n; ++i)
        batch.push_back(Record(device, channel, firstStart + i));
    return batch;
}

TEST(PlaybackStoreTest, BatchesMergeInDeliveryOrder)
{
    struct Case {
        std::string name;
        std::vector<int> batches;
        // The count is the total over all batches, while lastBatch is the size of the latest one
        // only, even when that is 0.
        int count;
        int lastBatch;
    };
    const Case cases[] = {
        {"60, 60 and 7", {60, 60, 7}, 127, 7},
        {"first batch empty", {0}, 0, 0},
        {"empty after records keeps them", {5, 0}, 5, 0},
        {"empty first, then records", {0, 3}, 3, 3},
    };
    for (const Case& row : cases) {
        CPlaybackStore store;
        int next = 0;
        for (int n : row.batches) {
            // The start times run on from batch to batch, so in the merged list each one equals
            // its index. A lost, doubled or misplaced record breaks that.
            const auto batch = Batch(1, 0, next, n);
            EXPECT_EQ(store.AppendRecordBatch(9, batch.data(), n), 0) << row.name;
            next += n;
        }
        RECORD_LIST list;
        ASSERT_EQ(store.GetRecordList(9, &list), 0) << row.name;
        EXPECT_EQ(list.nCount, row.count) << row.name;
        EXPECT_EQ(list.nLastBatch, row.lastBatch) << row.name;
        // ASSERT, because the loop below indexes up to row.count.
        ASSERT_EQ(static_cast<int>(list.records.size()), row.count) << row.name;
        for (int i = 0; i < row.count; ++i)
            EXPECT_EQ(list.records[i].StartTime, i) << row.name << " record " << i;
    }
}

TEST(PlaybackStoreTest, FailedSearchStoresNothing)
{
    CPlaybackStore store;
    // A count of -1 reports a failed search. It creates no list, unlike a count of 0, which stores
    // an empty one.
    EXPECT_EQ(store.AppendRecordBatch(4, nullptr, -1), -1);
    RECORD_LIST list;
    EXPECT_EQ(store.GetRecordList(4, &list), -1);
}

TEST(PlaybackStoreTest, FindingTheListOfAChannel)
{
    CPlaybackStore store;
    // List 1 starts with device 7 channel 2 and holds channel 3 second; list 2 is empty but
    // was made for device 8.
    std::vector<KD_Record_Result_Info> mixed = {Record(7, 2, 100), Record(7, 3, 200)};
    store.AppendRecordBatch(1, mixed.data(), 2);
    // A null pointer is fine with a count of 0, since no record is read.
    store.AppendRecordBatch(2, nullptr, 0);
    RECORD_LIST empty8;
    empty8.records.push_back(Record(8, 0, 1));  // a record behind a count of 0 is not looked at
    // The count was never raised when the record was pushed, so the search for device 8 must miss
    // it.
    store.SetRecordList(3, &empty8);

    struct Case { int device; int channel; bool found; };
    // Only the first record of a list decides: 7:2 is found, 7:3 is not although it comes second.
    // In the last row 1 is the key of a list but the device of no record.
    const Case cases[] = {{7, 2, true}, {7, 3, false}, {8, 0, false}, {1, 2, false}};
    for (const Case& row : cases) {
        EXPECT_EQ(store.HasRecordOf(row.device, row.channel), row.found) << row.device << ":" << row.channel;
        RECORD_LIST out;
        EXPECT_EQ(store.FindRecordListOf(row.device, row.channel, &out), row.found);
        if (row.found) {
            // The whole list comes back, including the record of channel 3.
            EXPECT_EQ(out.nCount, 2);
        }
    }
}

TEST(PlaybackStoreTest, MissingKeys)
{
    CPlaybackStore store;
    KD_Record_Query_Info query{};
    RECORD_LIST list;
    Series_Play_Info_t info;
    PLAYBACK_PARAM param;
    PLAYBACK_FILE_INFO file;
    struct Case { const char* name; int result; int expected; };
    // The calls run in order while the array is being filled, all on an empty store.
    // RemoveRecordQuery is the exception among the removals: it returns 0 even when there is
    // nothing to remove.
    const Case cases[] = {
        {"GetRecordQuery", store.GetRecordQuery(1, &query), -1},
        {"SetQueryStartTime", store.SetQueryStartTime(1, 5), -1},
        {"RemoveRecordQuery", store.RemoveRecordQuery(1), 0},
        {"GetRecordList", store.GetRecordList(1, &list), -1},
        {"RemoveRecordList", store.RemoveRecordList(1), -1},
        {"GetPlayInfo", store.GetPlayInfo(1, &info), -1},
        {"SetPlayInfoPort", store.SetPlayInfoPort(1, 3), -1},
        {"RemovePlayInfo", store.RemovePlayInfo(1), -1},
        {"GetPlaybackParam", store.GetPlaybackParam(1, &param), -1},
        {"RemovePlaybackParam", store.RemovePlaybackParam(1), -1},
        {"GetFileInfo", store.GetFileInfo(0, &file), -1},
    };
    for (const Case& row : cases)
        EXPECT_EQ(row.result, row.expected) << row.name;
}

TEST(PlaybackStoreTest, QueriesAreCopiedAndContinued)
{
    CPlaybackStore store;
    KD_Record_Query_Info query{};
    query.DeviceId = 3;
    query.StartTime = 1000;
    query.EndTime = 5000;
    EXPECT_EQ(store.SetRecordQuery(11, &query), 0);
    query.DeviceId = 99;  // the store kept its own copy
    // Moves only the start forward, to continue a search from a later time. Device and end time
    // stay as stored.
    EXPECT_EQ(store.SetQueryStartTime(11, 2001), 0);
    KD_Record_Query_Info out{};
    ASSERT_EQ(store.GetRecordQuery(11, &out), 0);
    EXPECT_EQ(out.DeviceId, 3);
    EXPECT_EQ(out.StartTime, 2001);
    EXPECT_EQ(out.EndTime, 5000);
    EXPECT_EQ(store.RemoveRecordQuery(11), 0);
    EXPECT_EQ(store.GetRecordQuery(11, &out), -1);
}

TEST(PlaybackStoreTest, SessionsAreCopiesChangedThroughTheStore)
{
    CPlaybackStore store;
    Series_Play_Info_t info;
    info.nSessionId = 5;
    info.files = Batch(2, 1, 0, 3);
    ASSERT_EQ(store.SetPlayInfo(5, &info), 0);
    EXPECT_EQ(store.SetPlayInfoPort(5, 67), 0);
    // The callback works on the stored session itself, so the index goes from 0 to 1 there and not
    // in info.
    EXPECT_EQ(store.ModifyPlayInfo(5, [](Series_Play_Info_t& s) { ++s.nCurrentFile; }), 0);

    Series_Play_Info_t copy;
    ASSERT_EQ(store.GetPlayInfo(5, &copy), 0);
    EXPECT_EQ(copy.nPlayerPort, 67);
    EXPECT_EQ(copy.nCurrentFile, 1);
    EXPECT_EQ(copy.files.size(), 3u);
    // Never set in this test, so this is the initial value passing through unchanged.
    EXPECT_EQ(copy.nWindow, -1);
    // The copy outlives the stored session.
    EXPECT_EQ(store.RemovePlayInfo(5), 0);
    EXPECT_EQ(copy.files[2].StartTime, 2);

    PLAYBACK_PARAM param;
    param.nRangeStart = 100;
    param.nRangeEnd = 200;
    ASSERT_EQ(store.SetPlaybackParam(6, &param), 0);
    EXPECT_EQ(store.ModifyPlaybackParam(6, [](PLAYBACK_PARAM& p) { p.nPlayStart = 150; }), 0);
    PLAYBACK_PARAM out;
    ASSERT_EQ(store.GetPlaybackParam(6, &out), 0);
    EXPECT_EQ(out.nPlayStart, 150);
    EXPECT_EQ(out.nRangeEnd, 200);
    EXPECT_EQ(store.RemovePlaybackParam(6), 0);
    // With the key gone the call fails instead of creating an entry.
    EXPECT_EQ(store.ModifyPlaybackParam(6, [](PLAYBACK_PARAM&) {}), -1);
}

TEST(PlaybackStoreTest, FileInfoOnlyAfterItWasStored)
{
    CPlaybackStore store;
    PLAYBACK_FILE_INFO info;
    // Tells an index that was never stored from one holding an initial value.
    EXPECT_EQ(store.GetFileInfo(2, &info), -1);
    std::strcpy(info.szFileName, "a.h264");
    store.SetFileInfo(2, info);
    PLAYBACK_FILE_INFO out;
    ASSERT_EQ(store.GetFileInfo(2, &out), 0);
    EXPECT_STREQ(out.szFileName, "a.h264");
    EXPECT_EQ(out.nIndex, -1);
}

TEST(PlaybackStoreTest, SingleInstance)
{
    CPlaybackStore* first = CPlaybackStore::GetInstance();
    EXPECT_EQ(first, CPlaybackStore::GetInstance());
    // Called last, after the final use of the instance.
    CPlaybackStore::ReleaseInstance();
}

// The GUI thread replaces and removes lists and sessions while the playback module reads them.
TEST(PlaybackStoreTest, ReadersHoldCopiesWhileTheGuiThreadRemoves)
{
    CPlaybackStore store;
    const auto batch = Batch(1, 0, 0, 60);
    std::atomic<bool> stop{false};
    // Counts the copies that do not fit together. The worker only counts, and the test thread
    // checks the sum after the join.
    std::atomic<int> torn{0};
    std::thread module([&] {
        while (!stop.load()) {
            RECORD_LIST list;
            // The size is compared with nCount and not with 60, because the list grows to 120 and
            // 180 between removals. A missing list is normal here and is not counted.
            if (store.GetRecordList(1, &list) == 0 && static_cast<int>(list.records.size()) != list.nCount)
                ++torn;
            Series_Play_Info_t info;
            if (store.GetPlayInfo(2, &info) == 0 && info.files.size() != 60u)
                ++torn;
            // The result is ignored, as the session may just have been removed.
            store.ModifyPlayInfo(2, [](Series_Play_Info_t& s) { ++s.nCurrentFile; });
        }
    });
    for (int i = 0; i < 300; ++i) {
        store.AppendRecordBatch(1, batch.data(), 60);
        Series_Play_Info_t info;
        info.files = batch;
        store.SetPlayInfo(2, &info);
        // Every third round removes both entries, so the reader meets missing, new and replaced
        // ones.
        if (i % 3 == 0) {
            store.RemoveRecordList(1);
            store.RemovePlayInfo(2);
        }
    }
    // Must come before the join, or the worker would loop forever.
    stop = true;
    module.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
