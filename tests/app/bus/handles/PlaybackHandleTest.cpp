// The playback handle: senders, speed, volume, time bar, local series, downloads and stops.
#include "tests/app/bus/handles/HandleTestBench.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/PlaybackHandle.h"
#include "app/bus/handles/TimeBar.h"
#include "app/core/ResultTip.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/core/util/RecordTypeColors.h"
#include "tests/app/bus/handles/FakeDecodeChannel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

using namespace handletest;

namespace {

// A function-local static gives the whole process one application object, built when the first
// bench is made. Later benches get the same one.
QCoreApplication& App()
{
    // QCoreApplication keeps references to argc and argv for its whole life, so they must be
    // static. Stack variables would dangle once App() returned.
    static int argc = 1;
    static char name[] = "handles";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Turns page callbacks into text lines in the bench's log. Page calls and the bench's own
// StopAllPlayerSound line share that log, so a test can compare their order as one string list.
class RecordingPage : public IPlaybackPage {
public:
    explicit RecordingPage(CallLog& log) : m_log(log) {}
    void FlushDownLoadStatus(int id, int status, const QString& text) override
    {
        m_log.Add(QStringLiteral("FlushDownLoadStatus %1 %2 %3").arg(id).arg(status).arg(text));
    }
    void ResetWndBtnStatus(int window) override { m_log.Add(QStringLiteral("ResetWndBtnStatus %1").arg(window)); }

private:
    CallLog& m_log;
};

// The bench is itself the channel source of the handle under test: it passes `this` to
// CPlaybackHandle and answers GetChannel from its own nine fakes. No player library or real thread
// is involved unless a test starts one.
struct PlaybackBench : HandleTestBench, IPlaybackChannels {
    PlaybackBench()
    {
        // Queued calls are delivered only while an application object exists, and the local series
        // test depends on processEvents running them.
        App();
        // Window i decodes on port 64 + i, so window 0 has port 64 and window 8 has port 72.
        // GetChannel undoes the same offset.
        for (int i = 0; i < 9; ++i)
            channels[i] = std::make_unique<FakeDecodeChannel>(64 + i);
        playback.SetPoster(&poster);
        playback.SetPlaybackDlg(&page);
        // No window is active by default. A test that expects the active-window signal sets the
        // index itself.
        context.m_nActivePlaybackWnd = -1;
    }
    CDecodeChannel* GetChannel(int port) override
    {
        // Ports outside 64 to 72 give null instead of indexing past the array.
        return port >= 64 && port < 73 ? channels[port - 64].get() : nullptr;
    }
    bool StopAllPlayerSound() override
    {
        log.Add("StopAllPlayerSound");
        return true;
    }
    FakeDecodeChannel& Channel(int window) { return *channels[window]; }

    // A series of record files of device 1 channel 0 for `window`.
    Series_Play_Info_t Series(int window, const QStringList& files)
    {
        Series_Play_Info_t info;
        info.nDeviceId = 1;
        info.nWindow = window;
        // Files follow one another without a gap: the first covers 1000 to 1100, the second 1100
        // to 1200, the third 1200 to 1300. Tests recognise the file being played by these times.
        int t = 1000;
        for (const QString& file : files) {
            // Zeroing the entry keeps the name terminated, because the strncpy below leaves the
            // last byte alone.
            KD_Record_Result_Info entry{};
            entry.DeviceId = 1;
            entry.StartTime = t;
            entry.EndTime = t + 100;
            entry.FileSize = t;
            std::strncpy(entry.FileName, file.toUtf8().constData(), sizeof entry.FileName - 1);
            info.files.push_back(entry);
            t += 100;
        }
        return info;
    }
    // A window playing a device recording, as PlaybackByFile leaves it.
    int PlayRemote(int window, int speed = 1024)
    {
        Series_Play_Info_t info = Series(window, {"a", "b", "c"});
        // The session id is read back from info after this call, so the call must come before the
        // return and info must not be a temporary.
        EXPECT_TRUE(playback.PlaybackByFile(info));
        // Drops the start request, so a test sees just the messages of its own actions.
        poster.Take();
        // Written straight into the window record after the start, which lets a test begin at any
        // speed without stepping there. 1024 is normal speed.
        context.GetPlaybackWndInfo(window)->nPlaySpeed = speed;
        return info.nSessionId;
    }
    // Copies the request and changes kind and result alone, so the session id and the parameters
    // that the handle reads from a reply stay those of the request.
    COMMAND_MSG Reply(const COMMAND_MSG& request, int result)
    {
        COMMAND_MSG reply = request;
        reply.Kind = MSG_KIND_REPLY;
        reply.Result = result;
        return reply;
    }

    // Members are built in this order and destroyed in reverse. The handle takes the store by name
    // and comes after it, the channels and the page, so it is gone before they are.
    CPlaybackStore store;
    std::unique_ptr<FakeDecodeChannel> channels[9];
    RecordingPage page{log};
    CPlaybackHandle playback{context, center, store, this, Clock()};

    // Runs while the handle member is being initialised, so it may capture `this` but must not
    // read members declared later.
    BusClock Clock()
    {
        BusClock clock;
        // Reads the bench's time at each call, so a test can compare a recorded time with
        // now.load().
        clock.now = [this] { return now.load(); };
        // Waits return at once, which keeps the tests fast.
        clock.sleep = [](unsigned long) {};
        return clock;
    }
};

// One speed step: the starting state on the left, the expected return value, message and final
// speed on the right.
struct SpeedRow {
    bool faster;
    int from;
    bool paused;
    bool ok;
    int direction;  // -1: nothing posted
    int level;
    int to;
};

// A step doubles or halves the speed between 128 and 8192. The message describes the new speed
// relative to 1024: direction 1 at or above it, 0 below, and level as the number of doublings or
// halvings. Slowing 2048 gives 1024, sent as direction 1 level 0; slowing 256 gives 128, sent as
// direction 0 level 3.
TEST(PlaybackHandle, SpeedStepsPostDirectionAndLevelWithinTheRange)
{
    const SpeedRow rows[] = {
        {true, 1024, false, true, 1, 1, 2048},   {true, 4096, false, true, 1, 3, 8192},
        {true, 8192, false, false, -1, 0, 8192}, {false, 1024, false, true, 0, 1, 512},
        {false, 2048, false, true, 1, 0, 1024},  {false, 256, false, true, 0, 3, 128},
        {false, 128, false, false, -1, 0, 128},  {true, 1024, true, false, -1, 0, 1024},
        {false, 1024, true, false, -1, 0, 1024},
    };
    for (const SpeedRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.faster << " " << row.from << " " << row.paused);
        PlaybackBench b;
        const int id = b.PlayRemote(2, row.from);
        // Play status 2 means paused. A paused window refuses both directions and keeps its speed.
        if (row.paused)
            b.context.GetPlaybackWndInfo(2)->nPlayStatus = 2;
        EXPECT_EQ(row.ok, row.faster ? b.playback.PlayFast(2) : b.playback.PlaySlow(2));
        const auto posted = b.poster.Take();
        if (row.direction < 0) {
            EXPECT_TRUE(posted.empty());
        } else {
            ASSERT_EQ(1u, posted.size());
            EXPECT_EQ(CMD_PLAYBACK_SPEED, posted[0].Code);
            // Playback messages name the session in Channel, not a camera channel.
            EXPECT_EQ(id, posted[0].Channel);
            EXPECT_EQ(row.direction, posted[0].Param1);
            EXPECT_EQ(row.level, posted[0].Param5);
        }
        EXPECT_EQ(row.to, b.context.GetPlaybackWndInfo(2)->nPlaySpeed);
    }
    PlaybackBench idle;
    // An idle window has nothing to speed up, and window 9 lies just past the nine windows.
    EXPECT_FALSE(idle.playback.PlayFast(0));
    EXPECT_FALSE(idle.playback.PlaySlow(9));
}

// Reading rounds up over the range 0 to 65535 and never gives less than 1: 32767 * 10 / 65535 is
// just under 5 and reads as 5, 32768 is just over and reads as 6. Level 0 and an idle window both
// read as 1.
TEST(PlaybackHandle, VolumeMapsTheDecodeLevelToTenSteps)
{
    PlaybackBench b;
    EXPECT_EQ(1, b.playback.GetVolume(1));  // idle
    b.PlayRemote(1);
    const int rows[][2] = {{0, 1}, {32767, 5}, {32768, 6}, {65535, 10}, {0x1FFFF, 10}};
    for (const auto& row : rows) {
        b.Channel(1).volume = row[0];
        EXPECT_EQ(row[1], b.playback.GetVolume(1)) << row[0];
    }
    b.playback.SetVolume(1, 10);
    // Writing uses whole steps of 6553, so step 10 sets 65530 and not 65535. That still reads back
    // as 10.
    EXPECT_EQ(65530, b.Channel(1).volume);
}

int SecondOfDay(const QDateTime& t)
{
    return t.time().hour() * 3600 + t.time().minute() * 60 + t.time().second();
}

// Builds a record with local start and end times as epoch seconds. Device and channel stay zero,
// so a test that matches on them must fill them in.
KD_Record_Result_Info Recording(const QDateTime& start, const QDateTime& end, int type)
{
    KD_Record_Result_Info entry{};
    entry.StartTime = static_cast<int>(start.toSecsSinceEpoch());
    entry.EndTime = static_cast<int>(end.toSecsSinceEpoch());
    entry.RecordType = static_cast<unsigned char>(type);
    return entry;
}

// Tests name the record type a second should show, not a fixed colour. QColor::rgb() sets alpha to
// 0xff, so a painted second cannot be mistaken for the background 0x80808080.
uint32_t Colour(int type)
{
    QColor colour;
    RecordTypeColor(type, &colour);
    return colour.rgb();
}

// The bar has one entry per second of the local day. A recording paints its start second but not
// its end second, so 10:00 to 10:30 covers 36000 to 37799.
TEST(PlaybackHandle, TheTimeBarPaintsEachRecordingsSecondsInItsTypeColour)
{
    const QDate day(2026, 3, 10);
    RECORD_LIST list;
    list.records.push_back(Recording(QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(10, 30)), 1));
    // Runs past midnight and must be cut at the end of its first day, without wrapping round to
    // the early seconds of the bar.
    list.records.push_back(Recording(QDateTime(day, QTime(23, 0)), QDateTime(day.addDays(1), QTime(1, 0)), 2));
    list.records.push_back(Recording(QDateTime(day, QTime(5, 0)), QDateTime(day, QTime(5, 0, 10)), 9));
    // Ends before it starts and must paint nothing, neither backwards nor across the day.
    list.records.push_back(Recording(QDateTime(day, QTime(6, 0)), QDateTime(day, QTime(5, 0)), 3));
    // The list carries its count apart from the vector, so it has to be set by hand after the last
    // push.
    list.nCount = static_cast<int>(list.records.size());
    std::vector<uint32_t> bar(core::kTimeBarSeconds);
    ClearTimeBar(bar.data());
    FillTimeBar(bar.data(), list);
    std::vector<uint32_t> expected(core::kTimeBarSeconds, 0x80808080u);
    for (int s = 36000; s <= 37799; ++s)
        expected[s] = Colour(1);
    // 23:00 is second 82800. The cut recording is expected to stop at 86398, which is 23:59:58.
    for (int s = 82800; s <= 86398; ++s)
        expected[s] = Colour(2);
    // A type beyond the colour table takes the type-0 colour.
    for (int s = 18000; s < 18010; ++s)
        expected[s] = Colour(0);
    // Comparing the whole bar also catches paint outside the recordings. The assert stops at the
    // first wrong second, where an expectation could print thousands.
    for (int s = 0; s < core::kTimeBarSeconds; ++s)
        ASSERT_EQ(expected[s], bar[s]) << "second " << s;
    // Ties the hand-written index 36000 to the clock time it stands for.
    EXPECT_EQ(36000, SecondOfDay(QDateTime(day, QTime(10, 0))));
}

