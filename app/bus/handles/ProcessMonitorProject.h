#pragma once
// The tour runner: a thread that once a second moves every free live window on to the next
// channel of its list when the current one has been shown long enough. It reaches the windows
// only through its handler.
#include "app/core/BusClock.h"
#include "app/core/CoreConstants.h"
#include "app/core/util/ThreadEnd.h"

#include <QMutex>
#include <QThread>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class IMonitorProjectHandler;
class XMLChannel;
class XMLTask;

class CProcessMonitorProject : public QThread {
public:
    CProcessMonitorProject(IMonitorProjectHandler* handler, BusClock clock = BusClock::System());
    ~CProcessMonitorProject() override;

    // Copies the task (the runner keeps its own copy); the next pass treats it as new.
    void SetTask(const XMLTask& task, bool closeFirst);
    bool StartMonitor();
    // Ends the thread, then closes the tour's channels in free windows and frees the task.
    bool StopMonitor();
    bool HasTask();

    // One pass, as the thread runs it once a second (tests call it directly).
    void RunPass();

protected:
    void run() override;

private:
    void RotateChannels();
    void CloseTaskChannels();
    int WindowCount() const;

    IMonitorProjectHandler* m_handler;
    BusClock m_clock;
    std::unique_ptr<XMLTask> m_task;
    std::array<uint32_t, core::kLiveWndCount> m_lastSwitch{};
    std::array<XMLChannel*, core::kLiveWndCount> m_current{};
    bool m_taskChanged = true;
    bool m_closeFirst = false;
    std::atomic<bool> m_stop{false};
    CThreadEnd m_end;
    QMutex m_mutex;
};
