// Snapshots, manual local recordings and the disk-check thread of the real-time video module.
#include "tests/app/bus/realplay/RealPlayTestBench.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstring>

namespace {

using bustest::RealPlayTestBench;

// The reason goes into SubType, where it picks the name prefix, and the picture type into Param5,
// from where it reaches the player. A notification gets no reply, so the tests read the outcome
// from NOTIFY_CAPTURE_RESULT.
MODULE_MSG Capture(int deviceId, int channel, int reason, int pictureType = 0)
{
    MODULE_MSG msg = RealPlayTestBench::Message(CMD_CAPTURE, MSG_KIND_NOTIFY, deviceId, channel);
    msg.SubType = reason;
    msg.Param5 = pictureType;
    return msg;
}

// Sent as a request so that the bench's Run can hand back the Result of the reply: 0 when the
// recording started, -1 when it was refused. The type ends up as the last argument of
// PlayApi_StartDataRecord.
MODULE_MSG StartRecord(int deviceId, int channel, int type = 0)
{
    MODULE_MSG msg = RealPlayTestBench::Message(CMD_START_LOCAL_RECORD, MSG_KIND_REQUEST, deviceId, channel);
    msg.SubType = type;
    return msg;
}

// A successful stop is answered by two messages, the reply and then NOTIFY_LOCAL_RECORD_STOPPED. A
// stop with nothing recording gets just the reply with -1.
MODULE_MSG StopRecord(int deviceId, int channel)
{
    return RealPlayTestBench::Message(CMD_STOP_LOCAL_RECORD, MSG_KIND_REQUEST, deviceId, channel);
}

// Built from local date and time, so the stamp 20240131_081502 in the expected names does not
// depend on the time zone of the machine.
const int64_t kGateTime = QDateTime(QDate(2024, 1, 31), QTime(8, 15, 2)).toSecsSinceEpoch();

// The name is made of a prefix for the reason, the device and the channel counted from 1, and the
// time: reason 12 on channel 1 of Gate gives [Alarm.Motion][Gate_2]20240131_081502. Several
// reasons share a prefix, such as 2 and 12. Device 2 has no name and falls back to its address,
// and characters of device 3's name that do not suit a file name become underscores.
TEST(RealPlayCapture, FileNames)
{
    // The format is written to nCaptureFormat and decides the extension, 0 for .jpg and 1 for
    // .bmp. The label is there to tell the rows apart when a check fails.
    struct Row {
        const char* what;
        int device;
        int reason;
        int format;
        const char* name;
    };
    const Row rows[] = {
        {"manual", 1, 14, 0, "[RealCapture][Gate_2]20240131_081502.jpg"},
        {"motion", 1, 12, 0, "[Alarm.Motion][Gate_2]20240131_081502.jpg"},
        {"motion 2", 1, 2, 0, "[Alarm.Motion][Gate_2]20240131_081502.jpg"},
        {"shelter", 1, 16, 0, "[Alarm.Shelter][Gate_2]20240131_081502.jpg"},
        {"lost", 1, 15, 0, "[Alarm.Lost][Gate_2]20240131_081502.jpg"},
        {"sensor", 1, 7, 0, "[Alarm.AlarmSensor][Gate_2]20240131_081502.jpg"},
        {"sensor 1", 1, 1, 0, "[Alarm.AlarmSensor][Gate_2]20240131_081502.jpg"},
        {"bmp", 1, 14, 1, "[RealCapture][Gate_2]20240131_081502.bmp"},
        {"no name", 2, 14, 0, "[RealCapture][127.0.0.2_2]20240131_081502.jpg"},
        {"unsafe name", 3, 14, 0, "[RealCapture][a_b_c_2]20240131_081502.jpg"},
    };
    for (const Row& row : rows) {
        // A bench for each row keeps sessions, clock and configuration of one row out of the next.
        RealPlayTestBench bench;
        bench.center.GetConfig().Modify([&row](CONFIG_INFO& c) { c.storage.nCaptureFormat = row.format; });
        ASSERT_EQ(bench.OpenResult(bench.Open(row.device, 1, 0)), 0) << row.what;
        // Set after the open and right before the snapshot, since both the file name and Param5 of
        // the notice are taken from this moment.
        bench.clock.Set(kGateTime);
        // Picture type 3 differs from the helper's default of 0, so finding it among the player's
        // arguments proves that it was passed through.
        bench.Post(Capture(row.device, 1, row.reason, 3));
        const auto notices = bench.Notices(NOTIFY_CAPTURE_RESULT);
        ASSERT_EQ(notices.size(), 1u) << row.what;
        const MODULE_MSG& n = notices[0];
        const QString path = bench.Path("pictures") + QLatin1Char('/') + QString::fromUtf8(row.name);
        EXPECT_EQ(n.Result, 0) << row.what;
        EXPECT_EQ(QString::fromUtf8(n.Text1), path) << row.what;
        EXPECT_EQ(n.Channel, 1) << row.what;
        EXPECT_EQ(n.SubType, row.reason) << row.what;
        EXPECT_EQ(n.DeviceID, row.device) << row.what;
        EXPECT_EQ(n.Param5, kGateTime) << row.what;
        const auto calls = mediatest::FakePlayerCalls("PlayApi_CatchPic");
        ASSERT_EQ(calls.size(), 1u) << row.what;
        EXPECT_EQ(QString::fromStdString(calls[0].text), path) << row.what;
        EXPECT_EQ(calls[0].args.back(), 3) << row.what;  // the request's picture type
        EXPECT_TRUE(QDir(bench.Path("pictures")).exists()) << row.what;
    }
}

// With the manual reason 14 a path in Text1 wins over the module's own naming, and its folder,
// which is two levels deep here, has to exist afterwards.
TEST(RealPlayCapture, AManualSnapshotKeepsTheNameItWasGiven)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 1, 0)), 0);
    const QString path = bench.Path("chosen/sub") + QStringLiteral("/Gate_Channel_2-20240131_081502.jpg");
    MODULE_MSG msg = Capture(1, 1, 14);
    // The bound spares the last byte of Text1, which keeps the text terminated as long as the
    // message started out zeroed.
    std::strncpy(msg.Text1, path.toUtf8().constData(), sizeof msg.Text1 - 1);
    bench.Post(msg);
    const auto notices = bench.Notices(NOTIFY_CAPTURE_RESULT);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Result, 0);
    EXPECT_EQ(QString::fromUtf8(notices[0].Text1), path);
    const auto calls = mediatest::FakePlayerCalls("PlayApi_CatchPic");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(QString::fromStdString(calls[0].text), path);
    EXPECT_TRUE(QDir(bench.Path("chosen/sub")).exists());

    // An alarm snapshot is named by the module whatever the text holds.
    msg = Capture(1, 1, 12);
    std::strncpy(msg.Text1, path.toUtf8().constData(), sizeof msg.Text1 - 1);
    bench.Post(msg);
    const auto alarm = bench.Notices(NOTIFY_CAPTURE_RESULT);
    ASSERT_EQ(alarm.size(), 1u);
    EXPECT_TRUE(QString::fromUtf8(alarm[0].Text1).contains(QStringLiteral("[Gate_2]")));
}