// The zone of the process for one test; the day of a clock change takes the slow path of the bar.
class ScopedZone {
public:
    // Whether TZ was set is kept apart from its value, because an unset and an empty variable both
    // read as an empty byte array but select different zones.
    explicit ScopedZone(const char* zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library may keep the zone it has already loaded, so it is told to read TZ again.
        tzset();
    }
    // Restores the environment even when an assertion leaves the test early, so later tests see
    // the zone they started with.
    ~ScopedZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

int32_t LocalInstant(int year, int month, int day, int hour, int minute)
{
    struct tm parts {};
    // struct tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // A negative value lets mktime decide whether summer time applies on that date. A fixed 0
    // would shift the instants by an hour once the clock has changed.
    parts.tm_isdst = -1;
    return static_cast<int32_t>(mktime(&parts));
}

// In this zone the clock goes from 02:00 to 03:00 on the last Sunday of March, the 29th in 2026.
// At 10:00 that day nine hours have passed since midnight, so counting elapsed seconds would give
// 32400. The bar must still use 36000, as on the 28th and the 30th.
TEST(PlaybackHandle, TheTimeBarKeepsLocalSecondsOnTheDayTheClockChanges)
{
    ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    for (int day : {28, 29, 30}) {
        SCOPED_TRACE(day);
        RECORD_LIST list;
        // Lies before the change at 02:00, while the later recording lies after it. Its zeroed
        // record type gives the type-0 colour.
        KD_Record_Result_Info early{};
        early.StartTime = LocalInstant(2026, 3, day, 1, 0);
        early.EndTime = LocalInstant(2026, 3, day, 1, 30);
        KD_Record_Result_Info late{};
        late.StartTime = LocalInstant(2026, 3, day, 10, 0);
        late.EndTime = LocalInstant(2026, 3, day, 10, 30);
        late.RecordType = 1;
        list.records = {early, late};
        list.nCount = 2;
        std::vector<uint32_t> bar(core::kTimeBarSeconds);
        ClearTimeBar(bar.data());
        FillTimeBar(bar.data(), list);
        // Checks the second on either side of all four edges, since an hour's shift or an
        // off-by-one would show there first.
        EXPECT_EQ(0x80808080u, bar[3599]);
        EXPECT_EQ(Colour(0), bar[3600]);
        EXPECT_EQ(Colour(0), bar[5399]);
        EXPECT_EQ(0x80808080u, bar[5400]);
        EXPECT_EQ(0x80808080u, bar[35999]);
        EXPECT_EQ(Colour(1), bar[36000]);
        EXPECT_EQ(Colour(1), bar[37799]);
        EXPECT_EQ(0x80808080u, bar[37800]);
    }
}

// Starting by time on a window that plays a file must end that session before the new one starts.
// The window then has the new range and a bar painted from the stored record list.
TEST(PlaybackHandle, PlaybackByTimeStopsTheFileFirstAndKeepsTheBar)
{
    PlaybackBench b;
    const int fileId = b.PlayRemote(3);
    const QDate day(2026, 3, 10);
    RECORD_LIST list;
    list.records.push_back(Recording(QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(10, 30)), 1));
    // Device and channel must match the playback for its bar to include this recording.
    list.records[0].DeviceId = 1;
    list.records[0].Channel = 0;
    list.nCount = 1;
    // The call under test never mentions key 77, so the handle has to find the list in the store
    // by itself.
    b.store.SetRecordList(77, &list);
    PLAYBACK_PARAM param;
    param.nDeviceId = 1;
    param.nWindow = 3;
    param.nRangeStart = 500;
    param.nRangeEnd = 900;
    EXPECT_TRUE(b.playback.PlaybackByTime(param, 1));
    const auto posted = b.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_STOP_PLAYBACK, posted[0].Code);
    // The stop must carry the old file's session, not the one just created for the time playback.
    EXPECT_EQ(fileId, posted[0].Channel);
    EXPECT_EQ(1, posted[0].DeviceID);
    EXPECT_EQ(CMD_START_PLAYBACK, posted[1].Code);
    EXPECT_EQ(param.nSessionId, posted[1].Channel);
    EXPECT_EQ(1, posted[1].SubType);
    EXPECT_EQ(1, posted[1].Param1);
    const CPlayWndInfo* record = b.context.GetPlaybackWndInfo(3);
    // State 2 is a playback from a device. A local file has state 3 and an idle window 0.
    EXPECT_EQ(2, record->nState);
    EXPECT_TRUE(record->bByTime);
    EXPECT_TRUE(record->bWaitStart);
    EXPECT_EQ(500, record->tStart);
    // An assert, because the next lines index through the pointer.
    ASSERT_NE(nullptr, record->pTimeBar);
    EXPECT_EQ(Colour(1), record->pTimeBar[36000]);
    EXPECT_EQ(0x80808080u, record->pTimeBar[35999]);
    PLAYBACK_PARAM stored;
    EXPECT_EQ(0, b.store.GetPlaybackParam(param.nSessionId, &stored));
    // No window: nothing posted.
    param.nWindow = 12;
    EXPECT_FALSE(b.playback.PlaybackByTime(param, 0));
    EXPECT_TRUE(b.poster.Take().empty());
}

