/*
 * Walks the scheme to list or find tasks and drives the runner, keeping the shared run state in
 * step with it. Start first ends other tours, then sets the task, starts it and records its name,
 * which the list later uses to mark the row.
 */
#include "app/live/panel/TourSwitch.h"

#include "app/core/records/AppRecords.h"
#include "app/store/MonitorScheme.h"
#include "app/store/MonitorTask.h"

#include <cstring>

namespace live {

std::vector<QByteArray> TaskNames(XMLMonitorScheme* scheme)
{
    std::vector<QByteArray> names;
    if (scheme == nullptr)
        return names;
    // The length is bounded by the field, so a name that fills it without a terminator is still
    // read correctly.
    for (XMLTask* task = scheme->FirstTask(); task != nullptr; task = scheme->NextTask())
        names.emplace_back(task->name, static_cast<int>(strnlen(task->name, sizeof(task->name))));
    return names;
}

// The runner and the run state are held by reference and must outlive this object.
CTourSwitch::CTourSwitch(ITourRunner& runner, APP_RUN_STATE& runState, SchemeSource scheme)
    : m_runner(runner), m_runState(runState), m_scheme(std::move(scheme))
{
}

void CTourSwitch::Stop()
{
    m_runner.StopMonitor();
    m_runState.nTourRunning = 0;
    m_runState.strTaskName.clear();
}

std::vector<int> CTourSwitch::Start(int index, const std::vector<bool>& running)
{
    std::vector<int> stopped;
    for (size_t i = 0; i < running.size(); ++i) {
        if (running[i] && static_cast<int>(i) != index) {
            stopped.push_back(static_cast<int>(i));
            Stop();
        }
    }
    // Tours stopped above are still reported when there is no scheme.
    XMLMonitorScheme* scheme = m_scheme ? m_scheme() : nullptr;
    if (scheme == nullptr)
        return stopped;
    int n = 0;
    for (XMLTask* task = scheme->FirstTask(); task != nullptr; task = scheme->NextTask(), ++n) {
        if (n != index)
            continue;
        // The runner holds one task: a tour that still runs is ended before the next is set.
        if (m_runState.nTourRunning != 0)
            Stop();
        m_runner.SetTask(*task, true);
        m_runner.StartMonitor();
        m_runState.nTourRunning = 1;
        m_runState.strTaskName = QByteArray(task->name, static_cast<int>(strnlen(task->name, sizeof(task->name))));
        break;
    }
    return stopped;
}

}  // namespace live
