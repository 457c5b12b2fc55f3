/*
 * Checks how state blocks sent by a device become notices that an alarm has started or ended. A
 * block holds one byte per entry, and a change against the remembered state starts or ends that
 * entry's alarm. Motion, and the types a device family reports only at their start, must last 10
 * seconds and can be ended by a status pass; the other types wait for the device to report the
 * end. Time is passed into each call, so the tests pick the exact second and need no clock. The
 * callback collects the notices, and Take hands them over and empties the list.
 */
#include "app/bus/login/DeviceAlarmState.h"

#include "SDK/include/AdapterInterface.h"
#include "app/core/records/ProtocolIds.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Notice {
    int device;
    int entry;
    int type;
    int started;
    int64_t now;
    // The time is compared too, so a notice that comes a second early or late fails the test.
    bool operator==(const Notice& o) const
    {
        return device == o.device && entry == o.entry && type == o.type && started == o.started && now == o.now;
    }
};

// Lets GoogleTest print a notice in readable form when a comparison of lists fails.
std::ostream& operator<<(std::ostream& out, const Notice& n)
{
    return out << "{dev " << n.device << " entry " << n.entry << " type " << n.type << " started " << n.started
               << " at " << n.now << "}";
}

constexpr int64_t kT = 1700000000;
constexpr int kDevice = 8;
// A value no test sends as a length, because 0 and negative lengths are cases of their own.
constexpr int kWholeData = INT_MIN;  // Send: the length of the data given

// A state block as the adapters pass it: 32 bytes, `leading` first, the rest zero.
std::vector<uint8_t> Block32(std::vector<uint8_t> leading)
{
    leading.resize(32, 0);
    return leading;
}

class DeviceAlarmStateTest : public ::testing::Test {
protected:
    DeviceAlarmStateTest()
        : alarms([this](int device, int entry, int type, int started, int64_t now) {
              notices.push_back(Notice{device, entry, type, started, now});
          })
    {
        // A device needs a state before its messages count; without this call they would be
        // dropped.
        alarms.Reset(kDevice);
    }

    void Send(int type, std::vector<uint8_t> bytes, int64_t now, int length = kWholeData)
    {
        // An explicit length replaces the real size of the data, which is how the tests send
        // lengths of 0 or below.
        DEVICE_MESSAGE message = MakeDeviceMessage(3, type, bytes.data(),
                                                   length == kWholeData ? static_cast<int>(bytes.size()) : length);
        message.DeviceId = kDevice;
        alarms.ProcessMessage(message, now);
    }

    std::vector<Notice> Take()
    {
        std::vector<Notice> taken;
        // Swapping with an empty list returns the notices and clears the fixture's list in one
        // step.
        taken.swap(notices);
        return taken;
    }

    std::vector<Notice> notices;
    CDeviceAlarmState alarms;
};

TEST_F(DeviceAlarmStateTest, MotionEndsOnlyAfterTheDwell)
{
    // The position of the byte is the entry: the 1 in fourth place starts entry 3.
    Send(QELV_MSG_MOTION, {0, 0, 0, 1}, kT);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 3, QELV_MSG_MOTION, 1, kT}}));
    // The device reports the end after 4 s, but the dwell of 10 s counts from the start at kT. The
    // alarm therefore stays active, still quiet at 9 s, and ends with the pass at 10 s.
    Send(QELV_MSG_MOTION, {0, 0, 0, 0}, kT + 4);
    alarms.StatusPass(kT + 9);
    EXPECT_TRUE(Take().empty());
    alarms.StatusPass(kT + 10);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 3, QELV_MSG_MOTION, 0, kT + 10}}));
    alarms.StatusPass(kT + 11);
    EXPECT_TRUE(Take().empty());
    // Still set on the device: a new start.
    Send(QELV_MSG_MOTION, {0, 0, 0, 1}, kT + 12);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 3, QELV_MSG_MOTION, 1, kT + 12}}));
}