// The end of one file starts the next under the same session, and the window goes idle after the
// third. The end is reported from another thread, yet nothing may change until the event queue of
// the test's thread runs.
TEST(PlaybackHandle, ALocalSeriesPlaysFileAfterFileUnderOnePlayId)
{
    PlaybackBench b;
    Series_Play_Info_t info = b.Series(4, {"/rec/1.h264", "/rec/2.h264", "/rec/3.h264"});
    ASSERT_TRUE(b.playback.PlaybackLocalFile(info, true));
    const int id = b.context.GetPlaybackWndInfo(4)->nSessionID;
    ASSERT_NE(0, id);
    FakeDecodeChannel& channel = b.Channel(4);
    // Counts the file that should come next. At 4 there is none left, so the checks for a running
    // window are skipped.
    for (int file = 2; file <= 4; ++file) {
        // The player library's thread reports the end; the handle acts on the GUI thread.
        std::thread player([&channel] { channel.EndOfFile(); });
        // Joining first means the report has certainly been made, so the unchanged state below
        // shows that the work was queued and not done on the player's thread.
        player.join();
        EXPECT_EQ(3, b.context.GetPlaybackWndInfo(4)->nState) << "before the queue runs";
        QCoreApplication::processEvents();
        if (file <= 3) {
            EXPECT_EQ(3, b.context.GetPlaybackWndInfo(4)->nState);
            EXPECT_EQ(id, b.context.GetPlaybackWndInfo(4)->nSessionID);
        }
    }
    EXPECT_EQ(0, b.context.GetPlaybackWndInfo(4)->nState);
    // The order matters as much as the calls: a file is stopped and closed before the next one is
    // opened on the same channel.
    EXPECT_EQ(QStringList({"OpenFile /rec/1.h264", "AddWindow", "StartPlay", "StopPlay", "CloseFile",
                           "OpenFile /rec/2.h264", "AddWindow", "StartPlay", "StopPlay", "CloseFile",
                           "OpenFile /rec/3.h264", "AddWindow", "StartPlay", "StopPlay", "CloseFile"}),
              channel.calls);
    // The buttons are reset once for each file that ended, including the last.
    EXPECT_EQ(3, b.log.Take().filter("ResetWndBtnStatus 4").size());
    EXPECT_TRUE(b.poster.Take().empty());
}