// The three failures differ in what the sender hears: nothing for an offline device, but a notice
// with -1 for an online one without a session or with a failing player. A sender must therefore
// not wait for a notice in every case.
TEST(RealPlayCapture, FailedSnapshots)
{
    RealPlayTestBench bench;
    // Offline: nothing at all.
    bench.Post(Capture(4, 0, 14));
    EXPECT_TRUE(bench.Sent().empty());
    // No session: -1, empty path, time 0.
    bench.Post(Capture(1, 0, 14));
    auto notices = bench.Notices(NOTIFY_CAPTURE_RESULT);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Result, -1);
    EXPECT_EQ(notices[0].Text1[0], '\0');
    EXPECT_EQ(notices[0].Param5, 0);
    // The player refuses.
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    // This player call reports failure with 0, which the module has to turn into -1.
    mediatest::ScriptFakePlayer("PlayApi_CatchPic", 0);
    bench.Post(Capture(1, 0, 14));
    notices = bench.Notices(NOTIFY_CAPTURE_RESULT);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Result, -1);
}

TEST(RealPlayCapture, APathTooLongForThePlayerFails)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    // A folder name of 220 letters is still legal by itself; it is the whole path that is too
    // long. With the 40 characters of a name like [RealCapture][Gate_1]20240131_081502.jpg it
    // passes 260 before the test's own folder is counted.
    const QString deep = bench.Path("pictures") + QLatin1Char('/') + QString(220, QLatin1Char('d'));
    bench.center.GetConfig().Modify([&deep](CONFIG_INFO& c) { c.storage.strPicturePath = deep; });
    bench.Post(Capture(1, 0, 14));
    const auto notices = bench.Notices(NOTIFY_CAPTURE_RESULT);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Result, -1);
    // The length is checked before the player is called, so no cut-off path can reach it.
    EXPECT_TRUE(mediatest::FakePlayerCalls("PlayApi_CatchPic").empty());
}

