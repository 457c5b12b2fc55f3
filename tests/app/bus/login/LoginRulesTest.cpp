/*
 * Checks the login helpers on plain values, with no adapter or module running. The queue tests
 * cover the retry schedule, the single entry per device and the order of messages, and the index
 * test covers login handles that two adapters may share. The address tests follow a device record
 * from its address kind or a DDNS answer to the login mode, the port and the address text an
 * adapter is given. Each test builds its own objects, so no state passes between them and they can
 * run in any order.
 */
#include "app/bus/login/AutoLoginQueue.h"
#include "app/bus/login/DeviceMessageQueue.h"
#include "app/bus/login/LoginAddress.h"
#include "app/bus/login/LoginHandleIndex.h"

#include "app/bus/BusConstants.h"
#include "app/core/ddns/DdnsConstants.h"
#include "app/core/records/DeviceRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(AutoLoginQueueTest, VisitsTryThreeTimesThenEveryFifth)
{
    AUTO_LOGIN_ENTRY entry{1, 0, 0};
    std::vector<int> tried;
    for (int visit = 1; visit <= 16; ++visit) {
        // Asked before the bump, so visit n is judged after n - 1 bumps and visit 1 sees the fresh
        // entry.
        if (IsLoginVisit(entry))
            tried.push_back(visit);
        BumpRetry(entry);
        EXPECT_LE(entry.Tries, kAutoLoginTries);
        EXPECT_GE(entry.Cycle, 1);
        EXPECT_LE(entry.Cycle, kAutoLoginCycle);
    }
    // Visits 6, 11 and 16 come after 5, 10 and 15 bumps, which is why the gap after visit 3 is
    // only three while the later gaps are five.
    EXPECT_EQ(tried, (std::vector<int>{1, 2, 3, 6, 11, 16}));
}

TEST(AutoLoginQueueTest, OneEntryPerDevice)
{
    CAutoLoginQueue queue;
    EXPECT_TRUE(queue.Add(4));
    EXPECT_FALSE(queue.Add(4));
    EXPECT_TRUE(queue.Add(5));
    EXPECT_EQ(queue.Size(), 2u);
    AUTO_LOGIN_ENTRY entry{};
    EXPECT_TRUE(queue.Take(4, &entry));
    EXPECT_EQ(entry.DeviceId, 4);
    EXPECT_FALSE(queue.Contains(4));
    // Taking device 4 by id left only 5, so the front is now 5 and the last call finds an empty
    // queue.
    EXPECT_TRUE(queue.TakeFront(&entry));
    EXPECT_EQ(entry.DeviceId, 5);
    EXPECT_FALSE(queue.TakeFront(&entry));
}

TEST(DeviceMessageQueueTest, KeepsOrderAcrossCompaction)
{
    CDeviceMessageQueue queue;
    int next = 0;
    int pushed = 0;
    // Each message carries its running number as login handle, so pop can tell a lost, doubled or
    // swapped message from the number alone.
    auto push = [&](int n) {
        for (int i = 0; i < n; ++i, ++pushed)
            queue.Push(MakeDeviceMessage(pushed, 0, nullptr, 0));
    };
    auto pop = [&](int n) {
        DEVICE_MESSAGE message;
        for (int i = 0; i < n; ++i, ++next) {
            // A failed ASSERT leaves only this lambda; the test body carries on with its next
            // step.
            ASSERT_TRUE(queue.Pop(&message));
            ASSERT_EQ(message.LoginHandle, next);
        }
    };
    push(3000);
    pop(1500);
    push(700);
    // 3000 - 1500 + 700 leaves 2200, so this empties the queue exactly. The two messages pushed
    // later, 3700 and 3701, show that a drained queue still works.
    pop(2200);
    DEVICE_MESSAGE message;
    EXPECT_FALSE(queue.Pop(&message));
    push(2);
    pop(2);
}