TEST(PlaybackHandle, ALocalFileThatWillNotOpenLeavesTheWindowIdle)
{
    PlaybackBench b;
    b.Channel(0).openOk = false;
    // The failed window is made the active one, so the failure has to be announced by the signal.
    b.context.m_nActivePlaybackWnd = 0;
    QSignalSpy active(&b.playback, &CPlaybackHandle::sig_activeWnd);
    EXPECT_FALSE(b.playback.PlaybackLocalFile(b.Series(0, {"/x"}), true));
    EXPECT_EQ(0, b.context.GetPlaybackWndInfo(0)->nState);
    EXPECT_EQ(1, active.count());
    // A series without files and a window past the last one are refused as well.
    Series_Play_Info_t empty = b.Series(1, {});
    EXPECT_FALSE(b.playback.PlaybackLocalFile(empty, true));
    EXPECT_FALSE(b.playback.PlaybackLocalFile(b.Series(9, {"/x"}), true));
}

// Local playback is driven on the decode channel directly, so no message is posted by any of these
// steps.
TEST(PlaybackHandle, LocalSeekPauseAndStopWorkOnTheDecodeChannel)
{
    PlaybackBench b;
    ASSERT_TRUE(b.playback.PlaybackLocalFile(b.Series(5, {"/rec/1.h264"}), true));
    EXPECT_TRUE(b.playback.SeekPlayback(5, 500));
    // The seek position is in thousandths of the file, so 500 becomes 0.5.
    EXPECT_FLOAT_EQ(0.5f, b.Channel(5).lastPosition);
    EXPECT_TRUE(b.playback.PausePlayback(5));
    EXPECT_EQ(2, b.context.GetPlaybackWndInfo(5)->nPlayStatus);
    EXPECT_FALSE(b.playback.PlayFast(5));
    // Makes the fake turn down the coming resume. The call still returns true, but the window must
    // stay paused because the channel did not resume.
    b.Channel(5).pauseOk = false;
    EXPECT_TRUE(b.playback.PausePlayback(5));
    EXPECT_EQ(2, b.context.GetPlaybackWndInfo(5)->nPlayStatus);
    EXPECT_TRUE(b.playback.RecordClip(5, "/rec/clip", 0, 1));
    b.playback.StopAllWindows();
    // The first three entries are the open and start of the file. A running clip recording is
    // stopped before playback, while its source is still open.
    EXPECT_EQ(QStringList({"Pause", "Resume", "StartDataRecord /rec/clip", "StopDataRecord", "StopPlay", "CloseFile"}),
              b.Channel(5).calls.mid(3));
    EXPECT_EQ(0, b.context.GetPlaybackWndInfo(5)->nState);
    EXPECT_TRUE(b.poster.Take().empty());
}