TEST_F(DeviceAlarmStateTest, MotionEndReportedAfterTheDwellByTheDevice)
{
    Send(QELV_MSG_MOTION, {1}, kT);
    // The dwell is just over, so the device's own report ends the alarm at once, without a status
    // pass.
    Send(QELV_MSG_MOTION, {0}, kT + 10);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_MOTION, 1, kT},
                                           {kDevice, 0, QELV_MSG_MOTION, 0, kT + 10}}));
}

// A held alarm ends once, when the device ends it: the status passes say nothing meanwhile.
TEST_F(DeviceAlarmStateTest, HeldAlarmInputEndsOnceWhenTheDeviceEndsIt)
{
    Send(QELV_MSG_ALARM_INPUT, {1}, kT);
    // These passes run past the 10 s after which motion would end, and the input stays active.
    for (int64_t t = kT + 1; t <= kT + 15; ++t)
        alarms.StatusPass(t);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_ALARM_INPUT, 1, kT}}));
    Send(QELV_MSG_ALARM_INPUT, {0}, kT + 15);
    alarms.StatusPass(kT + 16);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_ALARM_INPUT, 0, kT + 15}}));
}

TEST_F(DeviceAlarmStateTest, HeldVideoLossAndBlindWaitForTheDevicesEnd)
{
    Send(QELV_MSG_VIDEO_LOSS, {0, 1}, kT);
    Send(QELV_MSG_VIDEO_COVER, {1}, kT);
    // Drops the two start notices, so that the following checks see just what comes after them.
    Take();
    alarms.StatusPass(kT + 10);
    alarms.StatusPass(kT + 11);
    EXPECT_TRUE(Take().empty());
    Send(QELV_MSG_VIDEO_LOSS, {0, 0}, kT + 12);
    Send(QELV_MSG_VIDEO_COVER, {0}, kT + 12);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 1, QELV_MSG_VIDEO_LOSS, 0, kT + 12},
                                           {kDevice, 0, QELV_MSG_VIDEO_COVER, 0, kT + 12}}));
}

