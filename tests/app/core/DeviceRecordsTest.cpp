/*
 * Checks how device and group records are counted, copied and filled. A device record frees itself
 * when its last reference is released, so the count must survive use by several threads and must
 * not be carried along when the data is copied. Text goes into fixed-size fields and is cut only
 * between whole UTF-8 characters.
 */
#include "app/core/records/DeviceRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DeviceRecords, LastReleaseFreesTheRecord)
{
    // Allocated with new because the last Release deletes it. A new record starts at 0, so the
    // creator has to take the first reference.
    auto* device = new DEVICE_INFO;
    EXPECT_EQ(1, device->AddRef());
    EXPECT_EQ(2, device->AddRef());
    EXPECT_EQ(1, device->Release());
    EXPECT_EQ(0, device->Release());  // freed; the sanitizer build checks nothing touches it
}

TEST(DeviceRecords, ReferencesFromManyThreads)
{
    auto* device = new DEVICE_INFO;
    // This reference keeps the count at 1 or more while the threads run; without it, one thread's
    // Release could free the record under the others.
    device->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([device] {
            for (int i = 0; i < 1000; ++i) {
                device->AddRef();
                device->Release();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(0, device->Release());
}

// These records live on the stack, so they take references but never call Release, whose last call
// would free them.
TEST(DeviceRecords, CopyFromKeepsTheTargetsCount)
{
    DEVICE_INFO source;
    source.ID = 4;
    CopyFixedText(source.DevName, "Gate");
    source.LoginHandle = 9;
    source.CfgLoginFlag = 1;
    for (int i = 0; i < 3; ++i)
        source.AddRef();
    DEVICE_INFO target;
    for (int i = 0; i < 7; ++i)
        target.AddRef();
    target.CopyFrom(source);
    EXPECT_EQ(7, target.RefCount.load());
    EXPECT_EQ(4, target.ID);
    EXPECT_STREQ("Gate", target.DevName);
    EXPECT_EQ(9, target.LoginHandle);
    EXPECT_EQ(1, target.CfgLoginFlag);

    DEVICE_INFO copy(source);
    // Copy construction starts a new count at 0, unlike CopyFrom, which leaves the target's 7 in
    // place.
    EXPECT_EQ(0, copy.RefCount.load());
    target.Clear();
    EXPECT_EQ(0, target.ID);
    EXPECT_STREQ("", target.DevName);
    EXPECT_EQ(0, target.RefCount.load());
}

// The field holds 63 bytes and a terminator. After 61 letters a 2-byte character ends at byte 63
// and fits, while a 3-byte one would need 64 and is dropped whole.
TEST(DeviceRecords, TextFieldsAreCutAtACharacterBoundary)
{
    struct {
        std::string text;
        std::string stored;
    } rows[] = {
        {std::string(70, 'a'), std::string(63, 'a')},
        {std::string(62, 'a') + "\xC3\xA9", std::string(62, 'a')},          // 2-byte character cut
        {std::string(61, 'a') + "\xC3\xA9", std::string(61, 'a') + "\xC3\xA9"},
        {std::string(61, 'a') + "\xE4\xB8\xAD", std::string(61, 'a')},      // 3-byte character cut
        {"", ""},
    };
    for (const auto& row : rows) {
        ORG_INFO org;
        CopyFixedText(org.OrgName, row.text.c_str());
        EXPECT_EQ(row.stored, std::string(org.OrgName)) << row.text.size();
    }
}

TEST(DeviceRecords, OrgCopiesItsChildList)
{
    ORG_INFO a;
    a.ChildIds = {1, 2};
    ORG_INFO b = a;
    // Appending to the copy's list must leave the original's two IDs alone.
    b.ChildIds.append(3);
    EXPECT_EQ(2, a.ChildIds.size());
    EXPECT_EQ(3, b.ChildIds.size());
}

}  // namespace