TEST(RealPlayRecord, StartAndStop)
{
    RealPlayTestBench bench;
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    // Read before the start, because the disk check's first sleep moves the test clock on.
    const int64_t start = bench.clock.Now();
    EXPECT_EQ(bench.Run(StartRecord(1, 0, 1)), 0);
    EXPECT_EQ(bench.center.GetManualRecordState(QStringLiteral("1:0")), 1);
    EXPECT_TRUE(bench.module->DiskCheckRunning());
    // The disk check runs on its own thread. Waiting for its first sleep guarantees that the sleep
    // and the disk query checked below have been recorded.
    ASSERT_TRUE(bench.clock.WaitSleeps(1));
    EXPECT_EQ(bench.clock.Slept()[0], realplay::kDiskCheckPassMs);
    EXPECT_EQ(bench.DiskQuery(0), bench.Path("records").toStdString());
    const auto records = mediatest::FakePlayerCalls("PlayApi_StartDataRecord");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].args.back(), 1);  // record type handed on

    EXPECT_EQ(bench.Run(StartRecord(1, 0)), -1);  // already recording

    bench.clock.Set(start + 90);
    EXPECT_EQ(bench.Run(StopRecord(1, 0)), 0);
    ASSERT_EQ(bench.last.size(), 2u);
    EXPECT_EQ(bench.last[0].Kind, MSG_KIND_REPLY);
    const MODULE_MSG& stop = bench.last[1];
    EXPECT_EQ(stop.Code, NOTIFY_LOCAL_RECORD_STOPPED);
    EXPECT_EQ(stop.SubType, realplay::kRecordStopRequested);
    EXPECT_EQ(stop.DeviceID, 1);
    EXPECT_EQ(stop.Channel, 0);
    EXPECT_EQ(stop.Param5, start);
    EXPECT_EQ(stop.Param6, start + 90);
    EXPECT_TRUE(QString::fromUtf8(stop.Text1).startsWith(QStringLiteral("09_Gate_1_")));
    EXPECT_TRUE(QString::fromUtf8(stop.Text1).endsWith(QStringLiteral(".avi")));
    EXPECT_EQ(QString::fromUtf8(stop.Text2), bench.Path("records"));
    // The flag is not changed by a stop.
    EXPECT_EQ(bench.center.GetManualRecordState(QStringLiteral("1:0")), 1);

    // Not recording any more: -1 and no notification 10.
    EXPECT_EQ(bench.Run(StopRecord(1, 0)), -1);
    EXPECT_EQ(bench.last.size(), 1u);
}

