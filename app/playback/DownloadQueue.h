#pragma once
// The download list's tasks and their order, without a screen: tasks get rows, the tick starts
// the first waiting task that can run, progress and state reports move a task along, and a row
// can be stopped, resumed or removed. One download runs at a time. The widget shows the rows
// through IDownloadRows; the bus is reached through IDownloadService.
#include "SDK/include/AdapterInterface.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace playback {

// One download request; the queue owns it once handed over.
struct DOWNLOAD_TASK {
    bool bByFile = false;
    int nDeviceId = 0;
    int nChannel = 0;
    int tBegin = 0;
    int tEnd = 0;
    int nMode = 0;       // 2 by file, 3 by time
    int nSessionId = 0;  // 0: never started
    std::vector<KD_Record_Result_Info> entries;
    int nStatus = 0;
};

struct DOWNLOAD_DEVICE {
    QString name;  // the name, or the address when the name is empty
    int protocolId = 0;
    bool loggedIn = false;
};

class IDownloadService {
public:
    virtual bool FindDevice(int devId, DOWNLOAD_DEVICE* out) = 0;
    // Whether a playback cell plays this channel from the device (a download must wait).
    virtual bool PlayedFromDevice(int devId, int channel) = 0;
    // Starts the task's download: the session id, or 0 or less when it could not start (a name
    // that does not fit, a folder that cannot be made).
    virtual int Start(const DOWNLOAD_TASK& task, const DOWNLOAD_DEVICE& device) = 0;
    virtual void Stop(int mode, int sessionId) = 0;

protected:
    ~IDownloadService() = default;
};

class IDownloadRows {
public:
    virtual void AddRow(int taskId, const QString& camera, int begin, int end) = 0;
    virtual void RemoveRow(int row) = 0;
    // Status 0 "Waiting", 2 "Stop", 3 "100%" with a full bar, 4 "Failed"; 1 leaves the text.
    virtual void ShowStatus(int row, int status) = 0;
    virtual void ShowProgress(int row, int perMille) = 0;

protected:
    ~IDownloadRows() = default;
};

class CDownloadQueue {
public:
    CDownloadQueue(IDownloadService& service, IDownloadRows& rows) : m_service(service), m_rows(rows) {}

    // Takes the task; a task that gets no row (unknown device, a by-file task without entries
    // or of another mode) is freed at once. True whenever the task was taken.
    bool AddTask(std::unique_ptr<DOWNLOAD_TASK> task);
    // Starts the first waiting task that can run, unless one runs. The started row, or -1.
    int Tick();
    void OnProgress(int sessionId, int position);
    void OnStatus(int sessionId, int status);
    void Pause(int row, bool paused);
    // Stops a running task first; the row and its task go.
    void Remove(int row);

    int RowCount() const { return static_cast<int>(m_rowTasks.size()); }
    const DOWNLOAD_TASK* TaskAtRow(int row) const;
    int CurrentRow() const { return m_currentRow; }
    bool Busy() const { return m_busy; }
    int TaskCount() const { return static_cast<int>(m_tasks.size()); }

private:
    DOWNLOAD_TASK* TaskAt(int row);
    void StopTask(DOWNLOAD_TASK& task);
    void Free();

    IDownloadService& m_service;
    IDownloadRows& m_rows;
    std::map<int, std::unique_ptr<DOWNLOAD_TASK>> m_tasks;
    std::vector<int> m_rowTasks;  // task id per row
    bool m_busy = false;
    int m_currentRow = -1;
};

// Task ids: one counter for the process, the first id is 1.
int NextDownloadTaskId();

}  // namespace playback
