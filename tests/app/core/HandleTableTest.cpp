/*
 * Checks a table that gives out positive 32-bit keys in place of addresses. Register returns a
 * key, Resolve turns it back into the address, and Release ends that key without touching others.
 * Key 0 stands for no address, so numbering skips it even when it starts over, and registrations
 * from several threads must not share a key.
 */
#include "app/core/HandleTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(HandleTableTest, KeyResolvesToItsAddressUntilReleased)
{
    CHandleTable table;
    int buffer = 0;
    int window = 0;
    const int32_t bufferKey = table.Register(&buffer);
    const int32_t windowKey = table.Register(&window);
    EXPECT_GT(bufferKey, 0);
    EXPECT_NE(bufferKey, windowKey);
    EXPECT_EQ(table.Resolve(bufferKey), &buffer);
    EXPECT_EQ(table.Resolve(windowKey), &window);

    EXPECT_TRUE(table.Release(bufferKey));
    EXPECT_EQ(table.Resolve(bufferKey), nullptr);
    // A second release of the same key reports false, so a caller can tell it was already gone.
    EXPECT_FALSE(table.Release(bufferKey));
    EXPECT_EQ(table.Resolve(windowKey), &window);
}

// Registering null gives 0, which never resolves. Key 1 is positive but unknown here, as nothing
// has been registered.
TEST(HandleTableTest, NullAndUnknownKeys)
{
    CHandleTable table;
    EXPECT_EQ(table.Register(nullptr), 0);
    for (int32_t key : {0, -1, 1, 12345})
        EXPECT_EQ(table.Resolve(key), nullptr) << key;
    EXPECT_FALSE(table.Release(0));
}

// Keys belong to registrations, not addresses: releasing the first leaves the second valid for the
// same buffer.
TEST(HandleTableTest, SameAddressGetsAKeyPerRegistration)
{
    CHandleTable table;
    int buffer = 0;
    const int32_t first = table.Register(&buffer);
    const int32_t second = table.Register(&buffer);
    EXPECT_NE(first, second);
    EXPECT_TRUE(table.Release(first));
    EXPECT_EQ(table.Resolve(second), &buffer);
}

TEST(HandleTableTest, KeysStartOverAtOneAfterTheLargest)
{
    // The argument is the last key taken as used, so the first registration gets the maximum and
    // the next starts over at 1, not at 0 or a negative number.
    CHandleTable table(std::numeric_limits<int32_t>::max() - 1);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(table.Register(&a), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(table.Register(&b), 1);
    EXPECT_EQ(table.Register(&c), 2);
    EXPECT_EQ(table.Resolve(std::numeric_limits<int32_t>::max()), &a);
}

TEST(HandleTableTest, ConcurrentRegistrationsGetDistinctKeys)
{
    CHandleTable table;
    constexpr int kPerThread = 2000;
    // Sized once before the threads start, so the element addresses stay fixed and differ for all
    // 8000 registrations.
    std::vector<int> objects(4 * kPerThread);
    // Each thread appends only to its own inner list, so these need no lock.
    std::vector<std::vector<int32_t>> keys(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                int* object = &objects[t * kPerThread + i];
                const int32_t key = table.Register(object);
                keys[t].push_back(key);
                if (table.Resolve(key) != object)
                    ADD_FAILURE() << "key " << key;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // A set drops duplicates, so any key given out twice would make it smaller than the 8000
    // objects.
    std::set<int32_t> all;
    for (const auto& list : keys)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), objects.size());
}

} // namespace
