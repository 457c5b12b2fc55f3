// The alarm handle: linkage lookups, jobs and alarm lines put into the GUI inbox.
#include "tests/app/bus/handles/HandleTestBench.h"

#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/handles/HandleConstants.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/AlarmLinkRule.h"
#include "app/store/AlarmLinkSource.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace handletest;

namespace {

// Builds an alarm message: SubType is the alarm type, Param1 is 1 for a start and 0 for an end,
// and Param5 carries the time that shows up in the printed line.
COMMAND_MSG Alarm(int devId, int channel, int type, int start, int time = 5000)
{
    COMMAND_MSG msg{};
    msg.Code = NOTIFY_DEVICE_ALARM;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.DeviceID = devId;
    msg.Channel = channel;
    msg.SubType = type;
    msg.Param1 = start;
    msg.Param5 = time;
    return msg;
}

// Bench with an alarm handle that is driven by hand: Run() works on the test's own thread, so
// results are there when it returns.
struct AlarmBench : HandleTestBench {
    // A rule for the source with `policies` policies.
    void AddRule(int devId, int channel, int channelType, int type, int policies)
    {
        // The link manager and the pointers taken from it are used only between lock and unlock.
        center.LockAlarmLink();
        CAlarmLinkSource* source = center.GetAlarmLinkManager()->AddSource(devId, channel, channelType);
        CAlarmLinkRule* rule = source->AddRule(type);
        for (int i = 0; i < policies; ++i) {
            ALARM_LINK_POLICY policy;
            policy.DevID = devId;
            // The loop index serves as the channel, which keeps the policies of one rule distinct.
            policy.Channel = static_cast<int16_t>(i);
            rule->AddPolicy(policy);
        }
        center.UnlockAlarmLink();
    }
    void AcceptAll(bool on)
    {
        center.GetConfig().Modify([on](CONFIG_INFO& c) { c.alarm.bAcceptAll = on; });
    }
    // Handles what is queued, then returns the inbox as "code:field" lines.
    QStringList Run(const COMMAND_MSG& alarm)
    {
        alarms.PushAlarm(alarm);
        // PushAlarm only queues. ProcessOne reports whether it handled something, so the loop ends
        // with an empty queue and the inbox is complete before it is read.
        while (alarms.ProcessOne()) {
        }
        QStringList out;
        COMMAND_MSG msg;
        while (context.TakeFirstGuiMessage(&msg) == 0) {
            EXPECT_EQ(MSG_KIND_NOTIFY, msg.Kind);
            if (msg.Code == NOTIFY_ALARM_LINK_JOB) {
                ALARM_LINK_JOB job;
                // The message holds no job itself. Its Channel field is the number under which the
                // job is fetched from the context.
                EXPECT_EQ(0, context.TakeLinkageJob(msg.Channel, &job));
                // "policies" prints 1 or 0 for a filled or empty rule, not a count: a rule with
                // two policies still gives "policies 1".
                out << QStringLiteral("4 job %1:%2 type %3 policies %4 state %5")
                           .arg(job.nDevID).arg(job.nChannel).arg(job.nChannelType)
                           .arg(job.pRule ? !job.pRule->IsEmpty() : 0).arg(msg.Param1);
            } else {
                out << QStringLiteral("%1 %2:%3 type %4 time %5")
                           .arg(msg.Code).arg(msg.DeviceID).arg(msg.Channel).arg(msg.SubType).arg(msg.Param5);
            }
        }
        return out;
    }
    CAlarmHandle alarms{context, center};
};

// Even with all alarms accepted, an end without a rule posts nothing.
TEST(AlarmHandle, AlarmsWithoutRulePostALineOnlyWhenAllAreAccepted)
{
    AlarmBench b;
    EXPECT_TRUE(b.Run(Alarm(1, 2, 1, 1)).isEmpty());
    b.AcceptAll(true);
    EXPECT_EQ(QStringList({"5 1:2 type 1 time 5000"}), b.Run(Alarm(1, 2, 1, 1)));
    EXPECT_TRUE(b.Run(Alarm(1, 2, 1, 0)).isEmpty());
}

// A start gives the job first and then the line; an end gives just the job, with state 0.
// Accepting all alarms is off here, so the rule alone causes the line.
TEST(AlarmHandle, ARuleWithPoliciesHandsAJobForStartAndEnd)
{
    AlarmBench b;
    b.AddRule(1, 2, 0, 1, 2);
    EXPECT_EQ(QStringList({"4 job 1:2 type 1 policies 1 state 1", "5 1:2 type 1 time 5000"}),
              b.Run(Alarm(1, 2, 1, 1)));
    EXPECT_EQ(QStringList({"4 job 1:2 type 1 policies 1 state 0"}), b.Run(Alarm(1, 2, 1, 0)));
}

TEST(AlarmHandle, TheSourceIsLookedUpWithTheChannelTypeOfTheAlarm)
{
    struct Row {
        int type;
        int sourceChannelType;
    } rows[] = {{0, 1}, {3, 0}, {1, 0}, {6, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        AlarmBench b;
        b.AddRule(4, 0, row.sourceChannelType, row.type, 1);
        // Decoy rule under the other channel type, with an alarm type that differs from the row's:
        // 0 becomes 1, 3 becomes 0, 1 becomes 0 and 6 becomes 1. A lookup with the wrong channel
        // type would find no matching rule and give no job.
        b.AddRule(4, 0, 1 - row.sourceChannelType, 1 - (row.type % 2), 1);
        const QStringList out = b.Run(Alarm(4, 0, row.type, 1));
        ASSERT_EQ(2, out.size());
        EXPECT_TRUE(out[0].startsWith(QStringLiteral("4 job 4:0 type %1").arg(row.type)));
    }
}

// Types 4 and 5 need neither a rule nor the accept-all setting. They post for an end as well as
// for a start, and even for device 99, whose ordinary alarms are dropped.
TEST(AlarmHandle, DiskAlarmsAlwaysPostALineAtOnce)
{
    AlarmBench b;
    EXPECT_EQ(QStringList({"5 1:0 type 4 time 5000"}), b.Run(Alarm(1, 0, 4, 1)));
    EXPECT_EQ(QStringList({"5 1:0 type 4 time 5000"}), b.Run(Alarm(1, 0, 4, 0)));
    EXPECT_EQ(QStringList({"5 99:1 type 5 time 7"}), b.Run(Alarm(99, 1, 5, 1, 7)));
}

// A rule without policies counts as no rule: it is silent until all alarms are accepted, and then
// gives a line but no job. Device 99 and other message codes stay silent even with that setting
// on.
TEST(AlarmHandle, EmptyRulesUnknownDevicesAndOtherCodesGiveNothing)
{
    AlarmBench b;
    b.AddRule(1, 0, 0, 1, 0);
    EXPECT_TRUE(b.Run(Alarm(1, 0, 1, 1)).isEmpty());
    b.AcceptAll(true);
    EXPECT_EQ(QStringList({"5 1:0 type 1 time 5000"}), b.Run(Alarm(1, 0, 1, 1)));
    EXPECT_TRUE(b.Run(Alarm(99, 0, 1, 1)).isEmpty());
    COMMAND_MSG other = Alarm(1, 0, 1, 1);
    other.Code = NOTIFY_LOGIN_STATE;
    EXPECT_TRUE(b.Run(other).isEmpty());
}

// The job is created before the sources are cleared, and must keep its rule alive by itself
// because the GUI may fetch it later. Fetching also removes it, so a second take with the same
// number fails.
TEST(AlarmHandle, TheJobKeepsItsRuleWhenTheStoreChanges)
{
    AlarmBench b;
    b.AddRule(1, 2, 0, 1, 2);
    b.alarms.PushAlarm(Alarm(1, 2, 1, 1));
    b.alarms.ProcessOne();
    b.center.LockAlarmLink();
    b.center.GetAlarmLinkManager()->ClearSources();
    b.center.UnlockAlarmLink();
    COMMAND_MSG msg;
    ASSERT_EQ(0, b.context.TakeFirstGuiMessage(&msg));
    ALARM_LINK_JOB job;
    ASSERT_EQ(0, b.context.TakeLinkageJob(msg.Channel, &job));
    ASSERT_TRUE(job.pRule);
    EXPECT_FALSE(job.pRule->IsEmpty());
    EXPECT_EQ(-1, b.context.TakeLinkageJob(msg.Channel, &job));
}

TEST(AlarmHandle, AQueuedBurstIsWorkedOffWithoutSleeping)
{
    HandleTestBench b;
    b.center.GetConfig().Modify([](CONFIG_INFO& c) { c.alarm.bAcceptAll = true; });
    // Atomic because the sleep function runs on the handle's thread while the test thread polls
    // the counter.
    std::atomic<int> sleeps{0};
    std::vector<int> linesAtFirstSleep;
    BusClock clock;
    clock.now = [] { return int64_t(0); };
    clock.sleep = [&](unsigned long ms) {
        EXPECT_EQ(handles::kAlarmIdleMs, ms);
        // Draining at the first pause shows what was finished without sleeping. Later pauses skip
        // this, so the vector is no longer written once the counter has moved.
        if (sleeps.load() == 0) {
            // Every line of the burst must be in the inbox before the first pause.
            COMMAND_MSG msg;
            while (b.context.TakeFirstGuiMessage(&msg) == 0)
                linesAtFirstSleep.push_back(msg.Param5);
        }
        ++sleeps;
        // A short real pause keeps the idle loop from spinning while the test thread gets to
        // StopThread.
        QThread::usleep(100);
    };
    CAlarmHandle handle(b.context, b.center, clock);
    // The whole burst is queued before the thread starts. The loop index travels as the alarm
    // time, which lets the final loop check that order was kept.
    for (int i = 0; i < 100; ++i)
        handle.PushAlarm(Alarm(1, i % 4, 1, 1, i));
    handle.StartThread(handles::kInheritPriority);
    while (sleeps.load() == 0)
        QThread::usleep(100);
    // Reading the vector comes after the stop, when the handle's thread no longer runs.
    handle.StopThread();
    ASSERT_EQ(100u, linesAtFirstSleep.size());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(i, linesAtFirstSleep[i]);
}

}  // namespace