TEST_F(DeviceAlarmStateTest, MessageRules)
{
    // `first` is sent before the message under test to set up a state; when it is empty nothing is
    // sent. `expected` lists the notices of both messages.
    struct Row {
        const char* name;
        int type;
        std::vector<uint8_t> first;
        std::vector<uint8_t> second;
        int secondLength;
        std::vector<Notice> expected;
    };
    const std::vector<uint8_t> many(40, 1);
    std::vector<Notice> thirtyTwo;
    // Forty bytes are sent, but entries 0 to 31 are the ones that may report.
    for (int i = 0; i < 32; ++i)
        thirtyTwo.push_back({kDevice, i, QELV_MSG_DISK_ERROR, 1, kT});
    // Both messages of a row carry the time kT, so a row that expects an end also shows that its
    // type has no dwell. Going from 1 to 2 gives two starts with no end between them.
    const Row rows[] = {
        {"disk full of length 1", QELV_MSG_DISK_FULL, {}, {1}, 1, {{kDevice, 0, QELV_MSG_DISK_FULL, 1, kT}}},
        // The adapters' whole 32-byte block: one entry, set while any disk is full.
        {"disk full in a 32-byte block", QELV_MSG_DISK_FULL, {}, Block32({1}), 32,
         {{kDevice, 0, QELV_MSG_DISK_FULL, 1, kT}}},
        {"a later disk full sets the one entry", QELV_MSG_DISK_FULL, {}, Block32({0, 0, 1}), 32,
         {{kDevice, 0, QELV_MSG_DISK_FULL, 1, kT}}},
        {"disk full block ends once", QELV_MSG_DISK_FULL, Block32({1}), Block32({}), 32,
         {{kDevice, 0, QELV_MSG_DISK_FULL, 1, kT}, {kDevice, 0, QELV_MSG_DISK_FULL, 0, kT}}},
        {"a second full disk is no new start", QELV_MSG_DISK_FULL, Block32({1}), Block32({1, 1}), 32,
         {{kDevice, 0, QELV_MSG_DISK_FULL, 1, kT}}},
        {"disk full of length 0 carries nothing", QELV_MSG_DISK_FULL, {}, {1}, 0, {}},
        {"1 then 2 is a new start", QELV_MSG_VIDEO_COVER, {1}, {2}, 1,
         {{kDevice, 0, QELV_MSG_VIDEO_COVER, 1, kT}, {kDevice, 0, QELV_MSG_VIDEO_COVER, 1, kT}}},
        {"equal state changes nothing", QELV_MSG_DISK_ERROR, {0, 0}, {0, 0}, 2, {}},
        {"over 32 entries are 32", QELV_MSG_DISK_ERROR, {}, many, 40, thirtyTwo},
        {"unknown type is ignored", QELV_MSG_OTHER_ALARM, {}, {1}, 1, {}},
        {"negative length carries nothing", QELV_MSG_ALARM_INPUT, {}, {1}, -5, {}},
        {"disk full ends once", QELV_MSG_DISK_FULL, {1}, {0}, 1,
         {{kDevice, 0, QELV_MSG_DISK_FULL, 1, kT}, {kDevice, 0, QELV_MSG_DISK_FULL, 0, kT}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row begins with no active alarm and an empty list, so a row cannot affect the next
        // one.
        alarms.Reset(kDevice);
        Take();
        if (!row.first.empty())
            Send(row.type, row.first, kT);
        Send(row.type, row.second, kT, row.secondLength);
        EXPECT_EQ(Take(), row.expected);
    }
}

// A KLW device reports each alarm once, when it begins: the status pass ends it after the dwell,
// as it ends motion, so the next report starts a new alarm. A disk alarm ends without a notice.
TEST_F(DeviceAlarmStateTest, AlarmsReportedOnlyAtTheirStartEndAfterTheDwell)
{
    alarms.Reset(kDevice, StartOnlyAlarmTypes(protocol::kKlw));
    Send(QELV_MSG_VIDEO_LOSS, Block32({1}), kT);
    Send(QELV_MSG_DISK_ERROR, Block32({1}), kT);
    // The repeated block equals the remembered state: it gives no notice and does not prolong the
    // dwell, so the end still comes at 10 s and not at 13 s.
    Send(QELV_MSG_VIDEO_LOSS, Block32({1}), kT + 3);
    alarms.StatusPass(kT + 9);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_VIDEO_LOSS, 1, kT},
                                           {kDevice, 0, QELV_MSG_DISK_ERROR, 1, kT}}));
    alarms.StatusPass(kT + 10);
    alarms.StatusPass(kT + 11);
    // The disk alarm is missing here although its dwell is over too. That it did end shows below,
    // where the same block at 12 s starts it again.
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_VIDEO_LOSS, 0, kT + 10}}));
    Send(QELV_MSG_VIDEO_LOSS, Block32({1}), kT + 12);
    Send(QELV_MSG_DISK_ERROR, Block32({1}), kT + 12);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_VIDEO_LOSS, 1, kT + 12},
                                           {kDevice, 0, QELV_MSG_DISK_ERROR, 1, kT + 12}}));
}

TEST_F(DeviceAlarmStateTest, FamiliesWhoseAdaptersReportOnlyStarts)
{
    // The mask has one bit per alarm type, at the position given by the type's number.
    const uint32_t everyAlarm = (1u << QELV_MSG_ALARM_INPUT) | (1u << QELV_MSG_MOTION) | (1u << QELV_MSG_VIDEO_COVER) |
                                (1u << QELV_MSG_VIDEO_LOSS) | (1u << QELV_MSG_DISK_FULL) | (1u << QELV_MSG_DISK_ERROR);
    EXPECT_EQ(StartOnlyAlarmTypes(protocol::kKlw), everyAlarm);
    EXPECT_EQ(StartOnlyAlarmTypes(protocol::kGt), 1u << QELV_MSG_ALARM_INPUT);
    EXPECT_EQ(StartOnlyAlarmTypes(protocol::kSk), 0u);
    EXPECT_EQ(StartOnlyAlarmTypes(protocol::kYoko), 0u);
}