// Pause is a toggle: the first call sends 1 in DeviceID and the second 0. The field holds the
// pause flag here, not a device, and the window travels in Param6.
TEST(PlaybackHandle, RemotePauseAndSeekPostTheirRequests)
{
    PlaybackBench b;
    const int id = b.PlayRemote(6);
    EXPECT_TRUE(b.playback.PausePlayback(6));
    EXPECT_TRUE(b.playback.PausePlayback(6));
    EXPECT_TRUE(b.playback.SeekPlayback(6, 300));
    const auto posted = b.poster.Take();
    ASSERT_EQ(3u, posted.size());
    EXPECT_EQ(CMD_PAUSE_PLAYBACK, posted[0].Code);
    EXPECT_EQ(1, posted[0].DeviceID);
    EXPECT_EQ(6, posted[0].Param6);
    EXPECT_EQ(-1, posted[0].Param2);
    EXPECT_EQ(0, posted[1].DeviceID);
    EXPECT_EQ(CMD_SEEK_PLAYBACK, posted[2].Code);
    EXPECT_EQ(id, posted[2].Channel);
    EXPECT_EQ(1, posted[2].DeviceID);
    EXPECT_EQ(300, posted[2].Param5);
    // The decode channel must not be moved, since the device does the seeking.
    EXPECT_FLOAT_EQ(-1.0f, b.Channel(6).lastPosition);
    EXPECT_TRUE(b.context.GetPlaybackWndInfo(6)->bWaitStart);
    // The time of the seek comes from the bench's clock, so it can be compared exactly.
    EXPECT_EQ(b.now.load(), b.context.GetPlaybackWndInfo(6)->tLastSeek);
}

