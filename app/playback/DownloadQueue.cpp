/*
 * Two containers are kept in step here: a map from task id to task, and a vector holding the id
 * for each row, so rows can shift while ids stay fixed. AddTask fills both, Tick hands a waiting
 * task to the service and marks the queue busy, and a finish, stop or removal clears that mark
 * through Free so a later Tick can start another. Nothing here takes a lock, so calls on one queue
 * must not overlap.
 */
#include "app/playback/DownloadQueue.h"

#include "app/media/playback/PlaybackConstants.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/PlaybackNames.h"

#include <atomic>

namespace playback {

int NextDownloadTaskId()
{
    static std::atomic<int> counter{0};
    return ++counter;
}

bool CDownloadQueue::AddTask(std::unique_ptr<DOWNLOAD_TASK> task)
{
    if (task == nullptr)
        return false;
    DOWNLOAD_DEVICE device;
    const bool known = m_service.FindDevice(task->nDeviceId, &device);
    int begin = task->tBegin;
    int end = task->tEnd;
    bool row = known;
    // A by-file task takes its row times from its first entry; tBegin and tEnd serve the other
    // tasks.
    if (task->bByFile) {
        row = known && task->nMode == media::kModeDownloadFile && !task->entries.empty();
        if (row) {
            begin = task->entries.front().StartTime;
            end = task->entries.front().EndTime;
        }
    }
    // Nothing could ever start a task without a row, so it is not kept.
    if (!row)
        return true;
    const int id = NextDownloadTaskId();
    task->nStatus = kTaskWaiting;
    const int channel = task->nChannel;
    m_tasks[id] = std::move(task);
    // The new id goes to the back, as the new row does, so the vector index and the row number
    // stay equal.
    m_rowTasks.push_back(id);
    m_rows.AddRow(id, CameraText(device.name, channel), begin, end);
    return true;
}

DOWNLOAD_TASK* CDownloadQueue::TaskAt(int row)
{
    if (row < 0 || row >= RowCount())
        return nullptr;
    const auto it = m_tasks.find(m_rowTasks[static_cast<size_t>(row)]);
    return it == m_tasks.end() ? nullptr : it->second.get();
}

const DOWNLOAD_TASK* CDownloadQueue::TaskAtRow(int row) const
{
    return const_cast<CDownloadQueue*>(this)->TaskAt(row);
}

int CDownloadQueue::Tick()
{
    if (m_busy)
        return -1;
    for (int row = 0; row < RowCount(); ++row) {
        DOWNLOAD_TASK* task = TaskAt(row);
        if (task == nullptr || task->nStatus != kTaskWaiting)
            continue;
        DOWNLOAD_DEVICE device;
        // A task skipped here or by the next check keeps its waiting status, so a later Tick tries
        // it again.
        if (!m_service.FindDevice(task->nDeviceId, &device) || !device.loggedIn)
            continue;
        if (m_service.PlayedFromDevice(task->nDeviceId, task->nChannel))
            continue;
        const int session = m_service.Start(*task, device);
        // A failed start leaves the queue free and the same pass goes on: if row 0 fails and row 1
        // starts, the result is 1.
        if (session <= 0) {
            task->nStatus = kTaskFailed;
            m_rows.ShowStatus(row, kTaskFailed);
            continue;
        }
        task->nSessionId = session;
        task->nStatus = kTaskDownloading;
        m_rows.ShowStatus(row, kTaskDownloading);
        m_busy = true;
        m_currentRow = row;
        return row;
    }
    return -1;
}

void CDownloadQueue::Free()
{
    m_busy = false;
    m_currentRow = -1;
}

void CDownloadQueue::StopTask(DOWNLOAD_TASK& task)
{
    m_service.Stop(task.nMode, task.nSessionId);
}

void CDownloadQueue::OnProgress(int sessionId, int position)
{
    if (!m_busy || m_currentRow < 0)
        return;
    DOWNLOAD_TASK* task = TaskAt(m_currentRow);
    // Reports from a session other than the current one are dropped, so a late report cannot move
    // the wrong bar.
    if (task == nullptr || task->nSessionId != sessionId)
        return;
    if (position >= 0 && position < media::kProgressFinished) {
        if (position <= media::kPermilleWhole)
            m_rows.ShowProgress(m_currentRow, position);
        return;
    }
    if (position != media::kProgressFinished)
        return;
    task->nStatus = kTaskFinished;
    m_rows.ShowStatus(m_currentRow, kTaskFinished);
    StopTask(*task);
    Free();
}

void CDownloadQueue::OnStatus(int sessionId, int status)
{
    for (int row = 0; row < RowCount(); ++row) {
        DOWNLOAD_TASK* task = TaskAt(row);
        if (task == nullptr || task->nSessionId != sessionId)
            continue;
        if (status != kTaskDownloading)
            Free();
        task->nStatus = status;
        m_rows.ShowStatus(row, status);
        return;
    }
}

void CDownloadQueue::Pause(int row, bool paused)
{
    DOWNLOAD_TASK* task = TaskAt(row);
    if (task == nullptr)
        return;
    if (!paused) {
        // Resuming only puts the task back in line; Tick starts it again and stores a new session
        // id.
        task->nStatus = kTaskWaiting;
        m_rows.ShowStatus(row, kTaskWaiting);
        return;
    }
    // A task that never started has no session to stop and stays waiting.
    if (task->nSessionId == 0)
        return;
    const bool running = task->nStatus == kTaskDownloading;
    task->nStatus = kTaskStopped;
    m_rows.ShowStatus(row, kTaskStopped);
    if (running) {
        StopTask(*task);
        Free();
    }
}

void CDownloadQueue::Remove(int row)
{
    DOWNLOAD_TASK* task = TaskAt(row);
    if (task == nullptr)
        return;
    if (task->nStatus == kTaskDownloading) {
        StopTask(*task);
        Free();
    }
    m_tasks.erase(m_rowTasks[static_cast<size_t>(row)]);
    m_rowTasks.erase(m_rowTasks.begin() + row);
    m_rows.RemoveRow(row);
    // Rows below the removed one move up by one, so the current row follows: with 3 running,
    // removing row 1 makes it 2. A running task removed itself has already set it to -1 through
    // Free.
    if (m_currentRow == row)
        m_currentRow = -1;
    else if (m_currentRow > row)
        --m_currentRow;
}

}  // namespace playback
