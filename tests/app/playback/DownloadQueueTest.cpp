// The download list's tasks: rows, one download at a time, progress, reports, stop, resume and
// removal.
#include <gtest/gtest.h>

#include "app/media/playback/PlaybackConstants.h"
#include "app/playback/DownloadQueue.h"
#include "app/playback/PlaybackConstants.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace playback;

// The tests steer the queue through playedDevice and refuse, and read back its requests from
// started and stopped.
class FakeService : public IDownloadService {
public:
    bool FindDevice(int devId, DOWNLOAD_DEVICE* out) override
    {
        // The device id picks the case: 0 is unknown, 9 is known but logged out, and any other id
        // is a logged-in device called Gate.
        if (devId == 0)
            return false;
        out->name = QStringLiteral("Gate");
        out->loggedIn = devId != 9;
        return true;
    }
    bool PlayedFromDevice(int devId, int) override { return devId == playedDevice; }
    int Start(const DOWNLOAD_TASK& task, const DOWNLOAD_DEVICE&) override
    {
        started.push_back(task.nDeviceId);
        // A refusal is session 0 and uses up no number, so accepted starts get 100, 101 and so on.
        // The refused attempt is still listed in started.
        return refuse ? 0 : nextSession++;
    }
    void Stop(int mode, int sessionId) override { stopped.push_back({mode, sessionId}); }

    int playedDevice = -1;
    bool refuse = false;
    int nextSession = 100;
    std::vector<int> started;
    std::vector<std::pair<int, int>> stopped;
};

class FakeRows : public IDownloadRows {
public:
    void AddRow(int, const QString& camera, int, int) override
    {
        rows.push_back(camera.toStdString());
        // -1 stands until ShowStatus is called for the row.
        status.push_back(-1);
    }
    void RemoveRow(int row) override
    {
        // Both vectors lose the same index, so status[i] keeps belonging to rows[i]. The progress
        // log is left alone and keeps the row numbers that were valid when each report came.
        rows.erase(rows.begin() + row);
        status.erase(status.begin() + row);
    }
    void ShowStatus(int row, int s) override { status[static_cast<size_t>(row)] = s; }
    void ShowProgress(int row, int perMille) override { progress.push_back({row, perMille}); }

    std::vector<std::string> rows;
    std::vector<int> status;
    std::vector<std::pair<int, int>> progress;
};

// Builds a small task the queue accepts: by file, in the file download mode and with one zeroed
// entry. Tests then spoil one property at a time.
std::unique_ptr<DOWNLOAD_TASK> FileTask(int devId, int channel = 1)
{
    auto task = std::make_unique<DOWNLOAD_TASK>();
    task->bByFile = true;
    task->nDeviceId = devId;
    task->nChannel = channel;
    task->nMode = media::kModeDownloadFile;
    KD_Record_Result_Info entry;
    std::memset(&entry, 0, sizeof entry);
    task->entries.push_back(entry);
    return task;
}

class DownloadQueueTest : public ::testing::Test {
protected:
    FakeService service;
    FakeRows rows;
    // Declared last because it is built from the two fakes above; it is also destroyed before
    // them.
    CDownloadQueue queue{service, rows};
};

TEST_F(DownloadQueueTest, TasksWithoutARowAreNotKept)
{
    auto empty = FileTask(1);
    empty->entries.clear();
    auto otherMode = FileTask(1);
    otherMode->nMode = media::kModeDownloadTime;
    // AddTask returns true for dropped tasks as well, so only the counts below show that nothing
    // was kept.
    EXPECT_TRUE(queue.AddTask(FileTask(0)));
    EXPECT_TRUE(queue.AddTask(std::move(empty)));
    EXPECT_TRUE(queue.AddTask(std::move(otherMode)));
    EXPECT_EQ(queue.TaskCount(), 0);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_TRUE(queue.AddTask(FileTask(1)));
    // The row shows the channel counted from one: channel 1 becomes "Gate:2".
    EXPECT_EQ(rows.rows, std::vector<std::string>{"Gate:2"});
}