TEST(RealPlayRecord, ALongFolderIsCutAtACharacterBoundary)
{
    RealPlayTestBench bench;
    // Each part takes 200 bytes, so the folder is longer than 400 bytes and cannot fit Text2. The
    // cut leaves 255 bytes, or 254 if byte 255 would be the first half of a character; which one
    // depends on the length of the test's folder.
    const QString part(100, QChar(0x00E9));  // two bytes each in UTF-8
    const QString folder = bench.Path("records") + QLatin1Char('/') + part + QLatin1Char('/') + part;
    bench.center.GetConfig().Modify([&folder](CONFIG_INFO& c) { c.storage.strManualRecordPath = folder; });
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    ASSERT_EQ(bench.Run(StartRecord(1, 0)), 0);
    ASSERT_EQ(bench.Run(StopRecord(1, 0)), 0);
    ASSERT_EQ(bench.last.size(), 2u);
    const MODULE_MSG& stop = bench.last[1];
    const QByteArray text(stop.Text2, static_cast<int>(strnlen(stop.Text2, sizeof stop.Text2)));
    EXPECT_LE(text.size(), 255);
    EXPECT_GE(text.size(), 254);
    EXPECT_TRUE(folder.toUtf8().startsWith(text));
    // Half a character would decode to the replacement character and encode back to different
    // bytes.
    EXPECT_EQ(QString::fromUtf8(text).toUtf8(), text);  // no half character at the end
}

TEST(RealPlayRecord, RefusedStarts)
{
    RealPlayTestBench bench;
    EXPECT_EQ(bench.Run(StartRecord(1, 0)), -1);  // no session
    EXPECT_EQ(bench.center.GetManualRecordState(QStringLiteral("1:0")), 0);
    EXPECT_FALSE(bench.module->DiskCheckRunning());
    ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
    // The state is set to 1 beforehand so that the 0 found later shows that a failed start clears
    // it.
    bench.center.SetManualRecordState(QStringLiteral("1:0"), 1);
    mediatest::ScriptFakePlayer("PlayApi_StartDataRecord", 0);
    EXPECT_EQ(bench.Run(StartRecord(1, 0)), -1);
    EXPECT_EQ(bench.center.GetManualRecordState(QStringLiteral("1:0")), 0);
    EXPECT_FALSE(bench.module->DiskCheckRunning());
}

// Recordings on two channels with the disk-check thread parked after its first pass.
class RealPlayDiskCheck : public ::testing::Test {
protected:
    // Both recordings share m_start, so one pass finds them equally old. Tests that need low disk
    // space set it after this call, since the first pass runs in here and would already act on it.
    void StartTwo()
    {
        ASSERT_EQ(bench.OpenResult(bench.Open(1, 0, 0)), 0);
        ASSERT_EQ(bench.OpenResult(bench.Open(5, 0, 1)), 0);
        m_start = bench.clock.Now();
        ASSERT_EQ(bench.Run(StartRecord(1, 0)), 0);
        // The first start runs the disk check's first pass, whose sleep moves the clock on; the
        // second recording starts at the same time once that thread waits for its next pass.
        ASSERT_TRUE(bench.clock.WaitSleeps(1));
        bench.clock.Set(m_start);
        ASSERT_EQ(bench.Run(StartRecord(5, 0)), 0);
        ASSERT_TRUE(bench.Notices(NOTIFY_LOCAL_RECORD_STOPPED).empty());
    }
    // Lets the thread run one pass at the given time since the recordings started.
    void PassAt(int64_t sinceStart)
    {
        // The time is set before the thread is released, because the pass measures the age of the
        // recordings by it.
        bench.clock.Set(m_start + sinceStart);
        ASSERT_TRUE(bench.clock.Step());
    }
    // For a pass after which the thread ends: there is no next sleep to wait for, so this opens
    // the clock and polls for up to 5 seconds until the thread is gone. An unchanged number of
    // sleeps shows that it left at once.
    void PassEnding(int64_t sinceStart)
    {
        bench.clock.Set(m_start + sinceStart);
        const size_t before = bench.clock.Slept().size();
        bench.clock.Open();
        for (int i = 0; i < 1000 && bench.module->DiskCheckRunning(); ++i)
            QThread::msleep(5);
        EXPECT_EQ(bench.clock.Slept().size(), before);
    }

    RealPlayTestBench bench;
    // Start of both recordings in seconds, from which the pass times are counted.
    int64_t m_start = 0;
};