TEST(LoginHandleIndexTest, HandlesAreKeptPerAdapter)
{
    CLoginHandleIndex index;
    index.Set(9, 1, 100);
    index.Set(10, 1, 200);
    EXPECT_EQ(index.Find(9, 1), 100);
    EXPECT_EQ(index.Find(10, 1), 200);
    EXPECT_EQ(index.Find(11, 1), 0);
    // Both adapters use handle 1, so the removal must go by device: adapter 9 loses its entry and
    // adapter 10 keeps its own.
    index.RemoveDevice(100);
    EXPECT_EQ(index.Find(9, 1), 0);
    EXPECT_EQ(index.Find(10, 1), 200);
}

TEST(LoginAddressTest, LoginModePerAddressKind)
{
    const int expected[] = {0, 0, 0, 1, 2, 3};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(LoginModeFor(kind), expected[kind]) << kind;
    // Kinds outside 0 to 5 fall back to mode 0.
    EXPECT_EQ(LoginModeFor(6), 0);
    EXPECT_EQ(LoginModeFor(-1), 0);
}

void PutInt(unsigned char* block, int offset, int value)
{
    std::memcpy(block + offset, &value, sizeof value);
}

TEST(LoginAddressTest, DdnsAnswerGivesAddressAndPort)
{
    struct Row {
        const char* name;
        int at144, at140, at148, at132;
        int port;
    };
    // The port at 132 counts only when 144, 140 and 148 are all 0. In the third row 140 holds 5,
    // so the 0 at 144 is taken as the port and the 7000 is ignored.
    const Row rows[] = {
        {"port at 144", 9000, 0, 0, 7000, 9000},
        {"144, 140, 148 all 0: port at 132", 0, 0, 0, 7000, 7000},
        {"140 set: 144 stays", 0, 5, 0, 7000, 0},
        {"148 set: 144 stays", 0, 0, 5, 7000, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        unsigned char answer[ddns::kQueryResultSize] = {};
        // Nine characters without a terminator; the zeroed block supplies it.
        std::memcpy(answer + ddns::kAnswerAddressOffset, "127.0.3.4", 9);
        PutInt(answer, 144, row.at144);
        PutInt(answer, 140, row.at140);
        PutInt(answer, 148, row.at148);
        PutInt(answer, 132, row.at132);
        DEVICE_INFO device;
        std::strcpy(device.Adress, "old.example");
        ApplyDdnsAnswer(answer, device);
        EXPECT_STREQ(device.Adress, "127.0.3.4");
        EXPECT_EQ(device.Port, row.port);
    }
}

TEST(LoginAddressTest, UnterminatedDdnsAddressStaysInItsField)
{
    unsigned char answer[ddns::kQueryResultSize] = {};
    // Text up to the port at 132, with no terminator, and more text after it.
    std::memset(answer + ddns::kAnswerAddressOffset, 'a', 68);
    std::memset(answer + 136, 'b', 40);
    DEVICE_INFO device;
    ApplyDdnsAnswer(answer, device);
    // 68 characters go in and 67 come out, since the last byte of the field is kept for the
    // terminator. No 'b' may appear.
    EXPECT_EQ(std::string(device.Adress), std::string(67, 'a'));
}

TEST(LoginAddressTest, AdapterAddressPerKind)
{
    auto resolve = [](const std::string& host) { return host == "cam.local" ? std::string("127.0.0.7") : ""; };
    struct Row {
        int kind;
        const char* address;
        std::string expected;
    };
    // Only kind 1 goes through the resolver, and a name it cannot resolve gives an empty address.
    // Kinds 0 and 3 pass their text on unchanged.
    const Row rows[] = {
        {0, "127.0.0.1", "127.0.0.1"},
        {1, "cam.local", "127.0.0.7"},
        {1, "nowhere.local", ""},
        {3, "CLOUD-ID", "CLOUD-ID"},
        {0, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        DEVICE_INFO device;
        device.bIp = row.kind;
        std::strcpy(device.Adress, row.address);
        EXPECT_EQ(AdapterAddress(device, resolve), row.expected);
    }
    DEVICE_INFO longName;
    std::memset(longName.Adress, 'x', 200);
    EXPECT_EQ(AdapterAddress(longName, resolve).size(), static_cast<size_t>(kLoginAddressMaxChars));
}

}  // namespace