struct DownloadRow {
    int result;
    const char* status;  // null: no status
};

// A start reply of 0 keeps the stored entry and the partial file. The two failures drop both, and
// differ in the status shown: -10 gives status 4 with the error tip, -3 gives status 0 with a
// waiting text.
TEST(PlaybackHandle, DownloadStartRepliesShowTheirStatusAndDropFailedFiles)
{
    const DownloadRow rows[] = {{-10, "4"}, {0, "1 Playback.Down Loading"}, {-3, "0 Playback.Waiting"}};
    for (const DownloadRow& row : rows) {
        SCOPED_TRACE(row.result);
        PlaybackBench b;
        const QString file = b.tree.Write("down/a b.h264", "partial");
        // The name begins with the whole name of the download, so removing by prefix or pattern
        // would take this file too.
        const QString neighbour = b.tree.Write("down/a b.h264.keep", "other");
        Series_Play_Info_t info = b.Series(0, {"x"});
        ASSERT_TRUE(b.playback.DownloadByFile(info, file));
        const COMMAND_MSG request = b.poster.Take().at(0);
        EXPECT_EQ(2, request.SubType);
        EXPECT_STREQ(file.toUtf8().constData(), request.Text1);
        const COMMAND_MSG reply = b.Reply(request, row.result);
        b.playback.OnCommandResult(request, reply);
        QString expected = QStringLiteral("FlushDownLoadStatus %1 %2").arg(info.nSessionId).arg(row.status);
        // The tip is built from the same reply, so the test does not depend on its wording.
        if (row.result == -10)
            expected += " " + GetResultTip(reply);
        EXPECT_EQ(QStringList({expected}), b.log.Take());
        Series_Play_Info_t stored;
        EXPECT_EQ(row.result == 0 ? 0 : -1, b.store.GetPlayInfo(info.nSessionId, &stored));
        EXPECT_EQ(row.result == 0, QFile::exists(file));
        EXPECT_TRUE(QFile::exists(neighbour));
    }
}