// A GT device's input block sets only the input that fired, so the others read 0: a younger
// input stays active until the dwell is over.
TEST_F(DeviceAlarmStateTest, AYoungStartOnlyInputIsNotEndedByAnotherInputsBlock)
{
    alarms.Reset(kDevice, StartOnlyAlarmTypes(protocol::kGt));
    Send(QELV_MSG_ALARM_INPUT, Block32({1}), kT);
    // Input 0 reads 0 in this block but is just 2 s old, so it is not ended; input 1 starts.
    Send(QELV_MSG_ALARM_INPUT, Block32({0, 1}), kT + 2);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_ALARM_INPUT, 1, kT},
                                           {kDevice, 1, QELV_MSG_ALARM_INPUT, 1, kT + 2}}));
    // At 10 s input 0 has lasted its dwell, while input 1 is 8 s old and stays. It follows at 2 +
    // 10 = 12 s.
    alarms.StatusPass(kT + 10);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_ALARM_INPUT, 0, kT + 10}}));
    alarms.StatusPass(kT + 12);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 1, QELV_MSG_ALARM_INPUT, 0, kT + 12}}));
}

TEST_F(DeviceAlarmStateTest, YoungMotionDoesNotStopTheOtherChecks)
{
    alarms.Reset(kDevice, StartOnlyAlarmTypes(protocol::kGt));
    Send(QELV_MSG_ALARM_INPUT, {1}, kT);
    Send(QELV_MSG_MOTION, {1, 1}, kT + 5);
    Take();
    // The input is 10 s old and ends; both motion entries are 5 s old and stay. Finding a young
    // entry must not cut the pass short for the other types.
    alarms.StatusPass(kT + 10);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_ALARM_INPUT, 0, kT + 10}}));
    alarms.StatusPass(kT + 15);
    EXPECT_EQ(Take(), (std::vector<Notice>{{kDevice, 0, QELV_MSG_MOTION, 0, kT + 15},
                                           {kDevice, 1, QELV_MSG_MOTION, 0, kT + 15}}));
}

TEST_F(DeviceAlarmStateTest, DevicesWithoutStateAreDropped)
{
    alarms.Remove(kDevice);
    // A message for a removed device gives no notice and does not bring its state back.
    Send(QELV_MSG_ALARM_INPUT, {1}, kT);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(alarms.Has(kDevice));
}

TEST_F(DeviceAlarmStateTest, ResetClearsWithoutNotices)
{
    Send(QELV_MSG_ALARM_INPUT, {1}, kT);
    Take();
    // The active input is forgotten silently: neither the reset nor the later pass reports an end.
    alarms.Reset(kDevice);
    alarms.StatusPass(kT + 20);
    EXPECT_TRUE(Take().empty());
}

TEST(DeviceMessageTest, DataIsCutToItsField)
{
    // Longer than the data field and filled with 7, so that the last byte of the field shows
    // whether it was filled to its end.
    std::vector<uint8_t> big(300, 7);
    const DEVICE_MESSAGE cut = MakeDeviceMessage(4, 0, big.data(), 300);
    EXPECT_EQ(cut.Length, kDeviceMessageDataSize);
    EXPECT_EQ(cut.Data[kDeviceMessageDataSize - 1], 7);
    // A negative length counts as 0, and nothing is copied although the pointer is valid.
    const DEVICE_MESSAGE none = MakeDeviceMessage(4, 0, big.data(), -1);
    EXPECT_EQ(none.Length, 0);
    EXPECT_EQ(none.Data[0], 0);
    // Without data the length is 0 too, whatever the caller claims, so a reader does not go
    // through bytes that were never given.
    EXPECT_EQ(MakeDeviceMessage(4, 0, nullptr, 10).Length, 0);
}

}  // namespace