TEST_F(RealPlayDiskCheck, RecordingsAreCutAtThePackInterval)
{
    // Interval 0 means 30 minutes.
    StartTwo();
    // At 1799 seconds nothing may be cut yet; the pass at 1800 cuts both recordings.
    PassAt(30 * 60 - 1);
    EXPECT_TRUE(bench.Notices(NOTIFY_LOCAL_RECORD_STOPPED).empty());
    PassAt(30 * 60);
    const auto cuts = bench.Notices(NOTIFY_LOCAL_RECORD_STOPPED);
    ASSERT_EQ(cuts.size(), 2u);
    for (const MODULE_MSG& cut : cuts) {
        EXPECT_EQ(cut.SubType, realplay::kRecordStopRotation);
        EXPECT_EQ(cut.Param5, m_start);
    }
    // New files started at once, still recording.
    EXPECT_EQ(mediatest::FakePlayerCalls("PlayApi_StartDataRecord").size(), 4u);
    EXPECT_EQ(bench.Run(StopRecord(1, 0)), 0);
}

TEST_F(RealPlayDiskCheck, AFiveMinuteInterval)
{
    bench.center.GetConfig().Modify([](CONFIG_INFO& c) { c.storage.nManualPackMinutes = 5; });
    StartTwo();
    PassAt(5 * 60 - 1);
    EXPECT_TRUE(bench.Notices(NOTIFY_LOCAL_RECORD_STOPPED).empty());
    PassAt(5 * 60);
    EXPECT_EQ(bench.Notices(NOTIFY_LOCAL_RECORD_STOPPED).size(), 2u);
}

TEST_F(RealPlayDiskCheck, LowSpaceWithoutOverwritingStopsEverything)
{
    StartTwo();
    // One MiB is below the limit of two, and overwriting has not been switched on.
    bench.SetFreeBytes(1048576);
    PassEnding(10);
    EXPECT_FALSE(bench.module->DiskCheckRunning());
    const auto stops = bench.Notices(NOTIFY_LOCAL_RECORD_STOPPED);
    ASSERT_EQ(stops.size(), 2u);
    for (const MODULE_MSG& stop : stops)
        EXPECT_EQ(stop.SubType, realplay::kRecordStopDiskFull);
    EXPECT_EQ(bench.Run(StopRecord(1, 0)), -1);
}

TEST_F(RealPlayDiskCheck, TheNextStartRestartsTheThread)
{
    StartTwo();
    bench.SetFreeBytes(0, false);  // a failed query counts as low
    PassEnding(10);
    ASSERT_EQ(bench.Notices(NOTIFY_LOCAL_RECORD_STOPPED).size(), 2u);
    // Taken after the old thread has ended, so a higher count later can come only from the
    // restarted one.
    const size_t queries = bench.DiskQueryCount();
    bench.SetFreeBytes(uint64_t{50} * 1048576);
    EXPECT_EQ(bench.Run(StartRecord(1, 0)), 0);
    EXPECT_TRUE(bench.module->DiskCheckRunning());
    for (int i = 0; i < 1000 && bench.DiskQueryCount() == queries; ++i)
        QThread::msleep(5);
    EXPECT_GT(bench.DiskQueryCount(), queries);
}

TEST_F(RealPlayDiskCheck, LowSpaceWithOverwritingWarnsEveryPass)
{
    bench.center.GetConfig().Modify([](CONFIG_INFO& c) { c.storage.bOverwrite = true; });
    StartTwo();
    // Free space counts in whole MiB: 2097151 bytes make 1, which is below 2.
    bench.SetFreeBytes(2 * 1048576 - 1);  // one whole MiB
    // The second round shows that the warning is repeated while space stays low, once for each
    // pass.
    for (int pass = 1; pass <= 2; ++pass) {
        PassAt(10 * pass);
        EXPECT_EQ(bench.Notices(NOTIFY_DISK_SPACE_LOW).size(), 1u) << pass;
    }
    EXPECT_TRUE(bench.module->DiskCheckRunning());
    EXPECT_EQ(bench.Run(StopRecord(1, 0)), 0);  // still recording
}

TEST_F(RealPlayDiskCheck, TwoMiBFreeIsEnough)
{
    StartTwo();
    // Exactly 2097152 bytes make 2 whole MiB, the smallest amount that passes without a message.
    bench.SetFreeBytes(2 * 1048576);
    PassAt(10);
    EXPECT_TRUE(bench.Sent().empty());
    EXPECT_TRUE(bench.module->DiskCheckRunning());
}

}  // namespace