// The name travels as UTF-8 in a fixed text field with room for 255 bytes and the terminator. The
// limit counts bytes, not characters, and a name that is too long is refused, not cut.
TEST(PlaybackHandle, DownloadNamesThatDoNotFitAreRefused)
{
    PlaybackBench b;
    Series_Play_Info_t info = b.Series(0, {"x"});
    EXPECT_FALSE(b.playback.DownloadByFile(info, QString(256, QLatin1Char('n'))));
    EXPECT_FALSE(b.playback.DownloadByFile(info, QString()));
    PLAYBACK_PARAM param;
    EXPECT_FALSE(b.playback.DownloadByTime(param, QString(200, QChar(0x00e9))));  // 400 bytes
    EXPECT_TRUE(b.playback.DownloadByTime(param, QString(255, QLatin1Char('n'))));
    const auto posted = b.poster.Take();
    // The three refused calls must leave nothing in the queue. Subtype 3 marks a download by time,
    // where a download by file uses 2.
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(3, posted[0].SubType);
}

// A stop whose second argument is 0 ends the current file and goes on with the next one in the
// same session. When no file is left it ends the session's window.
TEST(PlaybackHandle, StoppingTheSecondOfThreeFilesGoesOnWithTheThird)
{
    PlaybackBench b;
    Series_Play_Info_t info = b.Series(7, {"a", "b", "c"});
    // The index counts from 0, so playback begins with the second file.
    info.nCurrentFile = 1;
    ASSERT_TRUE(b.playback.PlaybackByFile(info));
    b.poster.Take();
    // The new file must begin at normal speed, so the old one is left at another.
    b.context.GetPlaybackWndInfo(7)->nPlaySpeed = 4096;
    EXPECT_TRUE(b.playback.StopPlaybackByFile(info.nSessionId, 0, -1, 0, 0));
    const auto posted = b.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_STOP_PLAYBACK, posted[0].Code);
    EXPECT_EQ(0, posted[0].DeviceID);
    EXPECT_EQ(7, posted[0].Param6);
    EXPECT_EQ(CMD_START_PLAYBACK, posted[1].Code);
    EXPECT_EQ(info.nSessionId, posted[1].Channel);
    EXPECT_EQ(1, posted[1].DeviceID);
    const CPlayWndInfo* record = b.context.GetPlaybackWndInfo(7);
    EXPECT_EQ(1024, record->nPlaySpeed);
    // The third file starts at 1000 + 2 * 100.
    EXPECT_EQ(1200, record->tStart);
    EXPECT_EQ(1300, record->tEnd);
    EXPECT_EQ(2, record->nState);
    Series_Play_Info_t stored;
    ASSERT_EQ(0, b.store.GetPlayInfo(info.nSessionId, &stored));
    EXPECT_EQ(2, stored.nCurrentFile);
    // Past the last file the windows are done.
    EXPECT_TRUE(b.playback.StopPlaybackByFile(info.nSessionId, 0, -1, 0, 0));
    EXPECT_EQ(std::vector<int>({CMD_STOP_PLAYBACK}), b.poster.TakeCodes());
    EXPECT_EQ(0, record->nState);
}

// A stop must act only when its session exists and still owns its window, otherwise it would end a
// playback that has since taken the window over.
TEST(PlaybackHandle, StopsOfUnknownPlaysOrWindowsArePlayedElsewhereRefuse)
{
    PlaybackBench b;
    EXPECT_FALSE(b.playback.StopPlaybackByFile(99, 1, -1, 0, 0));
    EXPECT_FALSE(b.playback.StopPlaybackByTime(99, 0, 0));
    const int first = b.PlayRemote(2);
    // The second playback takes window 2 away from the first.
    const int second = b.PlayRemote(2);
    EXPECT_NE(first, second);
    b.store.SetPlayInfo(first, nullptr);
    Series_Play_Info_t info = b.Series(2, {"a"});
    info.nSessionId = first;
    // Puts the first session back into the store, so the refusal below cannot come from an unknown
    // id. Its window now belongs to the second session.
    b.store.SetPlayInfo(first, &info);
    EXPECT_FALSE(b.playback.StopPlaybackByFile(first, 1, -1, 0, 0));
    info.nWindow = 12;
    EXPECT_FALSE(b.playback.PlaybackByFile(info));
    EXPECT_TRUE(b.poster.Take().empty());
}