TEST_F(DownloadQueueTest, TwoTasksRunOneAfterTheOther)
{
    queue.AddTask(FileTask(1));
    queue.AddTask(FileTask(2));
    EXPECT_EQ(queue.Tick(), 0);
    // Row 0 still holds session 100, so the second task has to wait and Tick answers -1.
    EXPECT_EQ(queue.Tick(), -1);
    EXPECT_EQ(service.started.size(), 1u);
    queue.OnProgress(100, 453);
    queue.OnProgress(999, media::kProgressFinished);  // another session: nothing
    EXPECT_TRUE(queue.Busy());
    queue.OnStatus(100, kTaskDownloading);
    EXPECT_TRUE(queue.Busy());
    queue.OnProgress(100, media::kProgressFinished);
    EXPECT_FALSE(queue.Busy());
    EXPECT_EQ(rows.status[0], kTaskFinished);
    // Finishing also closes the session, with the task's own mode.
    EXPECT_EQ(service.stopped.back(), std::make_pair(media::kModeDownloadFile, 100));
    EXPECT_EQ(queue.Tick(), 1);
    EXPECT_EQ(rows.progress.front(), std::make_pair(0, 453));
}

TEST_F(DownloadQueueTest, ReportsFreeTheListAndFailuresStay)
{
    queue.AddTask(FileTask(1));
    queue.Tick();
    // A waiting report releases the list but leaves the task eligible, so the next Tick starts it
    // again, now as session 101.
    queue.OnStatus(100, kTaskWaiting);  // retry later
    EXPECT_FALSE(queue.Busy());
    EXPECT_EQ(queue.Tick(), 0);
    queue.OnStatus(101, kTaskFailed);
    EXPECT_EQ(rows.status[0], kTaskFailed);
    EXPECT_EQ(queue.Tick(), -1);
}

TEST_F(DownloadQueueTest, WaitingForLoginOrPlaybackLetsLaterTasksGoFirst)
{
    queue.AddTask(FileTask(9));  // not logged in
    queue.AddTask(FileTask(3));  // played from the device
    queue.AddTask(FileTask(4));
    service.playedDevice = 3;
    // Tick passes over tasks that cannot start yet instead of blocking on the first one, and
    // returns the row it did start.
    EXPECT_EQ(queue.Tick(), 2);
}

TEST_F(DownloadQueueTest, AStartThatCannotBeMadeFails)
{
    queue.AddTask(FileTask(1));
    service.refuse = true;
    EXPECT_EQ(queue.Tick(), -1);
    EXPECT_EQ(rows.status[0], kTaskFailed);
    EXPECT_FALSE(queue.Busy());
}

TEST_F(DownloadQueueTest, StopAndResumeRestartTheTask)
{
    queue.AddTask(FileTask(1));
    queue.Tick();
    queue.Pause(0, true);
    EXPECT_EQ(rows.status[0], kTaskStopped);
    EXPECT_FALSE(queue.Busy());
    EXPECT_EQ(queue.Tick(), -1);
    queue.Pause(0, false);
    EXPECT_EQ(queue.Tick(), 0);
    // Resuming opens a second session; the stopped one is not continued.
    EXPECT_EQ(service.started.size(), 2u);
}

TEST_F(DownloadQueueTest, RemovingRowsKeepsTheRunningIndex)
{
    queue.AddTask(FileTask(1));
    queue.AddTask(FileTask(2));
    queue.AddTask(FileTask(3));
    // Device 1 being played keeps row 0 waiting, so row 1 runs as session 100 with a row above it
    // to delete.
    service.playedDevice = 1;
    ASSERT_EQ(queue.Tick(), 1);
    queue.Remove(0);
    // The running row moved from 1 to 0, and the index has to move with it, or progress for
    // session 100 would land on the wrong row.
    EXPECT_EQ(queue.CurrentRow(), 0);
    EXPECT_TRUE(queue.Busy());
    queue.OnProgress(100, 10);
    EXPECT_EQ(rows.progress.back(), std::make_pair(0, 10));
    // Deleting the running row stops it first.
    queue.Remove(0);
    EXPECT_FALSE(queue.Busy());
    EXPECT_EQ(service.stopped.back(), std::make_pair(media::kModeDownloadFile, 100));
    EXPECT_EQ(queue.RowCount(), 1);
    EXPECT_EQ(queue.TaskCount(), 1);
}

}  // namespace