// The start failure must undo both the window state and the stored session. The stop reply then
// starts the session named in its Param5, even though the stop itself failed with -1.
TEST(PlaybackHandle, AFailedStartClearsTheWindowAndAStopReplyPlaysTheFollowUp)
{
    PlaybackBench b;
    const int id = b.PlayRemote(1);
    COMMAND_MSG request{};
    request.Code = CMD_START_PLAYBACK;
    request.Channel = id;
    b.playback.OnCommandResult(request, b.Reply(request, -2));
    EXPECT_EQ(0, b.context.GetPlaybackWndInfo(1)->nState);
    Series_Play_Info_t gone;
    EXPECT_EQ(-1, b.store.GetPlayInfo(id, &gone));

    Series_Play_Info_t follow = b.Series(2, {"/rec/next.h264"});
    follow.nSessionId = 555;
    b.store.SetPlayInfo(555, &follow);
    COMMAND_MSG stop{};
    stop.Code = CMD_STOP_PLAYBACK;
    stop.Channel = id;
    stop.DeviceID = 1;
    stop.Param5 = 555;
    // The page is told to reset the window in Param6 and then the one in Param2. The numbers are
    // passed on as they are, even outside the grid.
    stop.Param6 = 12;
    stop.Param2 = -1;
    b.playback.OnCommandResult(stop, b.Reply(stop, -1));
    EXPECT_EQ(QStringList({"ResetWndBtnStatus 12", "ResetWndBtnStatus -1"}), b.log.Take());
    EXPECT_EQ(3, b.context.GetPlaybackWndInfo(2)->nState);
    EXPECT_EQ(555, b.context.GetPlaybackWndInfo(2)->nSessionID);
}

// Sound is refused while a device is being talked to. Afterwards both switching on and switching
// off first silence all players, and just switching on starts sound on the window's channel.
TEST(PlaybackHandle, SoundWaitsForTalkToEnd)
{
    PlaybackBench b;
    b.PlayRemote(3);
    b.context.m_nTalkingDevice = 2;
    EXPECT_FALSE(b.playback.SetSound(3, 1));
    b.context.m_nTalkingDevice = 0;
    EXPECT_TRUE(b.playback.SetSound(3, 1));
    EXPECT_TRUE(b.context.GetPlaybackWndInfo(3)->bSoundOn);
    b.playback.SetSound(3, 0);
    EXPECT_FALSE(b.context.GetPlaybackWndInfo(3)->bSoundOn);
    // Two entries, not three: the refused call must not silence anything.
    EXPECT_EQ(QStringList({"StopAllPlayerSound", "StopAllPlayerSound"}), b.log.Take());
    EXPECT_EQ(QStringList({"PlaySound"}), b.Channel(3).calls);
}

// Starting a list turns synchronous play on, and one seek then reaches both sessions. The stored
// parameters move too, so a later read gives the new position.
TEST(PlaybackHandle, SynchronisedSeeksGoToEveryTimePlayback)
{
    PlaybackBench b;
    QList<PLAYBACK_PARAM> list;
    for (int w : {0, 4}) {
        PLAYBACK_PARAM p;
        p.nDeviceId = 1;
        p.nWindow = w;
        list << p;
    }
    b.playback.PlaybackByTimeList(list);
    EXPECT_TRUE(b.playback.IsSyncPlay());
    const auto starts = b.poster.Take();
    ASSERT_EQ(2u, starts.size());
    // The first start of the list is sent with 0 and the one after it with 1.
    EXPECT_EQ(0, starts[0].Param1);
    EXPECT_EQ(1, starts[1].Param1);
    PLAYBACK_PARAM seek;
    seek.nPlayStart = 4242;
    EXPECT_TRUE(b.playback.SeekAllPlayback(seek));
    const auto seeks = b.poster.Take();
    ASSERT_EQ(2u, seeks.size());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(starts[i].Channel, seeks[i].Channel);
        PLAYBACK_PARAM stored;
        ASSERT_EQ(0, b.store.GetPlaybackParam(seeks[i].Channel, &stored));
        EXPECT_EQ(4242, stored.nPlayStart);
    }
    // Stopping all windows also ends synchronous play.
    b.playback.StopAllWindows();
    EXPECT_FALSE(b.playback.IsSyncPlay());
}

}  // namespace
